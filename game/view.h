// Where the screen lies in the world.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

// The dead zone of the followed object's top-left corner, in screen pixels.
constexpr int16_t SCROLL_RIGHT = 345;
constexpr int16_t SCROLL_LEFT = 295;
constexpr int16_t SCROLL_DOWN = 150;
constexpr int16_t SCROLL_UP = 100;

struct ScreenPosition {
    int16_t x;
    int16_t y;
};

struct ViewState {
    uint16_t X_OFFSET = 0;  // as drawn last frame
    uint16_t Y_OFFSET = 0;
    uint16_t NEW_X_OFFSET = 0;  // this frame
    uint16_t NEW_Y_OFFSET = 0;
    uint8_t SCROLL_FLAG = 0;
};

}  // namespace game
