// The landscape on the screen: the full sweep when the view moves, the window redraw
// around the module, and the per-frame choice between the sweep and the star field.
// Columns are written byte-aligned; the adapter's rotate count shifts them to the view's
// sub-byte offset.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int LAST_BYTE = platform::BYTES_PER_ROW - 1;  // 79

// The screen rows a column's stored rows fall on under a vertical offset, clipped to the
// rows lowest to highest.
struct Span {
    int first_row = 0;   // the first stored row shown
    int screen_row = 0;  // where it goes
    int rows = 0;        // 0: nothing to do
};

Span column_span(uint16_t top, uint16_t count, uint16_t offset, int lowest, int highest) {
    Span span;
    int a = static_cast<int16_t>(top - offset);
    int n = count;
    if (a < lowest) {
        if (a + n - 1 < lowest) return span;
        span.first_row = lowest - a;
        n -= lowest - a;
        a = lowest;
    }
    if (a > highest) return span;
    if (a + n > highest + 1) n = highest + 1 - a;
    span.screen_row = a;
    span.rows = n;
    return span;
}

}  // namespace

void Game::INITIALIZE_LANDSCAPE_GRAPHICS() {
    const int s = view.NEW_X_OFFSET & 7;
    sweep.IGNORE_SCROLL = 0;
    sweep.LEFTMASK = platform::BITMASK2[s];
    sweep.RIGHTMASK = static_cast<uint8_t>(~sweep.LEFTMASK);
    vga.set_rotate(platform::CONVERT_ROTATE[s]);
    vga.set_bit_mask(0xFF);
}

void Game::END_LANDSCAPE() {
    vga.set_rotate(0);
}

namespace {

// Clears screen bytes first_byte..last_byte of the rows an old column covered.
void erase_column(platform::Vga& vga, const common::Landscape& landscape, int column,
                  uint16_t y_offset, int first_byte, int last_byte) {
    const Span span = column_span(landscape.top(column), landscape.row_count(column), y_offset, 0,
                                  platform::SCREEN_HEIGHT - 1);
    if (span.rows == 0) return;
    vga.clear_down(span.screen_row * platform::BYTES_PER_ROW + first_byte,
                   last_byte - first_byte + 1, span.rows);
}

// Writes a column's rows into byte left_byte under the left mask and into the next byte
// under the right mask (either mask may be 0, and either byte off the screen).
void draw_column(platform::Vga& vga, const common::Landscape& landscape, int column,
                 uint16_t y_offset, int lowest, int highest, int left_byte, uint8_t left_mask,
                 uint8_t right_mask) {
    const Span span =
        column_span(landscape.top(column), landscape.row_count(column), y_offset, lowest, highest);
    if (span.rows == 0) return;
    const auto rows = landscape.rows(column);
    // Stored rows past the record's bytes draw as 0.
    const size_t skipped = std::min<size_t>(span.first_row, rows.size());
    const auto shown = rows.subspan(skipped, std::min<size_t>(span.rows, rows.size() - skipped));
    // The two bytes of a row are never the same byte, so all the left bytes and then all
    // the right ones leave the page as row-by-row pairs would.
    const int offset = span.screen_row * platform::BYTES_PER_ROW + left_byte;
    if (left_mask != 0) vga.replace_down(offset, span.rows, left_mask, shown);
    if (right_mask != 0) vga.replace_down(offset + 1, span.rows, right_mask, shown);
}

}  // namespace

