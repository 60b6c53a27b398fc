/*
 * Checks the module's motion and the choice of its starting place on a landscape built for each
 * case, calling the steps directly instead of running whole frames. MOVE adds gravity and thrust
 * to the speeds, limits them, and turns them into whole pixels plus a fraction that is dithered
 * through SLOW_TABLE. That dither follows SLOW_COUNTER, which the tests must step themselves.
 * SET_STARTING_POSITION takes a world point from CRASH_X and CRASH_Y and splits it into a view
 * offset and a place on the screen.
 */
#include "game_fixture.h"

namespace game_test {
namespace {

using game::Item;

struct Flight : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y);
        // These two split a speed in which 512 is one pixel a frame: the bits above the lowest 9
        // are whole pixels, and the mask keeps the sixty-fourths in bits 3 to 8. A speed of 1032
        // is 2 pixels and 1/64. game_setup sets the same values.
        g->flight.SLOW_MASK = 0x1F8;
        g->flight.FAST_IGNORE_BITS = 9;
        g->flow.THRUST_OFFSET = game::GameData::offset(Item::HIGH_THRUST_TABLE);
        g->flight.NEW_X_POS = 320;
        g->flight.NEW_Y_POS = 150;
    }
};

TEST_F(Flight, FreeFallAddsGravityEveryFrameAndFallsItsFirstWholePixelInFrame74) {
    g->flow.GRAVITY = 7;
    // A table whose thresholds are all 64 lets only whole pixels move the module.
    for (int i = 1; i <= 64; ++i) g->data.block[game::GameData::offset(Item::SLOW_TABLE) + i] = 64;
    // Gravity is added before the move, so frame 73 moves at 511, still under one pixel, and frame
    // 74 at 518, which is one whole pixel and too small a fraction for the thresholds of 64.
    for (int frame = 1; frame <= 74; ++frame) {
        ++g->frame.SLOW_COUNTER;
        g->MOVE();
        EXPECT_EQ(g->flight.VSPEED, 7 * frame);
        EXPECT_EQ(g->flight.NEW_Y_POS, frame < 74 ? 150 : 151) << "frame " << frame;
    }
}

TEST_F(Flight, TheDitherMovesAFractionOfAPixelOverSixtyFourFrames) {
    g->flow.GRAVITY = 0;
    g->flight.VSPEED = 20 * 8;  // 20/64 of a pixel per frame
    for (int frame = 0; frame < 64; ++frame) {
        // The counter picks the threshold the fraction is held against. Without this step each
        // frame would meet the same threshold, and the module would move in all 64 frames or in
        // none.
        ++g->frame.SLOW_COUNTER;
        g->MOVE();
    }
    EXPECT_EQ(g->flight.NEW_Y_POS, 150 + 20);
    g->flight.VSPEED = 7;  // below the fraction's lowest bit: never moves
    for (int frame = 0; frame < 64; ++frame) {
        ++g->frame.SLOW_COUNTER;
        g->MOVE();
    }
    EXPECT_EQ(g->flight.NEW_Y_POS, 150 + 20);
}

TEST_F(Flight, SpeedsStopAtTheLimitAndNeverWrap) {
    g->flow.GRAVITY = 0;
    g->flight.FLTOGNEW = 1;
    g->flight.ROTATION = 10;  // high thrust (80, 0): straight right
    // 31990 + 80 would be 32070. The limit of 32000 leaves room below the 16-bit maximum of 32767,
    // so the next frame's thrust can be added without the speed changing sign.
    g->flight.HSPEED = 31990;
    g->MOVE();
    EXPECT_EQ(g->flight.HSPEED, 32000);
    g->MOVE();
    EXPECT_EQ(g->flight.HSPEED, 32000);
    g->flight.ROTATION = 30;  // (-80, 0)
    g->flight.HSPEED = -31990;
    g->MOVE();
    EXPECT_EQ(g->flight.HSPEED, -32000);
    g->flight.FLTOGNEW = 0;
    g->flow.GRAVITY = 30;
    g->flight.VSPEED = 31990;
    g->MOVE();
    EXPECT_EQ(g->flight.VSPEED, 32000);
}

struct EdgeCase {
    const char* name;
    int16_t x, y, hspeed, vspeed;
    int16_t want_x, want_y, want_hspeed, want_vspeed;
};

class FlightEdges : public Flight, public ::testing::WithParamInterface<EdgeCase> {};

// The position is held at the edge and the speed across it is dropped, so the module does not keep
// pushing against the limit.
TEST_P(FlightEdges, TheModuleStopsAtTheEdgeWithItsSpeedZero) {
    const EdgeCase& c = GetParam();
    g->flow.GRAVITY = 0;
    g->flight.NEW_X_POS = c.x;
    g->flight.NEW_Y_POS = c.y;
    g->flight.HSPEED = c.hspeed;
    g->flight.VSPEED = c.vspeed;
    g->MOVE();
    EXPECT_EQ(g->flight.NEW_X_POS, c.want_x);
    EXPECT_EQ(g->flight.NEW_Y_POS, c.want_y);
    EXPECT_EQ(g->flight.HSPEED, c.want_hspeed);
    EXPECT_EQ(g->flight.VSPEED, c.want_vspeed);
}

