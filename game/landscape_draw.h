// The working values of the landscape renderer.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

constexpr int WINDOW_ROWS = 32;  // the window redraw covers Y_POS to Y_POS + 32

struct LandscapeDrawState {
    uint8_t IGNORE_SCROLL = 0;  // 1 forces the next UPDATE_LANDSCAPE to sweep
    uint16_t ERASE_COUNTER = 0;
    uint16_t DRAW_COUNTER = 0;
    uint16_t BYTE_COUNTER = 0;
    uint8_t LEFTMASK = 0;
    uint8_t RIGHTMASK = 0;
    int16_t LOWER_LIMIT = 0;
    int16_t UPPER_LIMIT = 0;
};

}  // namespace game
