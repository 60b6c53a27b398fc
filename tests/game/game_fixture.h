// A fresh Game on a headless machine, with the real GAMEDATA and a landscape built in
// the tables by hand: flat ground of one-row columns, plus whatever columns a test sets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "game/game.h"
#include "tests/support/landscape_builder.h"

namespace game_test {

constexpr uint16_t GROUND_Y = 16000;
constexpr uint16_t WORLD_MAX_OFF = 640;  // last column 160

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using test_support::LandscapeBuilder;

struct GameTest : ::testing::Test {
    platform::Machine machine;
    std::unique_ptr<game::Game> g = std::make_unique<game::Game>(machine);

    void SetUp() override {
        const std::vector<uint8_t> bytes = read_file(GAMEDATA_FILE);
        ASSERT_EQ(bytes.size(), game::GAMEDATA_SIZE);
        std::copy(bytes.begin(), bytes.end(), g->data.block.begin());
        machine.set_mode(platform::VideoMode::Graphics);
    }

    // The set-up of a game on a flat landscape, gravity 7 and normal thrust, as the menu
    // would leave it, then the first module's RESTART.
    void start_flat_game(uint16_t max_off = WORLD_MAX_OFF, uint16_t ground = GROUND_Y) {
        LandscapeBuilder(g->landscape).flat(max_off, ground);
        g->GRAVITY_SELECTOR.current_index = 0;
        g->game_setup();
        g->RESTART();
    }

    platform::Vga& vga() { return machine.vga(); }
    bool pixel(int x, int y) { return vga().pixel(x, y); }
    int lit_pixels() {
        int n = 0;
        for (const uint8_t b : vga().page()) n += __builtin_popcount(b);
        return n;
    }
};

}  // namespace game_test

namespace game_test {

// Puts a 24 x 24 image into MODULE for every orientation: rows of three bytes.
inline void set_module_image(game::GameData& data, const std::array<uint8_t, 72>& image) {
    for (int k = 0; k < 20; ++k) {
        const uint32_t at =
            game::GameData::offset(game::Item::MODULE) + data.word(game::Item::MODOFF, 2 * k);
        for (int i = 0; i < 72; ++i) data.block[at + i] = image[i];
    }
}

inline std::array<uint8_t, 72> solid_image() {
    std::array<uint8_t, 72> image{};
    image.fill(0xFF);
    return image;
}

}  // namespace game_test
