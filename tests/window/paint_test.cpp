// The window's picture painted in software: where it goes and at what size, that every
// text cell and page byte comes out the same size however large, that only changed page
// rows are painted again, and the PNG screenshot of what is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/frontend/font.h"
#include "platform/frontend/icon.h"
#include "platform/frontend/painter.h"
#include "platform/frontend/screenshot.h"
#include "tests/support/png.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::read_png;

SurfaceColours rgb_colours() {
    return surface_colours([](uint32_t rgb) { return rgb; });
}

struct Surface {
    int width, height;
    std::vector<uint32_t> data;
    Surface(int w, int h) : width(w), height(h), data(static_cast<size_t>(w) * h, 0x123456) {}
    Pixels pixels() { return Pixels{data.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// A text screen with every character in a spread of colours, the cursor on.
void fill_text(Machine& machine, VideoMode mode) {
    machine.set_mode(mode);
    const int columns = machine.text().columns();
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < columns; ++col) {
            machine.set_cursor(row, col);
            machine.write_char_attr(static_cast<uint8_t>(row * columns + col),
                                    static_cast<uint8_t>((row * 7 + col) & 0x7F));
        }
    }
    machine.set_cursor(12, 7);
}

void fill_page(Machine& machine) {
    machine.set_mode(VideoMode::Graphics);
    auto page = machine.vga().page();
    for (int i = 0; i < PAGE_BYTES; ++i) page[i] = static_cast<uint8_t>(i * 37 + i / 80);
}

TEST(Layout, OpensAtTheLargestWholeScaleAndFitsEvenCells) {
    struct Case {
        int width, height, cell_w, left, top;
    };
    const Case cases[] = {
        {640, 480, 8, 0, 0},        // 1x exactly
        {1280, 1024, 16, 0, 32},    // 2x
        {1920, 1080, 16, 320, 60},  // 2x: 3x is too tall
        {2560, 1440, 24, 320, 0},   // 3x
        {1366, 768, 12, 203, 24},   // between 1x and 2x: cells of 12 x 24
        {1000, 700, 11, 60, 20},    //
        {800, 480, 8, 80, 0},       // 1x wider than needed
        {500, 400, 6, 10, 20},      // smaller than the screen: 6 x 12
        {40, 30, 1, 0, 0},          // never nothing
    };
    for (const Case& c : cases) {
        const Layout layout = fit_layout(c.width, c.height);
        EXPECT_EQ(layout.cell_w, c.cell_w) << c.width << "x" << c.height;
        EXPECT_EQ(layout.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(layout.top, c.top) << c.width << "x" << c.height;
        // Always the screen's 4:3 shape.
        EXPECT_EQ(layout.width() * 3, layout.height() * 4);
    }
    EXPECT_EQ(fit_layout(1280, 960).whole_scale(), 2);
    EXPECT_EQ(fit_layout(1366, 768).whole_scale(), 0);
    EXPECT_EQ(opening_scale(1280, 1024 - 40), 2);
    EXPECT_EQ(opening_scale(1366, 768 - 40), 1);
    EXPECT_EQ(opening_scale(1920, 1080 - 40), 2);
    EXPECT_EQ(opening_scale(3840, 2160 - 40), 4);
    EXPECT_EQ(opening_scale(320, 200), 1);
}

// What the screen shows at pixel (x, y) of its own 640 x 480: a page bit white or black;
// a text cell's glyph bit in its foreground or background colour (the cursor's underline
// in the foreground), black bands above and below the 25 rows.
uint32_t screen_pixel(const Machine& machine, bool cursor_on, int x, int y) {
    if (machine.mode() == VideoMode::Graphics) {
        const uint8_t byte = machine.vga().page()[static_cast<size_t>(y * BYTES_PER_ROW + x / 8)];
        return byte & (0x80 >> (x % 8)) ? LIT_PIXEL : DARK_PIXEL;
    }
    if (y < TEXT_TOP || y >= TEXT_TOP + TEXT_ROWS * FONT_HEIGHT) return TEXT_PALETTE[0];
    const TextScreen& text = machine.text();
    const int stretch = MAX_TEXT_COLUMNS / text.columns();
    const int row = (y - TEXT_TOP) / FONT_HEIGHT, line = (y - TEXT_TOP) % FONT_HEIGHT;
    const int col = x / (FONT_WIDTH * stretch), bit = x % (FONT_WIDTH * stretch) / stretch;
    const Cell cell = text.cell(row, col);
    const bool cursor = cursor_on && row == text.cursor_row() && col == text.cursor_col() &&
                        line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE;
    const bool lit = cursor || (FONT_8X16[cell.ch][static_cast<size_t>(line)] & (0x80 >> bit));
    return TEXT_PALETTE[lit ? cell.attr & 0x0F : cell.attr >> 4];
}

// At 1x the painter draws exactly the screen, pixel for pixel, in every mode.
TEST(Painter, AtOneTimesEveryPixelIsTheScreens) {
    Machine machine;
    for (const VideoMode mode : {VideoMode::Text80, VideoMode::Text40, VideoMode::Graphics}) {
        if (mode == VideoMode::Graphics) {
            fill_page(machine);
        } else {
            fill_text(machine, mode);
        }
        Surface surface(SCREEN_WIDTH, SCREEN_HEIGHT);
        Painter painter(rgb_colours());
        painter.paint(machine, true, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT), surface.pixels(),
                      true);
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                ASSERT_EQ(surface.at(x, y), screen_pixel(machine, true, x, y))
                    << static_cast<int>(mode) << " at " << x << "," << y;
            }
        }
    }
}

