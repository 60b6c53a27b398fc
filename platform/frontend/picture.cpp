/*
 * Paints the machine's current screen into a pixel buffer that the caller owns, keeping nothing
 * between calls. The video mode picks one of two painters: text is built cell by cell from font
 * glyphs with the cursor laid on top, while graphics expands the page's bits straight into pixels
 * and ignores the cursor flag.
 */
#include "platform/frontend/picture.h"

#include <algorithm>

#include "platform/frontend/font.h"

namespace platform {

const std::array<uint32_t, 16> TEXT_PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

void render_text(const TextScreen& text, std::span<uint32_t, SCREEN_PIXELS> pixels,
                 bool cursor_on) {
    // The cells never touch the bands above and below the text, so without this fill they would
    // keep the buffer's old contents.
    std::fill(pixels.begin(), pixels.end(), DARK_PIXEL);
    const int columns = text.columns();
    const int stretch = MAX_TEXT_COLUMNS / columns;  // 2 in the 40-column mode
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < columns; ++col) {
            const Cell cell = text.cell(row, col);
            const uint32_t fg = TEXT_PALETTE[cell.attr & 0x0F];
            // Attribute 0x1E gives entry 14 on entry 1.
            const uint32_t bg = TEXT_PALETTE[cell.attr >> 4];
            const auto& glyph = FONT_8X16[cell.ch];
            for (int y = 0; y < FONT_HEIGHT; ++y) {
                uint32_t* line = &pixels[(TEXT_TOP + row * FONT_HEIGHT + y) * SCREEN_WIDTH +
                                         col * FONT_WIDTH * stretch];
                for (int x = 0; x < FONT_WIDTH * stretch; ++x) {
                    // The top bit is the leftmost pixel; at stretch 2, x = 6 and 7 both test 0x10.
                    line[x] = (glyph[y] & (0x80 >> (x / stretch))) ? fg : bg;
                }
            }
        }
    }
    if (!cursor_on) return;
    const int row = text.cursor_row();
    const int col = text.cursor_col();
    const uint32_t colour = TEXT_PALETTE[text.cell(row, col).attr & 0x0F];
    // Drawn after the cells, or their background would cover it.
    for (int y = CURSOR_FIRST_LINE; y <= CURSOR_LAST_LINE; ++y) {
        uint32_t* line =
            &pixels[(TEXT_TOP + row * FONT_HEIGHT + y) * SCREEN_WIDTH + col * FONT_WIDTH * stretch];
        std::fill(line, line + FONT_WIDTH * stretch, colour);
    }
}

void render_graphics(const Vga& vga, std::span<uint32_t, SCREEN_PIXELS> pixels) {
    const auto page = vga.page();
    for (int i = 0; i < PAGE_BYTES; ++i) {
        const uint8_t byte = page[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Byte 80, bit 0 lands on pixel 640, the start of the second line.
            pixels[i * 8 + bit] = (byte & (0x80 >> bit)) ? LIT_PIXEL : DARK_PIXEL;
        }
    }
}

}  // namespace

void render_screen(const Machine& machine, std::span<uint32_t, SCREEN_PIXELS> pixels,
                   bool cursor_on) {
    if (machine.mode() == VideoMode::Graphics) {
        render_graphics(machine.vga(), pixels);
    } else {
        render_text(machine.text(), pixels, cursor_on);
    }
}

}  // namespace platform
