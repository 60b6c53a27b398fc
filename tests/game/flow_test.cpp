/*
 * Checks what is set once for a game, what is set again for each new module, and the thrust cut as
 * the player sees it. game_setup turns the menu's selectors and the loaded landscape into counts,
 * limits and the first starting place. RESTART then resets the module's own fields, clears the
 * screen and draws the landscape, while the game's counts carry on. The fields are read directly
 * or by name through the state dump; the last test runs the whole program and compares pixels.
 */
#include <map>
#include <sstream>
#include <string>

#include "run_fixture.h"
#include "tests/support/dumps.h"

namespace game_test {
namespace {

using game::Item;

struct Setup : GameTest {};

TEST_F(Setup, CountsGunsAndSilosOncePerPairAndFindsTheHighestPoint) {
    // The first list places silos and the second guns, which is why 2 missiles and 3 guns are
    // expected below.
    LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y, {30, 90}, {50, 60, 158});
    // Rows count downwards, so the smaller number is the higher point.
    g->landscape.set_top(120, 15000);  // a peak
    // The selectors must be set before game_setup, which reads them: difficulty index 0 gives the
    // projectile speed of 75 and thrust index 1 the high table. Gravity is left on its default,
    // 15.
    g->DIFFICULTY_SELECTOR.current_index = 0;
    g->THRUST_SELECTOR.current_index = 1;
    g->game_setup();
    EXPECT_EQ(g->flow.TOTAL_MISSILES, 2);
    EXPECT_EQ(g->flow.MISSILES, 2);
    EXPECT_EQ(g->flow.TOTAL_GUNS, 3) << "the gun in the last columns but one counts too";
    EXPECT_EQ(g->stars.HIGHEST_POINT, 15000);
    // The star borders lie one, two and three screens of 480 rows above the highest point: 14520,
    // 14040 and 13560.
    EXPECT_EQ(g->stars.STAR_BORDER, 15000 - 480);
    EXPECT_EQ(g->stars.UP_STAR_BORDER, 15000 - 960);
    EXPECT_EQ(g->stars.DRAW_STAR_BORDER, 15000 - 960);
    EXPECT_EQ(g->stars.ALL_STAR_BORDER, 15000 - 1440);
    EXPECT_EQ(g->flow.MAX_WORD_OFFSET, 320);
    EXPECT_EQ(g->guns.MAX_PROJECTILE_SPEED, 75);
    EXPECT_EQ(g->guns.MISS_FREQUENCY, 1);
    EXPECT_EQ(g->flow.GRAVITY, 15);
    EXPECT_EQ(g->flow.THRUST_OFFSET, game::GameData::offset(Item::HIGH_THRUST_TABLE));
    EXPECT_EQ(g->flight.SLOW_MASK, 0x1F8);
    EXPECT_EQ(g->flight.FAST_IGNORE_BITS, 9);
    EXPECT_EQ(g->projectiles.BOMBS, 255);
    EXPECT_EQ(g->flow.MODULES, 5);
    EXPECT_EQ(g->flight.CRASH_X, 80);
    // Screen row and view offset are added because only their sum, the world row, is fixed by the
    // starting place.
    EXPECT_EQ(g->flight.NEW_Y_POS + g->view.NEW_Y_OFFSET, GROUND_Y - 200);
}

TEST_F(Setup, RestartResetsTheModuleAndKeepsTheGame) {
    start_flat_game();
    g->flow.MODULES = 2;
    g->flow.MISSILES = 1;
    g->flight.ROTATION = 12;
    g->flight.HSPEED = 500;
    g->frame.NO_BOMB = 0;
    g->frame.MODULE_COLLISION_FLAG = 3;
    g->frame.SLOW_COUNTER = 77;
    g->frame.BLOCK_MESSAGE = game::GameData::offset(Item::RT_ALT_MESSAGE);
    // Dirties the page, so that the zero read back after RESTART proves the screen was cleared.
    vga().page()[0] = 0xFF;
    g->RESTART();
    EXPECT_EQ(g->flight.ROTATION, 0);
    EXPECT_EQ(g->flight.HSPEED, 0);
    EXPECT_EQ(g->frame.NO_BOMB, 10);
    EXPECT_EQ(g->frame.MODULE_COLLISION_FLAG, 0);
    EXPECT_EQ(g->frame.BLOCK_MESSAGE, 0);
    EXPECT_EQ(g->projectiles.TOTAL_BALLISTICS, 1020);
    EXPECT_EQ(g->sweep.IGNORE_SCROLL, 0) << "the landscape has been drawn";
    EXPECT_EQ(g->flow.MODULES, 2);
    EXPECT_EQ(g->flow.MISSILES, 1);
    // The frame counter is not the module's own: it runs on from 77 and does not start again.
    EXPECT_EQ(g->frame.SLOW_COUNTER, 77);
    EXPECT_EQ(vga().peek(0), 0) << "a fresh screen";
    // One lit row of 640 pixels is the flat ground. A module drawn too early would raise the
    // count.
    EXPECT_EQ(lit_pixels(), 640) << "the ground, and nothing else yet";
}

// Every field a new module starts afresh, and every field of the game that it keeps, each
// given a value of its own first: a field missing from RESTART's list, or one reset that
// should last the game, shows here by name.
TEST_F(Setup, RestartSetsExactlyThePerModuleFields) {
    start_flat_game();
    // Values 11 to 28 go to fields that RESTART must reset and the later ones to fields it must
    // keep. None equals its field's reset value, so a field that was skipped cannot pass by
    // chance.
    g->frame.BLOCK_MESSAGE = 11;
    g->frame.DIRECTION = 12;
    g->frame.CYCLE = 13;
    g->frame.FAST_CYCLE = 14;
    g->guns.NEW_MODULE_CYCLES = 15;
    g->landing.MISSILE_COUNTER = 16;
    g->flight.HSPEED = 17;
    g->flight.VSPEED = 18;
    g->flight.ROTATION = 19;
    g->flight.OLDROTATION = 20;
    g->flight.FLTOGNEW = 21;
    g->flight.FLTOGOLD = 22;
    g->frame.NO_BOMB = 23;
    g->frame.MODULE_COLLISION_FLAG = 24;
    g->crash.LCOUNTER = 25;
    g->crash.FAST_DEBRIS = 26;
    g->projectiles.TOTAL_BALLISTICS = 27;
    g->sprite.HIT_GUN_FLAG = 28;
    g->flow.MODULES = 31;
    g->flow.GUNS = 32;
    g->flow.MISSILES = 33;
    g->missiles.MISSILE_STATUS = 34;
    g->landing.MISSILES_WASTED = 35;
    g->frame.NMM_COUNTER = 36;
    g->tune.SOUND_FLAG = 0xFF;
    g->frame.SLOW_COUNTER = 38;
    g->random.RANDOM1 = 39;
    g->landing.landing_on_rubble = true;
    g->RESTART();

    std::ostringstream out;
    g->dump_state(out);
    const auto dump = test_support::StateDump::parse(out.str());
    // The reset values are not all zero: NO_BOMB starts at 10 and TOTAL_BALLISTICS at 1020.
    // SOUND_FLAG was set to 0xFF and is dumped as a signed byte, hence -1.
    const std::map<std::string, long> want{
        {"BLOCK_MESSAGE", 0},
        {"DIRECTION", 0},
        {"CYCLE", 0},
        {"FAST_CYCLE", 0},
        {"NEW_MODULE_CYCLES", 0},
        {"MISSILE_COUNTER", 0},
        {"HSPEED", 0},
        {"VSPEED", 0},
        {"ROTATION", 0},
        {"OLDROTATION", 0},
        {"FLTOGNEW", 0},
        {"FLTOGOLD", 0},
        {"NO_BOMB", 10},
        {"MODULE_COLLISION_FLAG", 0},
        {"LCOUNTER", 0},
        {"FAST_DEBRIS", 0},
        {"TOTAL_BALLISTICS", 1020},
        {"HIT_GUN_FLAG", 0},
        {"MODULES", 31},
        {"GUNS", 32},
        {"MISSILES", 33},
        {"MISSILE_STATUS", 34},
        {"MISSILES_WASTED", 35},
        {"NMM_COUNTER", 36},
        {"SOUND_FLAG", -1},
        {"SLOW_COUNTER", 38},
        {"RANDOM1", 39},
    };
    for (const auto& [name, value] : want) {
        // An ASSERT, because at() on the next line would throw for a name that is not in the dump.
        ASSERT_TRUE(dump.scalars.contains(name)) << name;
        EXPECT_EQ(dump.scalars.at(name), value) << name;
    }
    EXPECT_FALSE(g->landing.landing_on_rubble) << "a new module stands on no rubble";
}

// The thrust cut shows its message on the page; a silo keeps the victory message away.
TEST(ThrustCut, SpaceCutsTheThrustAndShowsTheMessageUntilSpaceAgain) {
    GameRun run;
    run.with_gamedata();
    run.save_flat(0, 648, GROUND_Y, {100});
    game::GameData data;
    ASSERT_TRUE(data.load(platform::DataDir(run.dir())));
    // The keyboard is polled only every fourth frame, so 8 frames leave time for the key to be
    // seen and the message to be drawn.
    EXPECT_EQ(run.play("key <Enter>\nwait 30\nkey <Space>\nwait 8\n"), 3);
    EXPECT_EQ(run.state("TOTAL_MISSILES"), 1);
    EXPECT_EQ(run.state("CUT_THRUST"), 1);
    EXPECT_EQ(run.state("THRUST_OFFSET"), game::GameData::offset(Item::LOW_THRUST_TABLE));
    // The message is 9 rows of 12 bytes, drawn from byte column 34 at the top of the screen. Byte
    // 13 is row 1, byte column 35, which is pixels 280 to 287.
    for (int i = 0; i < 108; ++i) {
        const uint8_t want = data.byte(Item::THRUST_MESSAGE, static_cast<uint32_t>(i));
        for (int bit = 0; bit < 8; ++bit) {
            // The highest bit of a byte is its leftmost pixel, so shifting left by the pixel's
            // number brings its bit under 0x80.
            ASSERT_EQ(run.lit(8 * (34 + i % 12) + bit, i / 12), ((want << bit) & 0x80) != 0) << i;
        }
    }
    EXPECT_EQ(run.play("key <Enter>\nwait 30\nkey <Space>\nwait 8\nkey <Space>\nwait 8\n"), 3);
    // The flag starts at 0, goes to 1 with the first Space and to -1 with the second. After that
    // it alternates in sign, so "not cut" is not the same as zero.
    EXPECT_EQ(run.state("CUT_THRUST"), -1);
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), 0);
    for (int i = 0; i < 108; ++i) ASSERT_FALSE(run.lit(8 * (34 + i % 12), i / 12)) << i;
}

}  // namespace
}  // namespace game_test
