// The last stand: the silos are emptied, the siren starts, the missiles near the last
// crash rise and are pushed upwards harder every second frame.
#include "crash_fixture.h"

namespace {

using namespace game;
using crash_test::CrashGame;

// Starts each test with no silos, no sound and a crash at column 30, so a test adds its own silos
// and then sets TOTAL_BALLISTICS before it launches.
struct Missiles : CrashGame {
    test_support::LandscapeBuilder silo_records{g->landscape, 2000};

    void SetUp() override {
        CrashGame::SetUp();
        // The 74 bytes are two columns of 37 rows. Each differs from the others and from the 0x99
        // of an armed silo, so a row shows which byte was copied into it.
        for (int i = 0; i < 74; ++i) {
            put_byte(Item::EMPTY_SILO, i, static_cast<uint8_t>(0x40 + i));
        }
        g->flow.MISSILES = 0;
        g->flight.CRASH_X = 8 * 30;  // reach: columns 0 to 130
        g->tune.SOUND_DATA = 0;
    }

    // An armed silo whose left column is x: two records of 37 rows, tops at 900 + x.
    void put_silo(int x) {
        // The top depends on x, so a missile's starting row tells which silo it came from.
        for (const int c : {x, x + 1}) {
            silo_records.column(c, static_cast<uint16_t>(900 + x), std::vector<uint8_t>(37, 0x99));
            g->landscape.set_gun_table(c, common::SILO_COLUMN);
        }
        // Counted once per silo, not once per column.
        ++g->flow.MISSILES;
    }

    // TOTAL_BALLISTICS is a byte offset just past the last record in use, so its distance from
    // MISSILE_RECORDS, divided by the record size, is the number of missiles.
    int launched() const {
        return (g->projectiles.TOTAL_BALLISTICS - MISSILE_RECORDS) / RECORD_BYTES;
    }
};

TEST_F(Missiles, TwentySilosInReachLaunchTheFourteenLeftmost) {
    // Columns 40 to 79 all lie within reach, so only the number of missile records limits the
    // launch.
    for (int x = 40; x < 80; x += 2) put_silo(x);
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->LAUNCH_MISSILES();

    EXPECT_EQ(launched(), 14);
    for (int i = 0; i < 14; ++i) {
        const auto o = static_cast<uint16_t>(MISSILE_RECORDS + i * RECORD_BYTES);
        const int x = 40 + 2 * i;
        EXPECT_EQ(g->projectiles.BALLISTIC.flags(o), HARMLESS_RECORD) << i;
        // Four pixels into the left column and three rows below its top: the silo at 40 launches
        // from (324, 943).
        EXPECT_EQ(field(o, B_X_POS), 8 * x + 4) << i;
        EXPECT_EQ(field(o, B_NEW_X_POS), 8 * x + 4) << i;
        EXPECT_EQ(field(o, B_Y_POS), 900 + x + 3) << i;
        EXPECT_EQ(field(o, B_NEW_Y_POS), 900 + x + 3) << i;
        EXPECT_EQ(field(o, B_SHAPE), MISSILE_SHAPE) << i;
        EXPECT_EQ(field(o, B_OLD_SHAPE), MISSILE_SHAPE) << i;
        EXPECT_EQ(field(o, B_HSPEED), 0) << i;
        // The first thrust, in the launch frame: 4 x (GRAVITY + 1), SLOW_COUNTER odd.
        EXPECT_EQ(field(o, B_VSPEED), -32) << i;
    }
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(UNUSED_RECORD), 0);
    // Every silo, launched or not, shows empty; its markers stay.
    for (const int x : {40, 78}) {
        EXPECT_EQ(g->landscape.row(x, 0), 0x40);
        EXPECT_EQ(g->landscape.row(x, 36), 0x40 + 36);
        // The picture is stored column by column, so byte 37 is the top row of the right column.
        EXPECT_EQ(g->landscape.row(x + 1, 0), 0x40 + 37);
        EXPECT_EQ(g->landscape.row(x + 1, 36), 0x40 + 73);
        EXPECT_EQ(g->landscape.GUN_TABLE(x), common::SILO_COLUMN);
    }
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::SIREN_SOUND));
    EXPECT_EQ(g->missiles.MISSILE_STATUS, 1);
}

