// A crash into the ground: the wreck is dug out backwards along its motion, bounces off
// the slope, and its pieces scatter around the rebound.
#include "crash_fixture.h"

namespace {

using namespace game;
using crash_test::CrashGame;
using crash_test::GROUND_Y;

using GroundCrash = CrashGame;

TEST_F(GroundCrash, StraightDownOnLevelGroundBouncesStraightUp) {
    place_module(400, GROUND_Y - 10);  // ten rows into the ground
    hit(0, 5000);
    EXPECT_EQ(g->COLLISION(), FrameResult::Continue);

    EXPECT_EQ(g->rebound.SLOPE_ANGLE, 0);
    // Dug out straight up, two rows a step, until the module's last row is above ground.
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 0);
    EXPECT_EQ(g->rebound.DIG_COUNTER, 7);
    EXPECT_EQ(g->flight.X_MODIFIER, 0);
    EXPECT_EQ(g->flight.Y_MODIFIER, -14);
    EXPECT_EQ(g->flight.CRASH_X, 400);
    EXPECT_EQ(g->flight.CRASH_Y, GROUND_Y - 24);
    EXPECT_EQ(g->sparks.SPARK_X_POS, 408);
    EXPECT_EQ(g->sparks.SPARK_Y_POS, GROUND_Y - 24 + 11);

    // 25,000,000 has the high word 381: SQR_DX[18], the root of 375 x 65536.
    EXPECT_EQ(g->rebound.SPARK_HYPOTENUSE, 4957);
    EXPECT_EQ(g->rebound.HYPOTENUSE, 3271);  // 66/100, not quartered (RANDOM1 & 3 = 1)
    EXPECT_EQ(g->flight.HSPEED, 0);
    EXPECT_EQ(g->flight.VSPEED, -3271);
    EXPECT_EQ(g->rebound.H_FLAG, SIGN_PLUS);
    EXPECT_EQ(g->rebound.V_FLAG, SIGN_MINUS);
    EXPECT_EQ(g->sparks.SPEED, 3965);  // 8/10 of the impact: the sparks' spread

    // The pieces are moved out with the wreck. With no sideways rebound the thruster
    // drifts by up to 15/32 of HYPOTENUSE / 8 (RANDOM1 0x21: +408 x 2/32), the cargo by a
    // quarter of that (bit 0 of RANDOM1: -408 x 3/32 / 4).
    struct Expected {
        uint16_t record;
        int16_t x, y, h, v;
    };
    for (const Expected e : {
             Expected{1020, 404, GROUND_Y - 10 + 16 - 14, 24, -3373},
             Expected{1037, 412, GROUND_Y - 10 + 16 - 14, 24, -3373},
             Expected{1054, 400, GROUND_Y - 10 + 2 - 14, -9, -3398},
             Expected{1071, 408, GROUND_Y - 10 + 2 - 14, -9, -3398},
             Expected{1088, 416, GROUND_Y - 10 + 2 - 14, -9, -3398},
         }) {
        EXPECT_EQ(field(e.record, B_X_POS), e.x) << e.record;
        EXPECT_EQ(field(e.record, B_Y_POS), e.y) << e.record;
        EXPECT_EQ(field(e.record, B_HSPEED), e.h) << e.record;
        EXPECT_EQ(field(e.record, B_VSPEED), e.v) << e.record;
        EXPECT_EQ(g->projectiles.BALLISTIC.flags(e.record), LIVE_RECORD) << e.record;
    }
    // The sparks fly around the rebound from the dug-out point.
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS), HARMLESS_RECORD);
    EXPECT_EQ(field(SPARK_RECORDS, B_X_POS), 408);
    EXPECT_EQ(field(SPARK_RECORDS, B_Y_POS), GROUND_Y - 24 + 11);
}

TEST_F(GroundCrash, LeftMovingModuleBouncesUpAndLeft) {
    place_module(400, GROUND_Y - 10);
    hit(-1600, 1600);  // theta = 180 - 46
    g->COLLISION();
    // The reverse of down-left is up-right: sector 10, steps of (1, -2).
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 0);
    EXPECT_EQ(g->flight.X_MODIFIER, 7);
    EXPECT_EQ(g->flight.Y_MODIFIER, -14);
    EXPECT_EQ(g->flight.CRASH_X, 407);
    // rho = 180 + 46: both components negative.
    EXPECT_EQ(g->rebound.H_FLAG, SIGN_MINUS);
    EXPECT_EQ(g->rebound.V_FLAG, SIGN_MINUS);
    EXPECT_EQ(g->rebound.HYPOTENUSE, 1463);
    EXPECT_EQ(g->flight.HSPEED, -1015);
    EXPECT_EQ(g->flight.VSPEED, -1049);
}

