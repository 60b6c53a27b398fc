// The picture shown for each mode, as the painter paints it at its own size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frontend/font.h"
#include "platform/frontend/painter.h"

namespace platform {
namespace {

class Picture : public testing::Test {
  protected:
    uint32_t at(int x, int y, bool cursor_on = false) {
        Painter painter(surface_colours([](uint32_t rgb) { return rgb; }));
        painter.paint(machine, cursor_on, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT),
                      Pixels{pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH}, true);
        return pixels[y * SCREEN_WIDTH + x];
    }
    Machine machine;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(SCREEN_PIXELS);
};

TEST_F(Picture, TextCellsInTheirColours) {
    machine.set_mode(VideoMode::Text80);
    machine.set_cursor(2, 3);
    machine.write_char_attr(0xDB, 0x0C);  // █, light red on black
    machine.set_cursor(2, 4);
    machine.write_char_attr(' ', 0x9E);  // blank, bit 7 makes the background light blue
    const int top = TEXT_TOP + 2 * FONT_HEIGHT;
    EXPECT_EQ(at(3 * 8, top), 0xFF5555u);
    EXPECT_EQ(at(3 * 8 + 7, top + 15), 0xFF5555u);
    EXPECT_EQ(at(4 * 8, top), 0x5555FFu);
    EXPECT_EQ(at(4 * 8 + 7, top + 15), 0x5555FFu);
    EXPECT_EQ(at(5 * 8, top), 0u);            // a blank cell of attribute 7 is black
    EXPECT_EQ(at(3 * 8, top - 1), 0u);        // the row above is untouched
    EXPECT_EQ(at(0, 0), 0u);                  // the band above the text
    EXPECT_EQ(at(0, SCREEN_HEIGHT - 1), 0u);  // and below it
}

TEST_F(Picture, GlyphPixelsTakeTheForeground) {
    machine.set_mode(VideoMode::Text80);
    machine.print_string(0, 0, 0x1E, "-");  // yellow on blue
    // The hyphen's stroke row is lit in yellow, its top row is background blue.
    const auto& glyph = FONT_8X16['-'];
    int stroke = -1;
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        if (glyph[y] & 0x10) stroke = y;
    }
    ASSERT_GE(stroke, 0);
    EXPECT_EQ(at(3, TEXT_TOP + stroke), 0xFFFF55u);
    EXPECT_EQ(at(3, TEXT_TOP), 0x0000AAu);
}

TEST_F(Picture, FortyColumnCellsAreTwiceAsWide) {
    machine.set_mode(VideoMode::Text40);
    machine.set_cursor(0, 1);
    machine.write_char_attr(0xDB, 0x0F);
    EXPECT_EQ(at(15, TEXT_TOP), 0u);
    EXPECT_EQ(at(16, TEXT_TOP), 0xFFFFFFu);
    EXPECT_EQ(at(31, TEXT_TOP), 0xFFFFFFu);
    EXPECT_EQ(at(32, TEXT_TOP), 0u);
}

TEST_F(Picture, CursorUnderlinesItsCellWhenLit) {
    machine.set_mode(VideoMode::Text40);
    machine.print_string(3, 5, 0x1E, "A");  // leaves the cursor on the cell after it
    machine.print_string(3, 6, 0x4F, " ");
    machine.set_cursor(3, 6);
    const int left = 6 * 16;
    const int top = TEXT_TOP + 3 * FONT_HEIGHT;
    for (const int line : {CURSOR_FIRST_LINE, CURSOR_LAST_LINE}) {
        EXPECT_EQ(at(left, top + line, true), TEXT_PALETTE[0xF]);
        EXPECT_EQ(at(left + 15, top + line, true), TEXT_PALETTE[0xF]);
        EXPECT_EQ(at(left, top + line, false), TEXT_PALETTE[0x4]);
    }
    EXPECT_EQ(at(left, top + CURSOR_FIRST_LINE - 1, true), TEXT_PALETTE[0x4]);
    EXPECT_EQ(at(left, top + 15, true), TEXT_PALETTE[0x4]);
    EXPECT_EQ(at(left - 1, top + CURSOR_FIRST_LINE, true), TEXT_PALETTE[0x1]);
    // No cursor on the graphics page.
    machine.set_mode(VideoMode::Graphics);
    EXPECT_EQ(at(0, 0, true), DARK_PIXEL);
}

TEST_F(Picture, GraphicsPixelsLitWhite) {
    machine.set_mode(VideoMode::Graphics);
    machine.vga().GRAPHIC_POINT(639, 479, 0xFF);
    machine.vga().GRAPHIC_POINT(8, 0, 0xFF);
    EXPECT_EQ(at(639, 479), LIT_PIXEL);
    EXPECT_EQ(at(638, 479), DARK_PIXEL);
    EXPECT_EQ(at(8, 0), LIT_PIXEL);
    EXPECT_EQ(at(7, 0), DARK_PIXEL);
}

}  // namespace
}  // namespace platform
