// Bombs: where a bomb starts, how fast, which record it takes and which tune it starts.
#include <vector>

#include "game_fixture.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// Checks DROP_BOMB first by direct calls, then through the frame loop with the bomb key held. A
// drop takes the first free bomb record, starts it below the module with the module's speed plus a
// downward push, notes the drop point in LIMIT, sets the pause in NO_BOMB and may start the bomb
// tune. From there the bomb belongs to the projectile passes, which move it, draw it and end it.
constexpr uint16_t BOMB = BOMB_RECORDS;

struct Bombs : Weapons {
    // Puts the module at world position 1000 + 300 = 1300, 15000 + 100 = 15100, the origin for the
    // bomb positions checked below.
    void SetUp() override {
        Weapons::SetUp();
        g->flight.X_POS = 300;
        g->flight.Y_POS = 100;
        g->view.X_OFFSET = 1000;
        g->view.Y_OFFSET = 15000;
    }
};

// The bomb starts 8 pixels right of and 23 below the module's corner: 1308, 15123. It keeps the
// sideways speed, and the push adds 2700 downwards.
TEST_F(Bombs, ABombLeavesFromUnderTheModuleWithAPush) {
    g->flight.HSPEED = -77;
    g->flight.VSPEED = 0;
    g->DROP_BOMB();
    const auto& t = g->projectiles.BALLISTIC;
    EXPECT_EQ(t.flags(BOMB), LIVE_RECORD);
    EXPECT_EQ(t.get(BOMB, B_X_POS), 1308);
    EXPECT_EQ(t.get(BOMB, B_Y_POS), 15123);
    EXPECT_EQ(g->projectiles.LIMIT.get(BOMB, LIMIT_DROP_X), 1308);
    EXPECT_EQ(g->projectiles.LIMIT.get(BOMB, LIMIT_DROP_Y), 15123);
    EXPECT_EQ(t.get(BOMB, B_HSPEED), -77);
    EXPECT_EQ(t.get(BOMB, B_VSPEED), 2700);
    EXPECT_EQ(t.shape(BOMB, B_SHAPE), BOMB_SHAPE);
    EXPECT_EQ(t.shape(BOMB, B_OLD_SHAPE), BOMB_SHAPE);
    EXPECT_EQ(g->frame.NO_BOMB, BOMB_PAUSE);
    EXPECT_EQ(g->tune.SOUND_DATA, GameData::offset(Item::BOMB_SOUND));
}

// 30067 + 2700 is 32767, the largest 16-bit value, and is kept. One more would overflow, so the
// bomb gets 32000 instead.
TEST_F(Bombs, APushPastSixteenBitsLeavesAtTheSpeedLimit) {
    struct Case {
        int16_t module, bomb;
    };
    for (const Case c :
         {Case{30067, 32767}, Case{30068, 32000}, Case{32000, 32000}, Case{-32000, -29300}}) {
        // Frees the record again, so that each case's bomb lands in the one that is read below.
        g->projectiles.BALLISTIC.set_flags(BOMB, 0);
        g->flight.VSPEED = c.module;
        g->DROP_BOMB();
        EXPECT_EQ(g->projectiles.BALLISTIC.get(BOMB, B_VSPEED), c.bomb) << c.module;
    }
}

TEST_F(Bombs, TheFirstFreeBombRecordIsTakenAndNoOther) {
    put_record(BOMB, LIVE_RECORD, 1, 1, BOMB_SHAPE);
    g->DROP_BOMB();
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(BOMB + 17), LIVE_RECORD);
    for (uint16_t o = BOMB; o < SPARK_RECORDS; o += RECORD_BYTES) {
        put_record(o, LIVE_RECORD, 1, 1, BOMB_SHAPE);
    }
    // Cleared so that a pause set by a drop would show; it stays 0 when no record is free.
    g->frame.NO_BOMB = 0;
    g->DROP_BOMB();
    EXPECT_EQ(g->frame.NO_BOMB, 0);  // five in the air: nothing dropped
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(SPARK_RECORDS), 0);
    EXPECT_EQ(g->projectiles.BALLISTIC.flags(0), 0);
}

