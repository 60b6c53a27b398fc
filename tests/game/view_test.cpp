/*
 * Tests how the view follows an object and how the stars are painted. SCROLL_VIEW moves the NEW_
 * offsets just far enough to bring the object back into a dead zone and returns its screen
 * position; UPDATE_LANDSCAPE then repaints from the old offsets to the new. The old offsets must
 * be set to the new ones once a frame is drawn, or the next sweep starts from a picture no longer
 * on the screen.
 */
#include "game_fixture.h"

namespace game_test {
namespace {

struct View : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y);
        g->stars.STAR_BORDER = -32000;
        g->frame.MODULE_COLLISION_FLAG = 1;  // no flames to erase
    }
};

struct ScrollCase {
    const char* name;
    uint16_t x_offset, y_offset;
    int16_t x, y;
    uint16_t want_x_offset, want_y_offset;
    int16_t want_x, want_y;
    uint8_t scrolled;
};

class Scroll : public View, public ::testing::WithParamInterface<ScrollCase> {};

// The dead zone spans x 295 to 345 and y 100 to 150, edges included. At x 347 the offset gains 2
// and the object lands on 345; at y 20 with offset 40 only 40 of the 80 rows wanted are left, so
// it stops at 60.
TEST_P(Scroll, TheViewMovesByWhatBringsTheObjectBackToTheDeadZone) {
    const ScrollCase& c = GetParam();
    g->view.X_OFFSET = g->view.NEW_X_OFFSET = c.x_offset;
    g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = c.y_offset;
    const game::ScreenPosition p = g->SCROLL_VIEW(c.x, c.y);
    EXPECT_EQ(g->view.NEW_X_OFFSET, c.want_x_offset);
    EXPECT_EQ(g->view.NEW_Y_OFFSET, c.want_y_offset);
    EXPECT_EQ(p.x, c.want_x);
    EXPECT_EQ(p.y, c.want_y);
    EXPECT_EQ(g->flight.NEW_X_POS, c.want_x);
    EXPECT_EQ(g->view.SCROLL_FLAG, c.scrolled);
}

