#include "game_fixture.h"

namespace game_test {
namespace {

// Columns drawn by hand: each test says where the view is and what the columns hold.
struct LandscapeDraw : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        g->landscape.set_max_off(WORLD_MAX_OFF);
        g->stars.STAR_BORDER = -32000;  // never in the star zone
    }

    // Every column one full row at world row `row`, except those a test changes after.
    void level(uint16_t row) {
        LandscapeBuilder b(g->landscape);
        for (int c = 0; c <= g->landscape.last_column(); ++c) b.column(c, row, {0xFF});
    }

    void view(uint16_t x, uint16_t y) {
        g->view.X_OFFSET = g->view.NEW_X_OFFSET = x;
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = y;
    }
};

TEST_F(LandscapeDraw, ASubByteOffsetShiftsEveryColumnToThePixel) {
    // Column k holds a single pixel at its left edge, on row 100 + k % 8.
    LandscapeBuilder b(g->landscape);
    for (int c = 0; c <= g->landscape.last_column(); ++c) {
        std::vector<uint8_t> rows(8, 0);
        rows[c % 8] = 0x80 | 0x01;  // its leftmost and rightmost pixels
        b.column(c, 100, rows);
    }
    view(8 * 20 + 3, 0);  // F = 20, s = 3
    g->START_LANDSCAPE();
    // Column 20 shows only its 5 rightmost pixels, at screen columns 0 to 4.
    EXPECT_TRUE(pixel(4, 100 + 20 % 8));
    EXPECT_FALSE(pixel(0, 100 + 20 % 8)) << "its leftmost pixel is off the screen";
    // Column 21 starts at screen column 5.
    EXPECT_TRUE(pixel(5, 100 + 21 % 8));
    EXPECT_TRUE(pixel(12, 100 + 21 % 8));
    // Column 100 (F + 80) shows only its 3 leftmost pixels, at 637 to 639.
    EXPECT_TRUE(pixel(637, 100 + 100 % 8));
    EXPECT_EQ(lit_pixels(), 1 + 79 * 2 + 1);
    EXPECT_EQ(vga().rotate_count(), 0) << "END_LANDSCAPE";
}

TEST_F(LandscapeDraw, AnAlignedOffsetFillsOneByteAColumn) {
    level(200);
    view(8 * 7, 0);
    g->START_LANDSCAPE();
    for (int b = 0; b < 80; ++b) EXPECT_EQ(vga().peek(200 * 80 + b), 0xFF) << b;
    EXPECT_EQ(lit_pixels(), 640);
}

TEST_F(LandscapeDraw, AColumnPartlyAboveTheScreenDrawsItsLowerRows) {
    level(30000);
    LandscapeBuilder b(g->landscape);
    std::vector<uint8_t> rows(25);
    for (int i = 0; i < 25; ++i) rows[i] = static_cast<uint8_t>(i + 1);
    g->landscape.clear();
    g->landscape.set_max_off(WORLD_MAX_OFF);
    for (int c = 0; c <= g->landscape.last_column(); ++c) {
        if (c == 3) {
            b.column(c, 990, rows);  // 10 rows above the screen's top at 1000
        } else if (c == 4) {
            b.column(c, 1470, rows);  // from screen row 470: only 10 rows fit
        } else {
            b.column(c, c == 5 ? 900 : 2000, {0xFF});  // above, and below, the screen
        }
    }
    view(0, 1000);
    g->START_LANDSCAPE();
    for (int r = 0; r < 15; ++r) EXPECT_EQ(vga().peek(r * 80 + 3), r + 11) << r;
    EXPECT_EQ(vga().peek(15 * 80 + 3), 0);
    for (int r = 470; r < 480; ++r) EXPECT_EQ(vga().peek(r * 80 + 4), r - 470 + 1) << r;
    int lit_bytes = 0;
    for (const uint8_t byte : vga().page()) lit_bytes += byte != 0;
    EXPECT_EQ(lit_bytes, 25);
}

TEST_F(LandscapeDraw, AForcedSweepAtUnchangedOffsetsLeavesTheSkyAlone) {
    level(300);
    view(4, 100);  // ground on screen row 200
    g->START_LANDSCAPE();
    // Stars and shells in the sky, one of them inside a byte of the ground's row.
    vga().GRAPHIC_POINT(50, 20, 0xFF);
    vga().GRAPHIC_POINT(600, 199, 0xFF);
    vga().GRAPHIC_POINT(333, 201, 0xFF);
    const std::vector<uint8_t> before(vga().page().begin(), vga().page().end());
    g->sweep.IGNORE_SCROLL = 1;
    g->UPDATE_LANDSCAPE();
    EXPECT_EQ(g->sweep.IGNORE_SCROLL, 0);
    const std::vector<uint8_t> after(vga().page().begin(), vga().page().end());
    EXPECT_EQ(before, after);
}

TEST_F(LandscapeDraw, ASweepErasesTheOldColumnsAndDrawsTheNew) {
    level(300);
    view(0, 100);
    g->START_LANDSCAPE();
    g->view.NEW_X_OFFSET = 13;
    g->view.NEW_Y_OFFSET = 110;  // the ground moves up to screen row 190
    g->view.SCROLL_FLAG = 1;
    g->UPDATE_LANDSCAPE();
    for (int x = 0; x < 640; ++x) {
        ASSERT_TRUE(pixel(x, 190)) << x;
        ASSERT_FALSE(pixel(x, 200)) << x;
    }
    EXPECT_EQ(lit_pixels(), 640);
}

TEST_F(LandscapeDraw, InTheStarZoneNoLandscapePixelIsWritten) {
    level(3000);
    view(0, 0);
    g->stars.STAR_BORDER = 100;
    g->stars.UP_STAR_BORDER = g->stars.DRAW_STAR_BORDER = g->stars.ERASE_STAR_BORDER = -380;
    g->stars.ALL_STAR_BORDER = -860;
    g->view.NEW_Y_OFFSET = 40;
    g->view.SCROLL_FLAG = 1;
    g->UPDATE_LANDSCAPE();
    EXPECT_EQ(g->stars.CLEAN_STARS, 1);
    for (int x = 0; x < 640; ++x) ASSERT_FALSE(pixel(x, 3000 - 40)) << x;
}

TEST_F(LandscapeDraw, TheWindowRedrawRestoresTerrainAroundTheOldPositionOnly) {
    level(300);
    view(0, 100);
    g->START_LANDSCAPE();
    vga().page()[200 * 80 + 10] = 0;              // module erasing cleared terrain under it
    vga().page()[200 * 80 + 30] = 0;              // and far away, something else did
    g->flight.X_POS = g->flight.NEW_X_POS = 80;   // b = 10
    g->flight.Y_POS = g->flight.NEW_Y_POS = 180;  // rows 180 to 212
    g->flight.ROTATION = g->flight.OLDROTATION = 0;
    g->REDRAW_LANDSCAPE();
    EXPECT_EQ(vga().peek(200 * 80 + 10), 0) << "nothing moved: nothing written";
    g->flight.NEW_X_POS = 81;
    g->REDRAW_LANDSCAPE();
    EXPECT_EQ(vga().peek(200 * 80 + 10), 0xFF);
    EXPECT_EQ(vga().peek(200 * 80 + 30), 0);
}

}  // namespace
}  // namespace game_test