// Every cell of a text screen and every byte of the page is painted as the same block of
// window pixels, at whole and at fitted sizes: no uneven text.
TEST(Painter, CellsComeOutEvenAtEverySize) {
    for (const auto& [width, height] :
         {std::pair{1280, 960}, std::pair{1366, 768}, std::pair{1000, 700}, std::pair{500, 400}}) {
        const Layout layout = fit_layout(width, height);
        const int cw = layout.cell_w, ch = layout.cell_h();
        Surface surface(width, height);
        Machine machine;
        machine.set_mode(VideoMode::Text80);
        machine.print_string(0, 0, 0x1E, std::string(80, 'W'));
        machine.print_string(24, 0, 0x4F, std::string(80, '#'));
        Painter painter(rgb_colours());
        painter.paint(machine, false, layout, surface.pixels(), true);
        const int text_top = layout.top + TEXT_TOP * ch / FONT_HEIGHT;
        for (const int row : {0, 24}) {
            const int y0 = text_top + row * ch;
            for (int col = 1; col < 80; ++col) {
                for (int y = 0; y < ch; ++y) {
                    for (int x = 0; x < cw; ++x) {
                        ASSERT_EQ(surface.at(layout.left + col * cw + x, y0 + y),
                                  surface.at(layout.left + x, y0 + y))
                            << width << "x" << height << " row " << row << " col " << col;
                    }
                }
            }
        }
        // Black round the picture, nothing painted outside the window.
        EXPECT_EQ(surface.at(0, 0), layout.left || layout.top ? DARK_PIXEL : TEXT_PALETTE[0]);

        // The page: a byte's block depends on its value alone.
        machine.set_mode(VideoMode::Graphics);
        auto page = machine.vga().page();
        for (int i = 0; i < PAGE_BYTES; ++i) page[i] = (i / BYTES_PER_ROW / 16) % 2 ? 0xA5 : 0x3C;
        painter.paint(machine, false, layout, surface.pixels(), false);
        for (int cell = 0; cell < 4; ++cell) {
            for (int col = 1; col < 80; ++col) {
                for (int y = 0; y < ch; ++y) {
                    for (int x = 0; x < cw; ++x) {
                        ASSERT_EQ(
                            surface.at(layout.left + col * cw + x, layout.top + cell * ch + y),
                            surface.at(layout.left + x, layout.top + cell * ch + y))
                            << width << "x" << height;
                    }
                }
            }
        }
    }
}

