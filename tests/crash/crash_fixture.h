// A fresh game on a headless machine, with just enough data for a crash: the angle and
// root tables, an evenly spread dither table, a solid 24 x 24 module, and a flat world of
// one-row columns with level ground at GROUND_Y.
#pragma once

#include "tables.h"
#include "tests/support/fresh_game.h"

namespace crash_test {

constexpr uint16_t GROUND_Y = 1000;
constexpr uint16_t WORLD_MAX_OFF = 800;  // last column 180

struct CrashGame : test_support::FreshGame {
    void SetUp() override {
        FreshGame::SetUp();
        using game::Item;
        game::GameData& data = g->data;
        fill_tangent(data);
        fill_sine(data);
        fill_dig_out(data);
        fill_roots(data);
        for (int i = 1; i <= 64; ++i) put_byte(Item::SLOW_TABLE, i, static_cast<uint8_t>(i));
        for (int i = 0; i < 72; ++i) put_byte(Item::MODULE, i, 0xFF);
        // The pieces' places in the module: thruster at (4, 16), cargo at (0, 2), every
        // orientation alike; the sections part along (3, -5) in orientation 2.
        for (int k = 0; k < 20; ++k) {
            put_word(Item::THR_COL_CON, 4 * k, 4);
            put_word(Item::THR_COL_CON, 4 * k + 2, 16);
            put_word(Item::CAR_COL_CON, 4 * k, 0);
            put_word(Item::CAR_COL_CON, 4 * k + 2, 2);
        }
        put_word(Item::SEPARATE, 8, 3);
        put_word(Item::SEPARATE, 10, 0xFFFB);

        test_support::LandscapeBuilder(g->landscape).flat(WORLD_MAX_OFF, GROUND_Y);

        g->flow.GRAVITY = 7;
        g->flow.MODULES = 3;
        g->flow.MISSILES = 1;
        g->flow.DEFAULT_THRUST = game::GameData::offset(Item::NORMAL_THRUST_TABLE);
        g->flow.THRUST_OFFSET = game::GameData::offset(Item::LOW_THRUST_TABLE);
        g->frame.CUT_THRUST = 1;
        g->projectiles.BOMBS = game::BOMB_RECORDS;
        g->projectiles.TOTAL_BALLISTICS = game::MODULE_BALLISTICS;
        g->flight.SLOW_MASK = 0x1F8;
        g->flight.FAST_IGNORE_BITS = 9;
        g->random.RANDOM1 = 0x21;
        g->frame.SLOW_COUNTER = 0x35;
        g->stars.STAR_BORDER = -32000;
    }

    // The module's top-left at world (wx, wy), drawn there last frame; the view keeps it
    // at screen row 150 where the world allows.
    void place_module(int16_t wx, int16_t wy) {
        const int16_t screen_y = wy < 150 ? wy : int16_t{150};
        g->view.X_OFFSET = g->view.NEW_X_OFFSET = static_cast<uint16_t>(wx - 320);
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = static_cast<uint16_t>(wy - screen_y);
        g->flight.X_POS = g->flight.NEW_X_POS = 320;
        g->flight.Y_POS = g->flight.NEW_Y_POS = screen_y;
    }

    // Moves the ground of the columns first..last to a new top.
    void raise_ground(int first, int last, uint16_t top) {
        for (int c = first; c <= last; ++c) g->landscape.set_top(c, top);
    }

    // A hit: the crash begins with the next call.
    void hit(int16_t hspeed, int16_t vspeed) {
        g->flight.HSPEED = hspeed;
        g->flight.VSPEED = vspeed;
        g->frame.MODULE_COLLISION_FLAG = 1;
    }

    // One crash frame as the frame loop runs it: the counters step first.
    game::FrameResult crash_frame() {
        g->random.RANDOM1 = static_cast<uint8_t>(g->random.RANDOM1 + 7);
        ++g->frame.SLOW_COUNTER;
        return g->COLLISION();
    }

    int16_t field(uint16_t record, game::BallisticField f) const {
        return g->projectiles.BALLISTIC.get(record, f);
    }
};

}  // namespace crash_test
