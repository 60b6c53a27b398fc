// The spark shower: how many sparks, in which records, and at which speeds.
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

struct Sparks : Weapons {
    void SetUp() override {
        Weapons::SetUp();
        g->random.RANDOM1 = 0;
        g->sparks.SPARK_X_POS = 300;
        g->sparks.SPARK_Y_POS = 900;
        g->flight.HSPEED = 100;
        g->flight.VSPEED = -500;
        g->sparks.SPEED = 640;  // 640 / 32 = 20 per step of the factor
        g->sparks.TOTAL_SPARKS = 16;
    }
    int sparks() const {
        int n = 0;
        for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
            n += g->projectiles.BALLISTIC.active(o);
        }
        return n;
    }
};

TEST_F(Sparks, EachSparkTakesOneRotationOfItsPoolByte) {
    g->random.RANDOMNESS = {0x02, 0x21, 0x00, 0x00};
    g->SPARK_SHOWER();
    const auto& t = g->projectiles.BALLISTIC;
    const uint16_t first = SPARK_RECORDS;
    EXPECT_EQ(t.flags(first), HARMLESS_RECORD);
    EXPECT_EQ(t.get(first, B_X_POS), 300);
    EXPECT_EQ(t.get(first, B_NEW_X_POS), 300);
    EXPECT_EQ(t.get(first, B_Y_POS), 900);
    EXPECT_EQ(t.get(first, B_NEW_Y_POS), 900);
    EXPECT_EQ(t.shape(first, B_SHAPE), SPARK_SHAPE);
    EXPECT_EQ(t.shape(first, B_OLD_SHAPE), SPARK_SHAPE);
    // 0x02 rotated is 0x01: an odd horizontal factor 1, so 20 to the left; vertical 0.
    EXPECT_EQ(t.get(first, B_HSPEED), 100 - 20);
    EXPECT_EQ(t.get(first, B_VSPEED), -500);
    // 0x01 rotated is 0x80: horizontal 0; vertical factor 8, even, so 160 downwards.
    EXPECT_EQ(t.get(first + 17, B_HSPEED), 100);
    EXPECT_EQ(t.get(first + 17, B_VSPEED), -500 + 160);
    // The fifth spark starts on the second byte: 0x21 rotated is 0x90, factor 9 upwards.
    EXPECT_EQ(t.get(first + 4 * 17, B_HSPEED), 100);
    EXPECT_EQ(t.get(first + 4 * 17, B_VSPEED), -500 - 180);
    EXPECT_EQ(g->collision.COUNTER, 16);
    EXPECT_EQ(g->sparks.MOD_HSPEED, 100);  // the last spark's, whose byte is 0
}

TEST_F(Sparks, ThePoolIsStirredByRandom1First) {
    g->random.RANDOM1 = 0x10;
    g->random.RANDOMNESS = {0xF2, 0x00, 0x00, 0x00};
    g->sparks.TOTAL_SPARKS = 1;
    g->SPARK_SHOWER();
    EXPECT_EQ(g->random.RANDOMNESS[0], 0x02);
    EXPECT_EQ(g->random.RANDOMNESS[3], 0x10);
    EXPECT_EQ(g->random.RANDOM, 0x01);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK_RECORDS, B_HSPEED), 80);
}

TEST_F(Sparks, FreeRecordsAreFilledInOrderUpToTheCount) {
    put_record(SPARK_RECORDS, HARMLESS_RECORD, 1, 1, SPARK_SHAPE);
    g->projectiles.BALLISTIC.set_flags(SPARK_RECORDS + 17,
                                       B_DRAWN | B_LIVE);  // free: B_ACTIVE clear
    g->sparks.TOTAL_SPARKS = 3;
    g->SPARK_SHOWER();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK_RECORDS, B_X_POS), 1);  // left alone
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS + 17), HARMLESS_RECORD);
    EXPECT_EQ(sparks(), 4);
}

TEST_F(Sparks, NeverMoreThanSixteen) {
    g->sparks.TOTAL_SPARKS = 40;
    g->SPARK_SHOWER();
    EXPECT_EQ(sparks(), 16);
}

TEST_F(Sparks, AFullRangeTakesNoSparksButStillStirs) {
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
        put_record(o, HARMLESS_RECORD, 5, 5, SPARK_SHAPE);
    }
    g->random.RANDOM1 = 1;
    g->random.RANDOMNESS = {0, 0, 0, 0};
    g->SPARK_SHOWER();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK_RECORDS, B_X_POS), 5);
    EXPECT_EQ(g->random.RANDOMNESS[2], 1);
    EXPECT_EQ(g->collision.COUNTER, 0);
    // Records from 1020 on belong to the wreck, never to sparks.
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(THRUSTER_RECORDS), 0);
}

TEST_F(Sparks, TheShowerStopsAtTheEndOfItsRange) {
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS - 3 * 17; o += RECORD_BYTES) {
        put_record(o, HARMLESS_RECORD, 5, 5, SPARK_SHAPE);
    }
    g->SPARK_SHOWER();
    EXPECT_EQ(g->collision.COUNTER, 3);
    EXPECT_EQ(sparks(), 40);
}

TEST_F(Sparks, ASmallSpreadGivesEverySparkTheBaseVelocity) {
    g->sparks.SPEED = 31;
    g->random.RANDOMNESS = {0xFF, 0xAB, 0x5C, 0x37};
    g->SPARK_SHOWER();
    for (uint16_t o = SPARK_RECORDS; o < SPARK_RECORDS + 16 * 17; o += RECORD_BYTES) {
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_HSPEED), 100);
        EXPECT_EQ(g->projectiles.BALLISTIC.get(o, B_VSPEED), -500);
    }
}

TEST_F(Sparks, TheFastestSparksStopAtTheSpeedLimit) {
    g->flight.HSPEED = -32000;
    g->flight.VSPEED = 32000;
    g->sparks.SPEED = 32000;                          // shares of up to 15 000
    g->random.RANDOMNESS = {0x03, 0x00, 0x00, 0x00};  // rotated 0x81: 1 to the left, 8 downwards
    g->sparks.TOTAL_SPARKS = 1;
    g->SPARK_SHOWER();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK_RECORDS, B_HSPEED), -32000);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(SPARK_RECORDS, B_VSPEED), 32000);
}

}  // namespace
}  // namespace weapons_test