TEST_F(Missiles, SiloOutOfReachIsEmptiedButSilent) {
    put_silo(132);  // one column past k + 100
    put_silo(20);
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->LAUNCH_MISSILES();
    EXPECT_EQ(launched(), 1);
    EXPECT_EQ(field(MISSILE_RECORDS, B_X_POS), 8 * 20 + 4);
    EXPECT_EQ(g->landscape.row(132, 5), 0x40 + 5);
    EXPECT_EQ(g->landscape.row(133, 5), 0x40 + 37 + 5);
}

TEST_F(Missiles, ReachIsCutAtTheWorldsEdges) {
    g->flight.CRASH_X = 8 * 170;  // reach 70 to 180, the last column
    put_silo(70);
    put_silo(179);
    // Were 68 in reach, it would take the first record, since records are filled from left to
    // right.
    put_silo(68);
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->LAUNCH_MISSILES();
    EXPECT_EQ(launched(), 2);
    EXPECT_EQ(field(MISSILE_RECORDS, B_X_POS), 8 * 70 + 4);
    EXPECT_EQ(field(MISSILE_RECORDS + RECORD_BYTES, B_X_POS), 8 * 179 + 4);
}

TEST_F(Missiles, NothingLaunchesOrSoundsWhenEverySiloIsDestroyed) {
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->LAUNCH_MISSILES();
    EXPECT_EQ(launched(), 0);
    EXPECT_EQ(g->tune.SOUND_DATA, 0);
    // The status advances even with nothing to launch, so later calls do not try again.
    EXPECT_EQ(g->missiles.MISSILE_STATUS, 1);
}

TEST_F(Missiles, LaunchHappensOnceThenOnlyThrusts) {
    put_silo(40);
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    g->LAUNCH_MISSILES();
    put_silo(50);  // would launch if the launch ran again
    // An even counter raises MISSILE_STATUS from 1 to 2 before the thrust is worked out, so this
    // call already adds 4 x 9 = 36, giving -68.
    g->frame.SLOW_COUNTER = 2;
    g->LAUNCH_MISSILES();
    EXPECT_EQ(launched(), 1);
    EXPECT_EQ(g->missiles.MISSILE_STATUS, 2);
    EXPECT_EQ(field(MISSILE_RECORDS, B_VSPEED), -32 - 4 * (7 + 2));
    g->frame.SLOW_COUNTER = 3;  // odd: MISSILE_STATUS stays
    g->LAUNCH_MISSILES();
    EXPECT_EQ(g->missiles.MISSILE_STATUS, 2);
    EXPECT_EQ(field(MISSILE_RECORDS, B_VSPEED), -32 - 8 * (7 + 2));
}

TEST_F(Missiles, UpwardSpeedNeverPasses30000) {
    // With GRAVITY 7 the thrust is 80,028. Cut to 16 bits it would be 14,492, and the missile
    // starting at 5000 would end at -9,492, short of the limit.
    g->missiles.MISSILE_STATUS = 20000;  // a very long wait: 4 x (GRAVITY + 20000) is past 16 bits
    g->projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS + 3 * RECORD_BYTES;
    const int16_t speeds[] = {-29990, -30000, 5000};
    for (int i = 0; i < 3; ++i) {
        const auto o = static_cast<uint16_t>(MISSILE_RECORDS + i * RECORD_BYTES);
        // The records must be marked live, because the thrust stops at a free one.
        g->projectiles.BALLISTIC.set_flags(o, HARMLESS_RECORD);
        g->projectiles.BALLISTIC.set(o, B_VSPEED, speeds[i]);
    }
    g->MAINTAIN_MISSILES();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field(static_cast<uint16_t>(MISSILE_RECORDS + i * RECORD_BYTES), B_VSPEED),
                  -30000);
    }
}

TEST_F(Missiles, ThrustStopsAtTheFirstFreedRecord) {
    g->missiles.MISSILE_STATUS = 1;
    // Odd, so the status stays 1 and the thrust is 4 x (7 + 1) = 32.
    g->frame.SLOW_COUNTER = 1;
    for (int i = 0; i < 3; ++i) {
        g->projectiles.BALLISTIC.set_flags(
            static_cast<uint16_t>(MISSILE_RECORDS + i * RECORD_BYTES),
            i == 1 ? 0 : HARMLESS_RECORD);
    }
    g->MAINTAIN_MISSILES();
    EXPECT_EQ(field(MISSILE_RECORDS, B_VSPEED), -32);
    // The third record is live but gets no thrust: a free record ends the pass and is not skipped
    // over.
    EXPECT_EQ(field(MISSILE_RECORDS + 2 * RECORD_BYTES, B_VSPEED), 0);
}

}  // namespace