void Game::START_LANDSCAPE() {
    INITIALIZE_LANDSCAPE_GRAPHICS();
    const int first = view.NEW_X_OFFSET >> 3;
    const int erased = view.X_OFFSET >> 3;
    sweep.DRAW_COUNTER = static_cast<uint16_t>(first);
    sweep.ERASE_COUNTER = static_cast<uint16_t>(erased);
    sweep.BYTE_COUNTER = 0;
    constexpr int top = 0;
    constexpr int bottom = platform::SCREEN_HEIGHT - 1;

    erase_column(vga, landscape, erased, view.Y_OFFSET, 0, 0);
    sweep.ERASE_COUNTER = static_cast<uint16_t>(erased + 1);
    erase_column(vga, landscape, erased + 1, view.Y_OFFSET, 0, 1);
    draw_column(vga, landscape, first, view.NEW_Y_OFFSET, top, bottom, -1, 0, sweep.RIGHTMASK);
    for (int k = 1; k <= LAST_BYTE - 1; ++k) {
        sweep.BYTE_COUNTER = static_cast<uint16_t>(k);
        sweep.ERASE_COUNTER = static_cast<uint16_t>(erased + k + 1);
        erase_column(vga, landscape, erased + k + 1, view.Y_OFFSET, k, k + 1);
        sweep.DRAW_COUNTER = static_cast<uint16_t>(first + k);
        draw_column(vga, landscape, first + k, view.NEW_Y_OFFSET, top, bottom, k - 1,
                    sweep.LEFTMASK, sweep.RIGHTMASK);
    }
    sweep.ERASE_COUNTER = static_cast<uint16_t>(erased + platform::BYTES_PER_ROW);
    erase_column(vga, landscape, erased + platform::BYTES_PER_ROW, view.Y_OFFSET, LAST_BYTE,
                 LAST_BYTE);
    sweep.DRAW_COUNTER = static_cast<uint16_t>(first + LAST_BYTE);
    draw_column(vga, landscape, first + LAST_BYTE, view.NEW_Y_OFFSET, top, bottom, LAST_BYTE - 1,
                sweep.LEFTMASK, sweep.RIGHTMASK);
    sweep.DRAW_COUNTER = static_cast<uint16_t>(first + platform::BYTES_PER_ROW);
    draw_column(vga, landscape, first + platform::BYTES_PER_ROW, view.NEW_Y_OFFSET, top, bottom,
                LAST_BYTE, sweep.LEFTMASK, 0);
    END_LANDSCAPE();
}

void Game::UPDATE_LANDSCAPE() {
    if (sweep.IGNORE_SCROLL == 1) {
        START_LANDSCAPE();
        return;
    }
    if (static_cast<int16_t>(view.Y_OFFSET) <= stars.STAR_BORDER &&
        static_cast<int16_t>(view.NEW_Y_OFFSET) <= stars.STAR_BORDER) {
        ERASE_STARS();
        return;
    }
    if (stars.CLEAN_STARS == 1) {
        stars.CLEAN_STARS = 2;
        ERASE_STARS();
    }
    if (view.SCROLL_FLAG == 1) START_LANDSCAPE();
}

void Game::REDRAW_LANDSCAPE() {
    if (nothing_moved()) return;
    INITIALIZE_LANDSCAPE_GRAPHICS();
    const int b = flight.X_POS >> 3;
    sweep.DRAW_COUNTER = static_cast<uint16_t>((view.NEW_X_OFFSET >> 3) + b);
    sweep.BYTE_COUNTER = static_cast<uint16_t>(b);
    sweep.LOWER_LIMIT = flight.Y_POS;
    sweep.UPPER_LIMIT = static_cast<int16_t>(flight.Y_POS + WINDOW_ROWS);
    // The window stays on the screen whatever the old position was.
    const int lowest = std::max<int>(sweep.LOWER_LIMIT, 0);
    const int highest = std::min<int>(sweep.UPPER_LIMIT, platform::SCREEN_HEIGHT - 1);

    draw_column(vga, landscape, sweep.DRAW_COUNTER, view.NEW_Y_OFFSET, lowest, highest, b - 1, 0,
                sweep.RIGHTMASK);
    for (int i = 0; i < 3; ++i) {
        ++sweep.DRAW_COUNTER;
        draw_column(vga, landscape, sweep.DRAW_COUNTER, view.NEW_Y_OFFSET, lowest, highest,
                    sweep.BYTE_COUNTER, sweep.LEFTMASK, sweep.RIGHTMASK);
        ++sweep.BYTE_COUNTER;
    }
    ++sweep.DRAW_COUNTER;
    draw_column(vga, landscape, sweep.DRAW_COUNTER, view.NEW_Y_OFFSET, lowest, highest, b + 3,
                sweep.LEFTMASK, 0);
}

}  // namespace game