// The playing position is an offset into the tune data. From the gun tune's start up to the last
// word before the siren it counts as the gun's and is left alone; elsewhere the bomb tune takes
// over.
TEST_F(Bombs, TheGunTuneIsNotCutShort) {
    const uint16_t gun = GameData::offset(Item::GUN_SOUND);
    const uint16_t siren = GameData::offset(Item::SIREN_SOUND);
    const uint16_t bomb = GameData::offset(Item::BOMB_SOUND);
    struct Case {
        uint16_t playing, after;
    };
    for (const Case c :
         {Case{gun, gun}, Case{static_cast<uint16_t>(siren - 2), siren - 2u}, Case{siren, bomb},
          Case{0, bomb}, Case{GameData::offset(Item::LANDED_SOUND), bomb}}) {
        g->projectiles.BALLISTIC.set_flags(BOMB, 0);
        g->tune.SOUND_DATA = c.playing;
        g->DROP_BOMB();
        EXPECT_EQ(g->tune.SOUND_DATA, c.after) << c.playing;
    }
}

// Unlike a gun, a silo survives: its table entry and its picture stay as they were.
TEST_F(Bombs, ABombOnASiloIsSimplyFreed) {
    test_support::LandscapeBuilder b;
    for (int x = 0; x < 50; ++x) b.draw();
    b.silo();
    set_landscape(b.close(200));
    put_record(BOMB, LIVE_RECORD, 8 * 50, GROUND + 3, BOMB_SHAPE);
    g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_X, 8 * 50);
    g->projectiles.LIMIT.set(BOMB, LIMIT_DROP_Y, GROUND);
    g->PROCESS_BALLISTICS();
    EXPECT_FALSE(g->projectiles.BALLISTIC.active(BOMB));
    EXPECT_EQ(g->landscape.GUN_TABLE(50), common::SILO_COLUMN);
    EXPECT_EQ(g->landscape.row(50, 3), common::MISSILE[3]);
}

// The first update adds gravity before moving: 2700 + 7 = 2707, and at 512 to the pixel that is 5
// whole rows, from 123 to 128.
TEST_F(Bombs, AFallingBombMovesWithGravityFromItsFirstFrame) {
    g->view.X_OFFSET = g->view.NEW_X_OFFSET = 0;
    g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = 0;
    g->flight.X_POS = 100;
    g->flight.Y_POS = 100;
    g->DROP_BOMB();
    g->UPDATE_BALLISTICS();
    EXPECT_EQ(g->projectiles.BALLISTIC.get(BOMB, B_VSPEED), 2707);
    EXPECT_EQ(g->projectiles.BALLISTIC.get(BOMB, B_NEW_Y_POS), 123 + 5);
    g->PROCESS_BALLISTICS();
    EXPECT_TRUE(machine.vga().pixel(108, 128));
}

}  // namespace
}  // namespace weapons_test

namespace weapons_test {
namespace {

// The bomb key in the frame loop, on a flat game with the real game data.
using BombKey = game_test::GameTest;

TEST_F(BombKey, HeldFromTheFirstFrameTheFirstBombFallsInTheTenthThenOneEverySecond) {
    start_flat_game();
    machine.set_held(platform::RCTRL);
    std::vector<int> drops;
    int in_air = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        g->run_frame();
        int now = 0;
        for (uint16_t o = BOMB; o < SPARK_RECORDS; o += RECORD_BYTES)
            now += g->projectiles.BALLISTIC.active(o);
        // A drop is seen as a rise in the number of bombs in the air, so one that coincides with
        // another bomb's end would go unnoticed.
        if (now > in_air) drops.push_back(frame);
        in_air = now;
        ASSERT_LE(now, 5);
    }
    // Five records: the sixth bomb waits for one of them to come free.
    ASSERT_GE(drops.size(), 5u);
    EXPECT_EQ(drops[0], 10);
    EXPECT_EQ(drops[1], 12);
    // Two frames apart, the fifth bomb comes in frame 10 + 4 * 2 = 18.
    EXPECT_EQ(drops[4], 18);
}

TEST_F(BombKey, NothingFallsWhileLanded) {
    start_flat_game();
    g->landing.LANDED = 1;
    // No pause is left, so being landed is the only thing that holds the bomb back.
    g->frame.NO_BOMB = 0;
    machine.set_held(platform::RCTRL);
    const uint8_t random1 = g->random.RANDOM1;
    g->run_frame();
    EXPECT_FALSE(g->projectiles.BALLISTIC.active(BOMB));
    // The cast wraps the sum as the byte itself does: from 250 the result is 12, not 268.
    EXPECT_EQ(g->random.RANDOM1, static_cast<uint8_t>(random1 + 7 + 11));  // the key still stirs
}

}  // namespace
}  // namespace weapons_test
