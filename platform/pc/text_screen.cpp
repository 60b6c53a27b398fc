/*
 * Keeps a grid of character cells and a cursor, and changes them through printing calls that
 * differ in what they move and keep. print_string and teletype share control for the codes that
 * act and advance for the step to the next cell, which wraps and scrolls by way of line_feed;
 * write_char_attr goes round all three. The bell count starts again with each print_string or
 * teletype call.
 */
#include "platform/pc/text_screen.h"

#include <cstdio>

#include "platform/pc/cp437.h"

namespace platform {

void TextScreen::reset(int columns) {
    // A width other than 40 becomes 80. All 80 stored columns are blanked either way.
    columns_ = columns == 40 ? 40 : 80;
    for (auto& line : cells_) line.fill(Cell{});
    row_ = col_ = 0;
}

Cell TextScreen::cell(int row, int col) const {
    if (row < 0 || row >= TEXT_ROWS || col < 0 || col >= columns_) return Cell{};
    return cells_[row][col];
}

void TextScreen::set_cursor(int row, int col) {
    row_ = row < 0 ? 0 : (row >= TEXT_ROWS ? TEXT_ROWS - 1 : row);
    col_ = col < 0 ? 0 : (col >= columns_ ? columns_ - 1 : col);
}

void TextScreen::line_feed() {
    if (row_ < TEXT_ROWS - 1) {
        ++row_;
        return;
    }
    // On the bottom row the text moves up instead of the cursor: row 0 is lost and the new last
    // row is blank. The column stays.
    for (int r = 1; r < TEXT_ROWS; ++r) cells_[r - 1] = cells_[r];
    cells_[TEXT_ROWS - 1].fill(Cell{});
}

void TextScreen::advance() {
    if (++col_ < columns_) return;
    col_ = 0;
    line_feed();
}

bool TextScreen::control(uint8_t ch) {
    switch (ch) {
        case BEL:
            ++bells_;
            return true;
        case BS:
            if (col_ > 0) --col_;
            return true;
        case LF:
            line_feed();
            return true;
        case CR:
            col_ = 0;
            return true;
        default:
            return false;
    }
}

int TextScreen::print_string(int row, int col, uint8_t attr, std::span<const uint8_t> text) {
    set_cursor(row, col);
    bells_ = 0;
    for (const uint8_t ch : text) {
        if (control(ch)) continue;
        cells_[row_][col_] = Cell{ch, attr};
        advance();
    }
    return bells_;
}

void TextScreen::write_char_attr(uint8_t ch, uint8_t attr, int count) {
    int r = row_, c = col_;
    // The run wraps to the next row but ends at the bottom without scrolling: 5 copies from row
    // 24, column 78 of 80 write two cells.
    for (int i = 0; i < count && r < TEXT_ROWS; ++i) {
        cells_[r][c] = Cell{ch, attr};
        if (++c == columns_) {
            c = 0;
            ++r;
        }
    }
}

bool TextScreen::teletype(uint8_t ch) {
    bells_ = 0;
    if (control(ch)) return bells_ != 0;
    cells_[row_][col_].ch = ch;
    advance();
    return false;
}

std::string TextScreen::dump() const {
    std::string out;
    for (int r = 0; r < TEXT_ROWS; ++r) {
        for (int c = 0; c < columns_; ++c) append_utf8(out, CP437_TO_UNICODE[cells_[r][c].ch]);
        out += '\n';
    }
    out += '\n';
    for (int r = 0; r < TEXT_ROWS; ++r) {
        for (int c = 0; c < columns_; ++c) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", cells_[r][c].attr);
            out += hex;
        }
        out += '\n';
    }
    return out;
}

}  // namespace platform
