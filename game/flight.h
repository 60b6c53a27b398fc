// The module's position, speed, orientation and thrust, and where the next module starts.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/pc/vga.h"

namespace game {

constexpr int16_t SPEED_LIMIT = 32000;  // speeds never pass this, either sign
constexpr int16_t LEFT_LIMIT = 13;      // screen columns and row the module stays within
constexpr int16_t RIGHT_LIMIT = 603;
constexpr int16_t TOP_LIMIT = 16;
constexpr int16_t START_HEIGHT = 200;  // a module starts this far above its start point
constexpr int16_t START_STEP = 12;     // the clear-spot search's sideways step
// Where a new module is put on the screen when the view can centre on it.
constexpr int16_t START_SCREEN_X = platform::SCREEN_WIDTH / 2;
constexpr int16_t START_SCREEN_Y = platform::SCREEN_HEIGHT / 2;

struct NewPosition {
    int16_t x;
    int16_t y;
};

struct FlightState {
    int16_t X_POS = 0;
    int16_t Y_POS = 0;
    int16_t NEW_X_POS = 0;
    int16_t NEW_Y_POS = 0;
    int16_t HSPEED = 0;
    int16_t VSPEED = 0;
    int16_t ROTATION = 0;
    int16_t OLDROTATION = 0;
    uint8_t FLTOGNEW = 0;
    uint8_t FLTOGOLD = 0;
    uint8_t SLOW_IGNORE_BITS = 3;
    uint8_t FAST_IGNORE_BITS = 0;
    uint16_t SLOW_MASK = 0;
    int16_t CRASH_X = 0;
    int16_t CRASH_Y = 0;
    int16_t X_MODIFIER = 0;
    int16_t Y_MODIFIER = 0;
};

}  // namespace game