TEST(Painter, PaintsOnlyThePageRowsThatChanged) {
    Machine machine;
    fill_page(machine);
    const Layout layout = fit_layout(1280, 960);
    Surface surface(1280, 960);
    Painter painter(rgb_colours());
    const auto first = painter.paint(machine, false, layout, surface.pixels(), false);
    ASSERT_EQ(first.size(), 1u);  // everything, the first time
    EXPECT_EQ(first[0].h, 960);
    EXPECT_TRUE(painter.paint(machine, false, layout, surface.pixels(), false).empty());

    // Rows 100 and 101 and row 300: two runs, each row shown twice as tall.
    auto page = machine.vga().page();
    page[100 * BYTES_PER_ROW + 3] ^= 0xFF;
    page[101 * BYTES_PER_ROW + 79] ^= 0x01;
    page[300 * BYTES_PER_ROW] ^= 0x80;
    const auto painted = painter.paint(machine, false, layout, surface.pixels(), false);
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].y, 200);
    EXPECT_EQ(painted[0].h, 4);
    EXPECT_EQ(painted[1].y, 600);
    EXPECT_EQ(painted[1].h, 2);
    EXPECT_EQ(painted[0].w, 1280);
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; x += 3) {
            const bool lit = (page[(y / 2) * BYTES_PER_ROW + x / 16] & (0x80 >> (x / 2 % 8))) != 0;
            ASSERT_EQ(surface.at(x, y), lit ? LIT_PIXEL : DARK_PIXEL) << x << "," << y;
        }
    }
    // A new size paints everything again.
    const auto resized =
        painter.paint(machine, false, fit_layout(1366, 768), surface.pixels(), false);
    ASSERT_EQ(resized.size(), 1u);
}

// A text screen is painted again when a cell, the cursor's blink or its place changes,
// and not otherwise; so is a page after a mode change.
TEST(Painter, RepaintsTextOnlyWhenItChanged) {
    Machine machine;
    const Layout layout = fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT);
    Surface surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    Painter painter(rgb_colours());
    const auto paint = [&](bool cursor_on) {
        return !painter.paint(machine, cursor_on, layout, surface.pixels(), false).empty();
    };
    EXPECT_TRUE(paint(false));
    EXPECT_FALSE(paint(false));
    machine.print_string(24, 78, 0x07, "x");
    EXPECT_TRUE(paint(false));
    EXPECT_TRUE(paint(true));  // the cursor's blink
    machine.set_cursor(0, 0);
    EXPECT_TRUE(paint(true));  // and its move
    EXPECT_FALSE(paint(true));
    machine.set_mode(VideoMode::Graphics);  // a blank page after the text
    EXPECT_TRUE(paint(true));
    EXPECT_FALSE(paint(true));
    machine.vga().GRAPHIC_POINT(639, 479, 0xFF);
    EXPECT_TRUE(paint(true));
}

// Text is painted again only in the rows that changed: a cell's row, the rows the cursor
// left and reached, the cursor's row when it blinks; and what the rows show is what a
// painting of the whole screen shows.
TEST(Painter, PaintsOnlyTheTextRowsThatChanged) {
    Machine machine;
    fill_text(machine, VideoMode::Text80);
    const Layout layout = fit_layout(1280, 960);  // twice the size: cells of 16 x 32
    const int text_top = layout.top + TEXT_TOP * 2;
    Surface surface(1280, 960);
    Painter painter(rgb_colours());
    ASSERT_EQ(painter.paint(machine, true, layout, surface.pixels(), false).size(), 1u);
    const auto rows_of = [&](const std::vector<PaintedRect>& painted) {
        std::vector<std::pair<int, int>> rows;  // first text row and count
        for (const PaintedRect& r : painted) {
            EXPECT_EQ(r.x, layout.left);
            EXPECT_EQ(r.w, layout.width());
            rows.emplace_back((r.y - text_top) / 32, r.h / 32);
        }
        return rows;
    };
    using Rows = std::vector<std::pair<int, int>>;
    // The cursor (at row 12) blinks off, then on.
    EXPECT_EQ(rows_of(painter.paint(machine, false, layout, surface.pixels(), false)),
              (Rows{{12, 1}}));
    EXPECT_EQ(rows_of(painter.paint(machine, true, layout, surface.pixels(), false)),
              (Rows{{12, 1}}));
    // Cells on rows 3, 4 and 20 change, and the cursor moves from row 12 to row 21.
    machine.print_string(3, 79, 0x1E, "a");
    machine.print_string(4, 0, 0x1E, "b");
    machine.print_string(20, 5, 0x4F, "c");
    machine.set_cursor(21, 70);
    EXPECT_EQ(rows_of(painter.paint(machine, true, layout, surface.pixels(), false)),
              (Rows{{3, 2}, {12, 1}, {20, 2}}));
    // Unlit, the cursor's move changes nothing to be seen.
    EXPECT_EQ(rows_of(painter.paint(machine, false, layout, surface.pixels(), false)),
              (Rows{{21, 1}}));
    machine.set_cursor(2, 2);
    EXPECT_TRUE(painter.paint(machine, false, layout, surface.pixels(), false).empty());

    Surface whole(1280, 960);
    Painter fresh(rgb_colours());
    fresh.paint(machine, false, layout, whole.pixels(), false);
    EXPECT_EQ(surface.data, whole.data);
}

