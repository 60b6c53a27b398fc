// The rebound's measuring routines: row searches, the slope of a column, angles from the
// tangent table, the square-root look-up and the mirrored velocity.
#include "game/rebound.h"

#include <gtest/gtest.h>

#include <memory>

#include "tables.h"

namespace {

using namespace game;
using crash_test::put_column;

struct Tables : ::testing::Test {
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    std::unique_ptr<common::Landscape> land = std::make_unique<common::Landscape>();
    void SetUp() override {
        crash_test::fill_tangent(*data);
        crash_test::fill_sine(*data);
        crash_test::fill_dig_out(*data);
    }
};

TEST(BitSearch, FindsTheFirstMarkedRowTowardsTheEndWithoutTestingIt) {
    const std::vector<uint8_t> rows{0x00, 0x01, 0x80, 0x00, 0x81};
    struct Case {
        uint8_t mask;
        int16_t start, end, expected;
    };
    for (const Case c : {
             Case{0x80, 0, 4, 2},  // downwards from the top
             Case{0x80, 4, 0, 4},  // upwards from the bottom: the start row counts
             Case{0x01, 3, 0, 1},  // upwards, skipping unmarked rows
             Case{0x80, 3, 4, 4},  // nothing before the end: the end itself
             Case{0x01, 2, 1, 1},  // the end row is never tested, marked or not
             Case{0x80, 2, 2, 0},  // start = end gives 0, marked or not
             Case{0x40, 0, 4, 4},  // no row has the bit
         }) {
        EXPECT_EQ(BIT_SEARCH(c.mask, rows, c.start, c.end), c.expected)
            << "mask " << int(c.mask) << " from " << c.start << " to " << c.end;
    }
}

TEST(BitSearch, RowsPastTheColumnReadAsEmpty) {
    const std::vector<uint8_t> rows{0x00, 0x00};
    EXPECT_EQ(BIT_SEARCH(0xFF, rows, 0, 40), 40);
    EXPECT_EQ(BIT_SEARCH(0xFF, rows, 40, -3), -3);
}

TEST(CheckAngle, BringsOneTurnEitherSideIntoRange) {
    EXPECT_EQ(CHECK_ANGLE(-360), 0);
    EXPECT_EQ(CHECK_ANGLE(-1), 359);
    EXPECT_EQ(CHECK_ANGLE(0), 0);
    EXPECT_EQ(CHECK_ANGLE(359), 359);
    EXPECT_EQ(CHECK_ANGLE(360), 0);
    EXPECT_EQ(CHECK_ANGLE(719), 359);
}

TEST_F(Tables, FindAngleTakesTheFirstKeyAtLeastTheGivenOne) {
    EXPECT_EQ(FIND_ANGLE(*data, -5), 0);
    EXPECT_EQ(FIND_ANGLE(*data, 0), 0);
    EXPECT_EQ(FIND_ANGLE(*data, 1), 2);    // 16 tan 2 = 0.56 rounds to 1
    EXPECT_EQ(FIND_ANGLE(*data, 16), 46);  // 16 tan 45 = 16 lies between 44 and 46
    EXPECT_EQ(FIND_ANGLE(*data, 91), 80);  // 16 tan 80 = 90.7 rounds to 91
    EXPECT_EQ(FIND_ANGLE(*data, 92), 90);  // past it only the last key is left
    EXPECT_EQ(FIND_ANGLE(*data, 32000), 90);
    EXPECT_EQ(FIND_ANGLE(*data, 32767), 90);  // the last entry, even past its key
}

TEST_F(Tables, SiloColumnIsLevelWhateverItsPixels) {
    put_column(*land, 40, 0, 1000, {0x80, 0x00, 0x00, 0x01});
    EXPECT_EQ(slope_height(*land, 40), 3);
    land->set_gun_table(40, common::SILO_COLUMN);
    EXPECT_EQ(slope_height(*land, 40), 0);
    EXPECT_EQ(slope_angle(*data, *land, 40), 0);
}

TEST_F(Tables, ColumnOfOneRowOrNoneIsLevel) {
    put_column(*land, 3, 0, 500, {0xFF});
    EXPECT_EQ(slope_height(*land, 3), 0);
    put_column(*land, 4, 20, 500, {});
    EXPECT_EQ(slope_height(*land, 4), 0);
    EXPECT_EQ(slope_angle(*data, *land, 3), 0);
}

TEST_F(Tables, SlopeTakesTheSteeperOfTheTwoReadings) {
    struct Case {
        std::vector<uint8_t> rows;
        int16_t d;
        uint16_t angle;
    };
    for (const Case& c : {
             // falling to the right by 2 rows: 16 tan a >= 4 first at 14 degrees
             Case{{0xC0, 0x3C, 0x03}, 2, 14},
             // rising to the right by 3 rows
             Case{{0x03, 0x0C, 0x30, 0xC0}, -3, 360 - 20},
             // a level line two rows thick reads 1 from the top and -1 from the bottom:
             // the first reading wins a tie
             Case{{0xFF, 0xFF}, 1, 6},
             // a wall on the left that goes down 5 rows beside a right edge of one row:
             // the bottom reading (-5 up to the right) is the steeper
             Case{{0x81, 0x80, 0x80, 0x80, 0x80, 0x80}, -5, 360 - 32},
         }) {
        put_column(*land, 7, 100, 2000, c.rows);
        EXPECT_EQ(slope_height(*land, 7), c.d) << "rows " << c.rows.size();
        EXPECT_EQ(slope_angle(*data, *land, 7), c.angle) << "rows " << c.rows.size();
    }
}

TEST_F(Tables, MotionAngleBySigns) {
    struct Case {
        int16_t h, v, theta;
    };
    for (const Case c : {
             Case{0, 5000, 90},    // straight down: q is 1, the key is |v|
             Case{0, -5000, 270},  // straight up
             Case{1600, 100, 2},   // q = 100, key 1: the first key past 0
             Case{1600, 0, 0},     // right
             Case{1600, -1, 0},    // up and right with alpha 0: 0, never 360
             Case{1600, -1600, 360 - 46}, Case{-1600, 0, 180},  // left
             Case{-1600, 1600, 180 - 46}, Case{-1600, -1600, 180 + 46},
             Case{15, 300, 90},  // |h| / 16 = 0 counts as 1
         }) {
        EXPECT_EQ(motion_angle(*data, c.h, c.v), c.theta) << c.h << ", " << c.v;
    }
}

TEST(ReboundAngle, MirrorsTheMotionInTheGroundLine) {
    EXPECT_EQ(rebound_angle(0, 90), 270);             // straight down on level ground
    EXPECT_EQ(rebound_angle(0, 180 - 30), 180 + 30);  // falling left bounces up-left
    EXPECT_EQ(rebound_angle(0, 30), 330);             // falling right bounces up-right
    EXPECT_EQ(rebound_angle(45, 90), 0);              // a 45 degree slope turns a fall right
    EXPECT_EQ(rebound_angle(315, 90), 180);           // and its mirror turns it left
    EXPECT_EQ(rebound_angle(10, 270), 110);           // 2 x 10 - 270, modulo 360
}

TEST(DigSector, ReverseOfTheMotionFirstThenClockwise) {
    EXPECT_EQ(dig_sector(90, 0), 9);    // falling: first try straight up
    EXPECT_EQ(dig_sector(90, 30), 10);  // then 30 degrees clockwise on the screen
    EXPECT_EQ(dig_sector(90, 330), 8);  // the twelfth direction
    EXPECT_EQ(dig_sector(0, 0), 6);     // moving right: try left first
    EXPECT_EQ(dig_sector(14, 0), 6);    // a sector spans s x 30 - 15 to s x 30 + 14
    EXPECT_EQ(dig_sector(15, 0), 7);
    EXPECT_EQ(dig_sector(165, 0), 0);    // 360 wraps to 0
    EXPECT_EQ(dig_sector(359, 330), 5);  // 884 is brought back within the twelve sectors
}

TEST_F(Tables, ReboundVelocityQuadrants) {
    struct Case {
        int16_t rho;
        int16_t h, v;
        uint8_t h_flag, v_flag;
    };
    for (const Case c : {
             Case{270, 0, -1000, SIGN_PLUS, SIGN_MINUS},     // straight up
             Case{0, 1000, 0, SIGN_PLUS, SIGN_PLUS},         // right
             Case{90, 0, 1000, SIGN_MINUS, SIGN_PLUS},       // down: quadrant two from 90
             Case{180, -1000, 0, SIGN_MINUS, SIGN_MINUS},    // left
             Case{210, -866, -498, SIGN_MINUS, SIGN_MINUS},  // up and left, a = 30
             Case{300, 498, -866, SIGN_PLUS, SIGN_MINUS},    // a = 60
             Case{120, -498, 866, SIGN_MINUS, SIGN_PLUS},
             Case{31, 847, 498, SIGN_PLUS, SIGN_PLUS},  // odd angles use entry a / 2
         }) {
        const Rebound r = rebound_velocity(*data, c.rho, 1000);
        EXPECT_EQ(r.hspeed, c.h) << "rho " << c.rho;
        EXPECT_EQ(r.vspeed, c.v) << "rho " << c.rho;
        EXPECT_EQ(r.h_flag, c.h_flag) << "rho " << c.rho;
        EXPECT_EQ(r.v_flag, c.v_flag) << "rho " << c.rho;
    }
}

TEST_F(Tables, ReboundComponentOf32768OrMoreBecomes32000) {
    test_support::put_byte(*data, Item::SINE, 45, 255);
    EXPECT_EQ(rebound_velocity(*data, 270, 40000).vspeed, -32000);
    EXPECT_EQ(rebound_velocity(*data, 270, 32767).vspeed, -32767);
}

TEST(GetSqr, EachBandOfTheSumPicksItsWord) {
    auto data = std::make_unique<GameData>();
    crash_test::fill_marked_roots(*data);
    struct Case {
        int16_t h, v;
        uint16_t word;
    };
    for (const Case c : {
             Case{0, 0, 1000},            // at rest: SQR_AX[0]
             Case{70, 70, 1001},          // 9800
             Case{255, 0, 1013},          // 65025, the last of the low word's bands
             Case{256, 0, 2000},          // H = 1
             Case{0, -1811, 2010},        // H = 50
             Case{1829, 0, 2012},         // H = 51: 11 + 51 / 50
             Case{5724, 0, 2020},         // H = 499
             Case{5725, 0, 2023},         // H = 500
             Case{18100, 0, 2031},        // H = 4998: 22 + 9
             Case{18105, 0, 2034},        // H = 5001: 33 + 1
             Case{-32768, -32768, 2039},  // the largest sum, H = 32768
         }) {
        EXPECT_EQ(GET_SQR(*data, c.h, c.v), c.word) << c.h << ", " << c.v;
    }
}

TEST(DebrisSpeed, HeldAtTheSpeedLimitInsteadOfWrapping) {
    EXPECT_EQ(debris_speed(30000, 2000), 32000);
    EXPECT_EQ(debris_speed(30000, 5000), 32000);
    EXPECT_EQ(debris_speed(-30000, -5000), -32000);
    EXPECT_EQ(debris_speed(-30000, 5000), -25000);
    EXPECT_EQ(debris_speed(100, -300), -200);
}

}  // namespace