INSTANTIATE_TEST_SUITE_P(
    View, Scroll,
    ::testing::Values(ScrollCase{"OnTheDeadZoneEdges", 100, 100, 345, 150, 100, 100, 345, 150, 0},
                      ScrollCase{"OnTheOtherEdges", 100, 100, 295, 100, 100, 100, 295, 100, 0},
                      ScrollCase{"Right", 100, 100, 347, 120, 102, 100, 345, 120, 1},
                      ScrollCase{"RightStopsAtMaxOff", 638, 100, 350, 120, 640, 100, 348, 120, 1},
                      ScrollCase{"RightAtMaxOffNoMore", 640, 100, 603, 120, 640, 100, 603, 120, 0},
                      ScrollCase{"Left", 100, 100, 290, 120, 95, 100, 295, 120, 1},
                      ScrollCase{"LeftStopsAtZero", 3, 100, 290, 120, 0, 100, 293, 120, 1},
                      ScrollCase{"LeftAtZeroNoMore", 0, 100, 13, 120, 0, 100, 13, 120, 0},
                      ScrollCase{"DownWithoutLimit", 0, 30000, 320, 170, 0, 30020, 320, 150, 1},
                      ScrollCase{"UpStopsAtZero", 0, 40, 320, 20, 0, 0, 320, 60, 1},
                      ScrollCase{"UpAtZeroNoMore", 0, 0, 320, 16, 0, 0, 320, 16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Flag 1, set by the fixture, still lets SCROLL_VIEW write NEW_X_POS; flag 2 does not, though the
// view moves by 400 - 345 = 55.
TEST_F(View, DuringACrashTheModulesPositionIsLeftAlone) {
    g->frame.MODULE_COLLISION_FLAG = 2;
    g->view.X_OFFSET = g->view.NEW_X_OFFSET = 100;
    g->flight.NEW_X_POS = 77;
    const game::ScreenPosition p = g->SCROLL_VIEW(400, 120);
    EXPECT_EQ(p.x, 345);
    EXPECT_EQ(g->view.NEW_X_OFFSET, 155);
    EXPECT_EQ(g->flight.NEW_X_POS, 77);
}

// The sky far above a flat landscape at 16,000: the star bands lie above 15,520.
struct Stars : View {
    void SetUp() override {
        View::SetUp();
        g->frame.MODULE_COLLISION_FLAG = 0;
        // game_setup works the star borders out from the landscape, replacing the -32000 of View,
        // so it has to follow the building of the flat ground.
        g->game_setup();
        g->flight.X_POS = g->flight.NEW_X_POS = 300;
        g->flight.Y_POS = g->flight.NEW_Y_POS = 150;
    }
    std::vector<uint8_t> page() { return {vga().page().begin(), vga().page().end()}; }
    void view(uint16_t x, uint16_t y) {
        g->view.NEW_X_OFFSET = x;
        g->view.NEW_Y_OFFSET = y;
        // The old offsets change only after the drawing, which needs them to find what is on the
        // screen.
        g->UPDATE_LANDSCAPE();
        g->view.X_OFFSET = x;
        g->view.Y_OFFSET = y;
    }
};

TEST_F(Stars, TheLowestBandShowsAboveTheDarkRowsAndLeavingTheZoneErasesThem) {
    ASSERT_EQ(g->stars.STAR_BORDER, GROUND_Y - 480);
    const auto border = static_cast<uint16_t>(g->stars.STAR_BORDER);
    view(0, static_cast<uint16_t>(border - 200));
    view(0, static_cast<uint16_t>(border - 200));
    EXPECT_EQ(g->stars.CLEAN_STARS, 1);
    EXPECT_GT(lit_pixels(), 0);
    // The border lies 200 rows below the view's top, so stars may fill rows 0 to 199 only.
    for (int y = 200; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_FALSE(pixel(x, y)) << "the dark band";
    }
    view(0, border);
    EXPECT_EQ(lit_pixels(), 0) << "at the border itself the lowest band is above the screen";
    // One row further the view's last row is 15521 + 479 = 16000, the ground.
    g->view.NEW_Y_OFFSET = static_cast<uint16_t>(border + 1);
    g->view.SCROLL_FLAG = 1;
    g->UPDATE_LANDSCAPE();
    EXPECT_EQ(g->stars.CLEAN_STARS, 0);
    EXPECT_EQ(lit_pixels(), 640) << "the ground, on the screen's last row";
}

// The star pattern repeats every 640 pixels, so offsets 100 and 740 match.
TEST_F(Stars, ScrollingAScreenWidthShowsTheSamePicture) {
    const auto high = static_cast<uint16_t>(g->stars.ALL_STAR_BORDER - 1000);
    view(100, high);
    view(100, high);
    const std::vector<uint8_t> before = page();
    EXPECT_GT(lit_pixels(), 0);
    view(740, high);
    EXPECT_EQ(page(), before);
}

TEST_F(Stars, NoStarIsDrawnInsideTheModulesSilhouette) {
    set_module_image(g->data, solid_image());
    const auto high = static_cast<uint16_t>(g->stars.ALL_STAR_BORDER - 1000);
    g->flight.NEW_X_POS = -100;  // out of the way
    view(100, high);
    view(100, high);
    const int all = lit_pixels();
    // Put the module over the first star, and count the stars its box covers.
    int sx = -1, sy = -1;
    // The search keeps 30 pixels off the top and left edges so that the 24 x 24 box, begun 5
    // pixels before the star, stays on the screen.
    for (int y = 30; y < 400 && sx < 0; ++y) {
        for (int x = 30; x < 600; ++x) {
            if (pixel(x, y)) {
                sx = x;
                sy = y;
                break;
            }
        }
    }
    ASSERT_GE(sx, 0);
    g->flight.NEW_X_POS = static_cast<int16_t>(sx - 5);
    g->flight.NEW_Y_POS = static_cast<int16_t>(sy - 5);
    int covered = 0;
    for (int y = sy - 5; y < sy + 19; ++y) {
        for (int x = sx - 5; x < sx + 19; ++x) covered += pixel(x, y);
    }
    view(100, high);
    EXPECT_FALSE(pixel(sx, sy));
    EXPECT_EQ(lit_pixels(), all - covered);
}

}  // namespace
}  // namespace game_test
