// A fresh Game on a headless machine, with the real GAMEDATA and a landscape built in
// the tables by hand: flat ground of one-row columns, plus whatever columns a test sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fresh_game.h"
#include "tests/support/landscape_builder.h"

namespace game_test {

constexpr uint16_t GROUND_Y = 16000;
constexpr uint16_t WORLD_MAX_OFF = 640;  // last column 160

using test_support::LandscapeBuilder;

struct GameTest : test_support::FreshGame {
    void SetUp() override {
        FreshGame::SetUp();
        const std::vector<uint8_t> bytes = test_support::read_bytes(GAMEDATA_FILE);
        ASSERT_EQ(bytes.size(), game::GAMEDATA_SIZE);
        std::copy(bytes.begin(), bytes.end(), g->data.block.begin());
    }

    // The set-up of a game on a flat landscape, gravity 7 and normal thrust, as the menu
    // would leave it, then the first module's RESTART.
    void start_flat_game(uint16_t max_off = WORLD_MAX_OFF, uint16_t ground = GROUND_Y) {
        LandscapeBuilder(g->landscape).flat(max_off, ground);
        g->GRAVITY_SELECTOR.current_index = 0;
        g->game_setup();
        g->RESTART();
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
