// Small, readable stand-ins for the game data tables and landscape columns that the crash
// routines read, so that each test shows the numbers it depends on.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/landscape.h"
#include "game/gamedata.h"
#include "tests/support/fresh_game.h"
#include "tests/support/landscape_builder.h"

namespace crash_test {

using test_support::put_byte;
using test_support::put_word;

// TANGENT: 16 x tan(a) for a = 0, 2, ..., 80, then 32000 for 90.
inline void fill_tangent(game::GameData& data) {
    for (int i = 0; i < 41; ++i) {
        const double a = 2.0 * i;
        const auto key = static_cast<uint16_t>(std::lround(16.0 * std::tan(a * M_PI / 180.0)));
        put_word(data, game::Item::TANGENT, 4 * i, key);
        put_word(data, game::Item::TANGENT, 4 * i + 2, static_cast<uint16_t>(a));
    }
    put_word(data, game::Item::TANGENT, 4 * 41, 32000);
    put_word(data, game::Item::TANGENT, 4 * 41 + 2, 90);
}

// SINE: entry i is 255 x sin(2i degrees).
inline void fill_sine(game::GameData& data) {
    for (int i = 0; i < 46; ++i) {
        put_byte(data, game::Item::SINE, i,
                 static_cast<uint8_t>(std::lround(255.0 * std::sin(2.0 * i * M_PI / 180.0))));
    }
}

// DIG_OUT: entry s a two-pixel step towards s x 30 degrees.
inline void fill_dig_out(game::GameData& data) {
    for (int s = 0; s < 12; ++s) {
        const double a = s * 30.0 * M_PI / 180.0;
        put_byte(data, game::Item::DIG_OUT, 2 * s,
                 static_cast<uint8_t>(static_cast<int8_t>(std::lround(2.0 * std::cos(a)))));
        put_byte(data, game::Item::DIG_OUT, 2 * s + 1,
                 static_cast<uint8_t>(static_cast<int8_t>(std::lround(2.0 * std::sin(a)))));
    }
}

// SQR_AX and SQR_DX: each word tells its own table and index (1000 + i, 2000 + j).
inline void fill_marked_roots(game::GameData& data) {
    for (int i = 0; i < 14; ++i) put_word(data, game::Item::SQR_AX, 2 * i, 1000 + i);
    for (int j = 0; j < 40; ++j) put_word(data, game::Item::SQR_DX, 2 * j, 2000 + j);
}

// SQR_AX and SQR_DX as the game would hold them: the root of each band's middle.
inline void fill_roots(game::GameData& data) {
    for (int i = 0; i < 14; ++i) {
        put_word(data, game::Item::SQR_AX, 2 * i,
                 static_cast<uint16_t>(std::lround(std::sqrt(i * 5000.0 + 2500.0))));
    }
    const auto root_of_high = [](double high) {
        return static_cast<uint16_t>(std::lround(std::sqrt(high * 65536.0)));
    };
    for (int j = 0; j <= 10; ++j)
        put_word(data, game::Item::SQR_DX, 2 * j, root_of_high(j * 5 + 2.5));
    for (int j = 12; j <= 20; ++j) {
        put_word(data, game::Item::SQR_DX, 2 * j, root_of_high((j - 11) * 50 + 25));
    }
    for (int j = 23; j <= 31; ++j) {
        put_word(data, game::Item::SQR_DX, 2 * j, root_of_high((j - 22) * 500 + 250));
    }
    for (int j = 34; j <= 39; ++j) {
        put_word(data, game::Item::SQR_DX, 2 * j, root_of_high((j - 33) * 5000 + 2500));
    }
}

using test_support::put_column;

}  // namespace crash_test
