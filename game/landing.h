// Landing and take-off, and the silo that a module standing on it destroys.
#pragma once

#include <cstdint>
#include <ostream>

#include "game/sprites.h"
#include "platform/pc/vga.h"

namespace game {

constexpr uint8_t SILO_FRAMES = 50;      // MISSILE_MAX: frames on a silo that destroy it
constexpr int16_t LANDING_VSPEED = 800;  // a faster descent never lands
constexpr int16_t BOUNCE_VSPEED = 500;   // from here on, a touch-down bounces
constexpr int16_t LANDING_HSPEED = 600;  // a drift this fast, either way, never lands
constexpr int TOUCH_ROW_BYTE = MODULE_LAST_ROW * platform::BYTES_PER_ROW +
                               1;         // from BITE: the byte after it on the image's last row
constexpr uint8_t TAKE_OFF_PIXEL = 0x04;  // bit 2 of that byte
constexpr int SHAKES = 12;                // the silo explosion shakes the view this often
constexpr int16_t SHAKE_ROWS = 10;
constexpr uint8_t MODULE_BONUS_SILOS = 4;  // every fourth silo destroyed gives a module
constexpr uint16_t BONUS_MESSAGE_FRAMES = 150;

struct LandingState {
    uint8_t LANDED = 0;            // 1 while the module stands on the ground
    uint8_t MISSILE_MAX = 0;       // frames on a silo that destroy it, set at each landing
    uint16_t TARGET_MISSILE = 0;   // the left column of the silo stood on
    uint16_t MISSILE_COUNTER = 0;  // frames stood on the silo, 0 when not on one
    uint16_t MISSILES_WASTED = 0;  // silos destroyed towards the next bonus module
    // Set when a silo has just been destroyed under the module, for the one LANDING that
    // follows: the module stands on the rubble and touches down again at once.
    bool landing_on_rubble = false;
};

// The touch-down mask for the module's pixel offset b: image columns 5 (or 8 - b) to 14
// on its last row, in the screen byte after the one holding its left edge.
constexpr uint8_t touch_down_mask(int b) {
    return b <= 3 ? uint8_t{0xFE} : static_cast<uint8_t>(0xFE >> (b - 3));
}

}  // namespace game
