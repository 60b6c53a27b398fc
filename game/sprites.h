// The working values of the module and flame sprites.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace game {

constexpr int MODULE_PIXELS = 24;  // the sprite is this many pixels wide and high
constexpr int MODULE_ROWS = MODULE_PIXELS;
constexpr int MODULE_LAST_ROW = MODULE_ROWS - 1;
constexpr int MODULE_ROW_BYTES = 3;
constexpr int FLAME_POINTS = 13;      // points per plume
constexpr int FLAME_POINT_BYTES = 4;  // byte step word, pixel step word
constexpr int GROUND_TEST_ROWS = 20;  // DRAWING's ground test looks this far down
constexpr int CLEAR_AREA_MARGIN = 8;  // CLEAR_MODULE_AREA reaches this far round the sprite
constexpr int CLEAR_AREA_SIZE = 40;

struct SpriteState {
    uint16_t BITE = 0;  // screen byte of the sprite's top-left pixel
    uint16_t BIT = 0;   // that pixel's place in the byte
    uint8_t MASK0 = 0;
    uint8_t MASK1 = 0;
    std::array<uint8_t, 3> FLCLEAR{};  // entries 2 and 1: where each plume met a lit pixel
    uint16_t BIGLOOP = 0;
    uint16_t HIT_GUN_FLAG = 0;  // twice the column of a gun under a crashing module
};

}  // namespace game
