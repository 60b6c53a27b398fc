// The editing window, drawn from the tables at full size, and the scrolls that look
// around without moving the cursor.
#include <algorithm>

#include "editor/editor.h"
#include "editor/overview.h"

namespace editor {

void Editor::CLEAR_SCREEN() {
    platform::Vga& vga = machine_.vga();
    vga.set_bit_mask(0xFF);
    // Whole-byte writes of 0 under the full mask: the page is simply zeroed.
    const auto page = vga.page();
    std::fill(page.begin(), page.end(), uint8_t{0});
}

void Editor::DRAW_EDIT_WINDOW() {
    CLEAR_SCREEN();
    platform::Vga& vga = machine_.vga();
    vga.set_bit_mask(0xFF);
    const int last = std::min<int>(cursor.X_BYTE, view.X_OFFSET + common::SCREEN_COLUMNS - 1);
    for (int c = view.X_OFFSET; c <= last; ++c) {
        int r = int(tables_.top(c)) - int(view.Y_OFFSET);
        int n = tables_.row_count(c);
        int k = 0;
        if (r < 0) {
            if (r + n - 1 < 0) continue;  // wholly above the window
            k = -r;
            n += r;
            r = 0;
        }
        if (r >= platform::SCREEN_HEIGHT) continue;  // wholly below it
        if (r + n > platform::SCREEN_HEIGHT) n = platform::SCREEN_HEIGHT - r;
        const auto rows = tables_.rows(c);  // Hardened: cut at the end of the pool
        for (int i = 0; i < n && size_t(k + i) < rows.size(); ++i) {
            vga.write_whole((r + i) * platform::BYTES_PER_ROW + (c - view.X_OFFSET),
                            rows[size_t(k + i)]);
        }
    }
}

void Editor::SCROLL_RIGHT() {
    int x = view.X_OFFSET + SCROLL_COLUMNS;
    x = std::min(x, cursor.X_BYTE - (common::SCREEN_COLUMNS - 1));
    view.X_OFFSET = int16_t(std::max(x, 0));
}

void Editor::SCROLL_LEFT() {
    view.X_OFFSET = int16_t(std::max(view.X_OFFSET - SCROLL_COLUMNS, 0));
}

void Editor::SCROLL_UP() {
    view.Y_OFFSET = uint16_t(std::max(int(view.Y_OFFSET) - SCROLL_ROWS, 0));
}

void Editor::SCROLL_DOWN() {
    view.Y_OFFSET = uint16_t(std::min<int>(view.Y_OFFSET + SCROLL_ROWS, LOWEST_Y_OFFSET));
}

void Editor::GRAPHIC_POINT(int x, int y) {
    // Outside the borders and the meter only the overview's landscape area is drawn on.
    if (view.NO_CHECK != 1 && (y < OVERVIEW_TOP_ROW || y >= platform::SCREEN_HEIGHT)) return;
    // Mended: a point off the page is dropped rather than written outside it.
    if (x < 0 || x >= platform::SCREEN_WIDTH || y < 0 || y >= platform::SCREEN_HEIGHT) return;
    machine_.vga().GRAPHIC_POINT(x, y, 0xFF);
}

// Kept: both lines draw their first point even when the last lies before it.
void Editor::HORIZONTAL_LINE(int y, int x1, int x2) {
    int x = x1;
    do GRAPHIC_POINT(x++, y);
    while (x <= x2);
}

void Editor::VERTICAL_LINE(int x, int y1, int y2) {
    int y = y1;
    do GRAPHIC_POINT(x, y++);
    while (y <= y2);
}

void Editor::DRAW_MESSAGE() {
    if (view.BLOCK_MESSAGE == NO_MESSAGE) return;
    platform::Vga& vga = machine_.vga();
    vga.set_rotate(0);
    vga.set_bit_mask(0xFF);
    for (int row = 0; row < MESSAGE_ROWS; ++row) {
        for (int b = 0; b < MESSAGE_BYTES; ++b) {
            vga.write_whole(row * platform::BYTES_PER_ROW + MESSAGE_FIRST_BYTE + b,
                            METER_MESSAGE[size_t(row * MESSAGE_BYTES + b)]);
        }
    }
}

}  // namespace editor
