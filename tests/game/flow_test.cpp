#include "run_fixture.h"

namespace game_test {
namespace {

using game::Item;

struct Setup : GameTest {};

TEST_F(Setup, CountsGunsAndSilosOncePerPairAndFindsTheHighestPoint) {
    LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y, {30, 90}, {50, 60, 158});
    g->landscape.set_top(120, 15000);  // a peak
    g->DIFFICULTY_SELECTOR.current_index = 0;
    g->THRUST_SELECTOR.current_index = 1;
    g->game_setup();
    EXPECT_EQ(g->flow.TOTAL_MISSILES, 2);
    EXPECT_EQ(g->flow.MISSILES, 2);
    EXPECT_EQ(g->flow.TOTAL_GUNS, 3) << "the gun in the last columns but one counts too";
    EXPECT_EQ(g->stars.HIGHEST_POINT, 15000);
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
    EXPECT_EQ(g->frame.SLOW_COUNTER, 77);
    EXPECT_EQ(vga().peek(0), 0) << "a fresh screen";
    EXPECT_EQ(lit_pixels(), 640) << "the ground, and nothing else yet";
}

// The thrust cut shows its message on the page; a silo keeps the victory message away.
TEST(ThrustCut, SpaceCutsTheThrustAndShowsTheMessageUntilSpaceAgain) {
    GameRun run;
    run.with_gamedata();
    run.save_flat(0, 648, GROUND_Y, {100});
    game::GameData data;
    ASSERT_TRUE(data.load(platform::DataDir(run.dir())));
    EXPECT_EQ(run.play("key <Enter>\nwait 30\nkey <Space>\nwait 8\n"), 3);
    EXPECT_EQ(run.state("TOTAL_MISSILES"), 1);
    EXPECT_EQ(run.state("CUT_THRUST"), 1);
    EXPECT_EQ(run.state("THRUST_OFFSET"), game::GameData::offset(Item::LOW_THRUST_TABLE));
    for (int i = 0; i < 108; ++i) {
        const uint8_t want = data.byte(Item::THRUST_MESSAGE, static_cast<uint32_t>(i));
        for (int bit = 0; bit < 8; ++bit) {
            ASSERT_EQ(run.lit(8 * (34 + i % 12) + bit, i / 12), ((want << bit) & 0x80) != 0) << i;
        }
    }
    EXPECT_EQ(run.play("key <Enter>\nwait 30\nkey <Space>\nwait 8\nkey <Space>\nwait 8\n"), 3);
    EXPECT_EQ(run.state("CUT_THRUST"), -1);
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), 0);
    for (int i = 0; i < 108; ++i) ASSERT_FALSE(run.lit(8 * (34 + i % 12), i / 12)) << i;
}

}  // namespace
}  // namespace game_test