TEST_F(GroundCrash, ShotWhileStandingOnTheGroundSlidesOffItsFeet) {
    place_module(400, GROUND_Y - 23);  // the last row stands on the ground row
    hit(0, 0);
    g->COLLISION();
    // At rest theta is 0: straight back is to the left, along the ground, and all 30
    // steps still touch it; the next direction, 30 degrees up from there, is clear at once.
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 30);
    EXPECT_EQ(g->rebound.DIG_COUNTER, 1);
    EXPECT_EQ(g->flight.X_MODIFIER, -2);
    EXPECT_EQ(g->flight.Y_MODIFIER, -1);
    // The motion 0 mirrored in level ground is 0 again: the wreck slides off to the right
    // at two thirds of the first root.
    EXPECT_EQ(g->rebound.SPARK_HYPOTENUSE, 50);
    EXPECT_EQ(g->flight.HSPEED, 33);
    EXPECT_EQ(g->flight.VSPEED, 0);
}

TEST_F(GroundCrash, SiloColumnIsStruckAsLevelGround) {
    place_module(400, GROUND_Y - 10);
    // A silo whose picture would read as a steep slope.
    crash_test::put_column(g->landscape, 50, 2000, GROUND_Y, {0x80, 0, 0, 0, 0, 0, 0, 0x01});
    g->landscape.set_gun_table(50, common::SILO_COLUMN);
    hit(0, 5000);
    g->COLLISION();
    EXPECT_EQ(g->rebound.SLOPE_ANGLE, 0);
    EXPECT_EQ(g->flight.HSPEED, 0);
}

TEST_F(GroundCrash, DigOutAcceptsAPlaceOutsideTheWorld) {
    place_module(400, 4);
    raise_ground(45, 60, 10);
    hit(0, 500);
    g->COLLISION();
    // Up two rows still touches; up four is world row 0, outside, and that will do.
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 0);
    EXPECT_EQ(g->rebound.DIG_COUNTER, 2);
    EXPECT_EQ(g->flight.Y_MODIFIER, -4);
    EXPECT_EQ(g->flight.CRASH_Y, 0);
}

TEST_F(GroundCrash, EveryDirectionIsTriedBeforeGivingUp) {
    // Only the twelfth direction (m = 11, sector 8 for a fall) moves at all.
    for (int s = 0; s < 12; ++s) {
        put_byte(Item::DIG_OUT, 2 * s, 0);
        put_byte(Item::DIG_OUT, 2 * s + 1, s == 8 ? 0xFE : 0);
    }
    place_module(400, GROUND_Y - 10);
    hit(0, 5000);
    g->COLLISION();
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 330);
    EXPECT_EQ(g->flight.Y_MODIFIER, -14);
    EXPECT_EQ(g->flight.CRASH_Y, GROUND_Y - 24);
}

TEST_F(GroundCrash, AWreckThatCannotBeFreedStaysWhereItIsAndTheCrashGoesOn) {
    // Buried 890 rows under the tops of its columns: no 30 steps lead out.
    raise_ground(0, 180, 100);
    place_module(400, 990);
    hit(0, 5000);
    EXPECT_NO_THROW(g->COLLISION());
    EXPECT_EQ(machine.mode(), platform::VideoMode::Graphics);
    EXPECT_EQ(g->rebound.DIG_ANGLE_MODIFIER, 330);  // every direction was tried
    EXPECT_EQ(g->rebound.DIG_COUNTER, 30);
    // No dig-out and no rebound: the wreck and its pieces stay put, the sparks fly from it.
    EXPECT_EQ(g->flight.X_MODIFIER, 0);
    EXPECT_EQ(g->flight.Y_MODIFIER, 0);
    EXPECT_EQ(g->flight.CRASH_X, 400);
    EXPECT_EQ(g->flight.CRASH_Y, 990);
    EXPECT_EQ(g->flight.HSPEED, 0);
    EXPECT_EQ(g->flight.VSPEED, 0);
    EXPECT_EQ(g->sparks.SPARK_X_POS, g->flight.X_POS + g->view.X_OFFSET + 8);
    EXPECT_EQ(g->sparks.SPARK_Y_POS, g->flight.Y_POS + g->view.Y_OFFSET + 11);
    // The crash sequence carries on in the frames that follow.
    for (int frame = 0; frame < 5; ++frame) EXPECT_NO_THROW(g->COLLISION());
}

}  // namespace
