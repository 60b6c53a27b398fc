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

namespace game_test {

constexpr uint16_t GROUND_Y = 16000;
constexpr uint16_t WORLD_MAX_OFF = 640;  // last column 160

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the records of a landscape one column after another, as the editor lays them.
class LandscapeBuilder {
  public:
    explicit LandscapeBuilder(common::Landscape& land) : land_(land) {}

    void column(int c, uint16_t top, const std::vector<uint8_t>& rows) {
        land_.set_first_landscape_table(c, static_cast<uint16_t>(next_));
        land_.set_record_top(next_, top);
        land_.set_record_row_count(next_, static_cast<uint16_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            land_.set_main_landscape_table(next_ + 4 + static_cast<int>(i), rows[i]);
        }
        next_ += 4 + static_cast<int>(rows.size());
    }

    // A flat landscape: every column one full row at the ground, last column L; a silo
    // stands in the columns `silos` and a gun in the columns `guns` (each with its pair).
    void flat(uint16_t max_off, uint16_t ground, const std::vector<int>& silos = {},
              const std::vector<int>& guns = {}) {
        land_.set_max_off(max_off);
        const auto text = land_.DESCRIPTION();
        text[0] = 76;
        text[1] = 0;
        for (int i = 0; i < 76; ++i) land_.set_description_char(i, ' ');
        const auto in = [](const std::vector<int>& list, int c) {
            return std::find(list.begin(), list.end(), c) != list.end();
        };
        for (int c = 0; c <= land_.last_column(); ++c) {
            if (in(silos, c) || in(guns, c)) {
                const bool silo = in(silos, c);
                const std::span<const uint8_t> shape =
                    silo ? std::span<const uint8_t>(common::MISSILE)
                         : std::span<const uint8_t>(common::GUN);
                const int rows = silo ? common::SILO_ROWS : common::GUN_ROWS;
                const auto top = static_cast<uint16_t>(silo ? ground : ground - 18);
                for (int half = 0; half < 2; ++half) {
                    column(c + half, top,
                           std::vector<uint8_t>(shape.begin() + half * rows,
                                                shape.begin() + (half + 1) * rows));
                    land_.set_gun_table(c + half, silo ? common::SILO_COLUMN : common::GUN_COLUMN);
                    land_.set_last_y_byte(c + half,
                                          silo ? common::SILO_LAST_Y : common::GUN_LAST_Y);
                }
                column(c + 2, ground, {0x80});
                c += 2;
                continue;
            }
            column(c, ground, {0xFF});
        }
    }

  private:
    common::Landscape& land_;
    int next_ = 0;
};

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