TEST(Banner, SitsInTheMiddleOfThePictureInWholeCells) {
    Surface surface(1366, 768);
    const Layout layout = fit_layout(1366, 768);
    const std::string_view lines[] = {"PAUSED", "a longer second line"};
    const PaintedRect box = paint_banner(lines, layout, rgb_colours(), surface.pixels());
    EXPECT_EQ(box.w, (20 + 4) * layout.cell_w);
    EXPECT_EQ(box.h, 4 * layout.cell_h());
    EXPECT_EQ(box.x - layout.left, layout.left + layout.width() - box.x - box.w);
    EXPECT_EQ(surface.at(box.x + box.w / 2, box.y + layout.cell_h() + 1), TEXT_PALETTE[1]);
    EXPECT_EQ(surface.at(box.x - 1, box.y), 0x123456u);  // nothing outside it
}

TEST(Icon, IsTheModuleOnABlackSquare) {
    ASSERT_EQ(ICON_ROWS.size(), 24u);
    const std::vector<uint32_t> icon = icon_pixels(48);
    ASSERT_EQ(icon.size(), 48u * 48u);
    EXPECT_EQ(icon[0], 0u);  // a round corner: clear
    EXPECT_EQ(icon[24 * 48 + 2], 0xFF000000u);
    int lit = 0, hull = 0;
    for (const uint32_t p : icon) lit += p == 0xFFFFFFFF;
    for (const auto row : ICON_ROWS)
        for (const char c : row) hull += c != '.';
    EXPECT_EQ(lit, hull * 4);  // each of the module's pixels as a 2 x 2 block
}

class Screenshot : public testing::Test {
  protected:
    void TearDown() override {
        if (HasFailure()) temp_.keep();
    }
    test_support::TempDir temp_{"screenshot_test"};
    const fs::path& dir_ = temp_.path();
};

TEST_F(Screenshot, IsWhatTheScreenShowsAtItsOwnSize) {
    Machine machine;
    for (const VideoMode mode : {VideoMode::Graphics, VideoMode::Text80, VideoMode::Text40}) {
        if (mode == VideoMode::Graphics) {
            fill_page(machine);
        } else {
            fill_text(machine, mode);
        }
        Surface surface(SCREEN_WIDTH, SCREEN_HEIGHT);
        Painter painter(rgb_colours());
        painter.paint(machine, true, fit_layout(SCREEN_WIDTH, SCREEN_HEIGHT), surface.pixels(),
                      true);
        std::string error;
        const auto path = save_screenshot(painter.shown(), dir_, "shot", error);
        ASSERT_TRUE(path) << error;
        const auto png = read_png(*path);
        ASSERT_TRUE(png) << path->string();
        const int height = mode == VideoMode::Graphics ? SCREEN_HEIGHT : TEXT_ROWS * FONT_HEIGHT;
        const int top = mode == VideoMode::Graphics ? 0 : TEXT_TOP;
        ASSERT_EQ(png->width, SCREEN_WIDTH);
        ASSERT_EQ(png->height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                ASSERT_EQ(png->at(x, y), surface.at(x, top + y)) << x << "," << y;
            }
        }
    }
}

TEST_F(Screenshot, TakesTheNextFreeNumberAndNeverOverwrites) {
    std::ofstream(dir_ / "orbiment-001.png") << "the player's own";
    std::ofstream(dir_ / "orbiment-003.png") << "another";
    Machine machine;
    Painter painter(rgb_colours());
    std::string error;
    const auto second = save_screenshot(painter.shown(), dir_, "orbiment", error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->filename(), "orbiment-002.png");
    const auto fourth = save_screenshot(painter.shown(), dir_, "orbiment", error);
    ASSERT_TRUE(fourth) << error;
    EXPECT_EQ(fourth->filename(), "orbiment-004.png");
    std::ifstream in(dir_ / "orbiment-001.png");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "the player's own");

    // A folder that cannot be written says why.
    const auto none = save_screenshot(painter.shown(), dir_ / "missing", "orbiment", error);
    EXPECT_FALSE(none);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
