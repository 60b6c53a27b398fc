// The star field's borders and state.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/pc/vga.h"

namespace game {

constexpr uint16_t STAR_LIST_END = 666;  // an x of this value ends a star list
// The star field is laid out in bands of one screen each.
constexpr int16_t BAND_ROWS = platform::SCREEN_HEIGHT;
constexpr int16_t BAND_COLUMNS = platform::SCREEN_WIDTH;

// STAR_LOOP's mode bits.
constexpr uint8_t STAR_DRAW = 1;
constexpr uint8_t STAR_WRAP = 2;

struct StarState {
    int16_t HIGHEST_POINT = 0;
    int16_t STAR_BORDER = 0;
    int16_t UP_STAR_BORDER = 0;
    int16_t DRAW_STAR_BORDER = 0;
    int16_t ERASE_STAR_BORDER = 0;
    int16_t ALL_STAR_BORDER = 0;
    uint8_t CLEAN_STARS = 0;  // 0 none on screen, 1 drawn, 2 erase without drawing
    uint8_t OVERLAP_FLAG = 0;
};

}  // namespace game