// A speed of 32000 is 62 whole pixels, so from 600 the module would pass 603 by far. 63 * 8 has no
// whole pixel, so there only the dithered fraction could carry it over the edge. Downwards the
// module may leave the screen and keeps its speed.
INSTANTIATE_TEST_SUITE_P(
    Flight, FlightEdges,
    ::testing::Values(EdgeCase{"LeftByWholePixels", 20, 150, -32000, 0, 13, 150, 0, 0},
                      EdgeCase{"LeftByTheFraction", 13, 150, -63 * 8, 0, 13, 150, 0, 0},
                      EdgeCase{"RightByWholePixels", 600, 150, 32000, 0, 603, 150, 0, 0},
                      EdgeCase{"RightByTheFraction", 603, 150, 63 * 8, 0, 603, 150, 0, 0},
                      EdgeCase{"TopByWholePixels", 320, 20, 0, -32000, 320, 16, 0, 0},
                      EdgeCase{"TopByTheFraction", 320, 16, 0, -63 * 8, 320, 16, 0, 0},
                      EdgeCase{"NoLimitDownwards", 320, 470, 0, 32000, 320, 470 + 62, 0, 32000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flight, NewPositionMovesByTheSameRuleWithoutLimits) {
    g->frame.SLOW_COUNTER = 0;  // threshold SLOW_TABLE[1] = 1
    // The size of the speed is split and the sign put back: -1032 is 2 pixels and a fraction of 1,
    // which meets the threshold of 1, so x goes from 5 to 2. 512 is exactly one pixel with no
    // fraction.
    const game::NewPosition p = g->NEW_POSITION(5, -3, -1024 - 8, 512);
    EXPECT_EQ(p.x, 5 - 2 - 1);
    EXPECT_EQ(p.y, -3 + 1);
    const game::NewPosition still = g->NEW_POSITION(100, 200, 0, 0);
    EXPECT_EQ(still.x, 100);
    EXPECT_EQ(still.y, 200);
}

TEST_F(Flight, StartNearTheLeftEdgePutsTheViewAtZero) {
    g->flight.CRASH_X = 80;
    g->flight.CRASH_Y = GROUND_Y;
    g->SET_STARTING_POSITION();
    EXPECT_EQ(g->view.X_OFFSET, 0);
    EXPECT_EQ(g->view.NEW_X_OFFSET, 0);
    EXPECT_EQ(g->flight.X_POS, 80);
    EXPECT_EQ(g->flight.NEW_X_POS, 80);
    EXPECT_EQ(g->flight.Y_POS, 240);
    // The module starts 200 rows above CRASH_Y. It is shown at row 240 and the view offset takes
    // the rest, so the two add up to the world row.
    EXPECT_EQ(g->view.Y_OFFSET, GROUND_Y - 200 - 240);
    EXPECT_EQ(g->flight.CRASH_X, 80);
}

TEST_F(Flight, StartPastTheRightEdgePutsTheViewAtMaxOff) {
    g->flight.CRASH_X = WORLD_MAX_OFF + 400;
    g->flight.CRASH_Y = GROUND_Y;
    g->SET_STARTING_POSITION();
    EXPECT_EQ(g->view.X_OFFSET, WORLD_MAX_OFF);
    // The view stops at its limit, and what is left of the world position, 400, becomes the place
    // on the screen.
    EXPECT_EQ(g->flight.X_POS, 400);
    EXPECT_EQ(g->flight.CRASH_X, WORLD_MAX_OFF + 400);
}

TEST_F(Flight, TheSearchStepsTwelvePixelsRightThenLeftToAClearPlace) {
    // Ground 250 rows above the start point fills the columns under the start and one
    // step to the right; the first clear trial is 12 pixels to the left.
    common::Landscape& land = g->landscape;
    land.clear();
    LandscapeBuilder b(land);
    land.set_max_off(WORLD_MAX_OFF);
    for (int c = 0; c <= land.last_column(); ++c) {
        // Columns are 8 pixels wide, so the wall covers pixels 352 to 375. Rows count downwards:
        // the wall's top is 50 rows above the starting row, which is GROUND_Y - 200.
        const bool wall = c >= 44 && c <= 46;
        b.column(c, wall ? GROUND_Y - 250 : GROUND_Y, {0xFF});
    }
    g->flight.CRASH_X = 340;
    g->flight.CRASH_Y = GROUND_Y;
    g->SET_STARTING_POSITION();
    // X_MODIFIER keeps the shift that was found, and CRASH_X is moved by it: 340 - 12 = 328.
    EXPECT_EQ(g->flight.X_MODIFIER, -12);
    EXPECT_EQ(g->flight.CRASH_X, 328);
    EXPECT_EQ(g->flight.NEW_X_POS + g->view.NEW_X_OFFSET, 328);
}

TEST_F(Flight, TheSearchEndsWhenNoPlaceIsClearOrTheStartIsAtTheTopOfTheWorld) {
    common::Landscape& land = g->landscape;
    land.clear();
    LandscapeBuilder b(land);
    land.set_max_off(WORLD_MAX_OFF);
    for (int c = 0; c <= land.last_column(); ++c) b.column(c, 500, {0xFF});
    g->flight.CRASH_X = 300;
    // The starting row is 1800, well under the ground's top at 500 in every column. A search that
    // finds nothing must still end, with no shift and CRASH_X as it was.
    g->flight.CRASH_Y = 2000;  // every trial is below the ground's top row: never clear
    g->SET_STARTING_POSITION();
    EXPECT_EQ(g->flight.X_MODIFIER, 0);
    EXPECT_EQ(g->flight.CRASH_X, 300);

    g->flight.CRASH_Y = 100;  // 200 rows up would be above the world
    g->SET_STARTING_POSITION();
    EXPECT_EQ(g->view.Y_OFFSET, 0);
    EXPECT_EQ(g->flight.Y_POS, game::TOP_LIMIT);
}

}  // namespace
}  // namespace game_test
