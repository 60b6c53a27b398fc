// A fresh Game on a headless machine showing the graphics page: the one fixture under the
// tests that set the fields a routine reads, call it, and look at the fields and the page.
// Each folder's fixture adds the game data and the landscape it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/game.h"

namespace test_support {

// A byte or a little-endian word of the game data, `at` bytes into an item.
inline void put_byte(game::GameData& data, game::Item item, uint32_t at, uint8_t value) {
    data.block[game::GameData::offset(item) + at] = value;
}
inline void put_word(game::GameData& data, game::Item item, uint32_t at, uint16_t value) {
    const uint32_t off = game::GameData::offset(item) + at;
    data.block[off] = static_cast<uint8_t>(value);
    data.block[off + 1] = static_cast<uint8_t>(value >> 8);
}

struct FreshGame : ::testing::Test {
    platform::Machine machine;
    std::unique_ptr<game::Game> g = std::make_unique<game::Game>(machine);

    void SetUp() override { machine.set_mode(platform::VideoMode::Graphics); }

    void put_byte(game::Item item, uint32_t at, uint8_t value) {
        test_support::put_byte(g->data, item, at, value);
    }
    void put_word(game::Item item, uint32_t at, uint16_t value) {
        test_support::put_word(g->data, item, at, value);
    }

    platform::Vga& vga() { return machine.vga(); }
    bool pixel(int x, int y) { return vga().pixel(x, y); }
    int lit_pixels() const {
        int count = 0;
        for (const uint8_t byte : machine.vga().page()) count += __builtin_popcount(byte);
        return count;
    }
};

}  // namespace test_support
