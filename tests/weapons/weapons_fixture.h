// A fresh Game on a headless machine, with small shapes and a landscape built column by
// column, so that each test sets only the numbers it depends on.
#pragma once

#include <memory>

#include "tests/support/fresh_game.h"
#include "tests/support/landscape_builder.h"

namespace weapons_test {

using namespace game;

// World row of the flat ground in the built landscapes.
constexpr int GROUND = common::NEW_LANDSCAPE_TOP;

struct Weapons : test_support::FreshGame {
    void SetUp() override {
        FreshGame::SetUp();
        g->projectiles.BOMBS = BOMB_RECORDS;
        g->projectiles.TOTAL_BALLISTICS = MODULE_BALLISTICS;
        g->flow.GRAVITY = 7;
        g->flight.FAST_IGNORE_BITS = 9;
        g->flight.SLOW_MASK = 0x1F8;
        g->flow.SPEED_CONSTANT = 128;
        // Thresholds above every fraction: records move by whole pixels only.
        for (int i = 0; i <= 64; ++i) put_byte(Item::SLOW_TABLE, i, 64);
        // One-pixel bomb, shell and spark, so terrain hits are exact to the pixel.
        set_shape(BOMB_SHAPE, {0x80});
        set_shape(SHELL_SHAPE, {0x80});
        set_shape(SPARK_SHAPE, {0x80});
        set_landscape(flat());
    }

    void set_shape(uint16_t shape, std::initializer_list<uint8_t> rows) {
        put_byte(Item::BALLISTIC_TABLE, shape, static_cast<uint8_t>(rows.size()));
        put_byte(Item::BALLISTIC_TABLE, shape + 1, 0);
        int k = 0;
        for (const uint8_t row : rows) put_byte(Item::BALLISTIC_TABLE, shape + 2 + k++, row);
    }

    // Flat ground at GROUND, 200 columns.
    static std::unique_ptr<common::Landscape> flat(int last = 200) {
        test_support::LandscapeBuilder b;
        return b.close(last);
    }
    void set_landscape(std::unique_ptr<common::Landscape> tables) { g->landscape = *tables; }

    // A record with both position pairs at (x, y), as a creator after the update pass
    // leaves it.
    void put_record(uint16_t o, uint8_t flags, int16_t x, int16_t y, uint16_t shape, int16_t h = 0,
                    int16_t v = 0) {
        auto& t = g->projectiles.BALLISTIC;
        t.set_flags(o, flags);
        t.set(o, B_X_POS, x);
        t.set(o, B_NEW_X_POS, x);
        t.set(o, B_Y_POS, y);
        t.set(o, B_NEW_Y_POS, y);
        t.set(o, B_HSPEED, h);
        t.set(o, B_VSPEED, v);
        t.set(o, B_OLD_SHAPE, static_cast<int16_t>(shape));
        t.set(o, B_SHAPE, static_cast<int16_t>(shape));
    }

    // The view at world (x, y), last frame's and this frame's alike.
    void set_view(uint16_t x, uint16_t y) {
        g->view.X_OFFSET = g->view.NEW_X_OFFSET = x;
        g->view.Y_OFFSET = g->view.NEW_Y_OFFSET = y;
    }
};

}  // namespace weapons_test
