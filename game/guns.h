// The guns: which one fires, how it aims, and what is left when one is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace game {

constexpr uint8_t HOLD_FIRE_TURNS = 10;  // a new module's first turns pass without a shot
constexpr int GUN_REACH = 40;            // guns fire from this many columns either side
constexpr int FOUND_GUN_ROOM = 29;       // the most guns a window of 81 columns can hold
constexpr uint16_t FOUND_GUN_END = 0xFFFF;
constexpr int RANDOM_GUNS = 32;
constexpr uint8_t GUN_READY = 1;    // bit 0 marks a gun column
constexpr uint8_t GUN_BUSY = 2;     // bit 1: its shell is in flight
constexpr int16_t AIM_RANGE = 630;  // rows beyond which a gun just lets its shell drop
constexpr int AIM_STEPS = 199;
constexpr int16_t AIM_VERTICAL_LIMIT = 255;
constexpr int16_t AIM_HORIZONTAL_LIMIT = 31;
constexpr uint8_t GAVE_UP_AIMING = 4;  // B_LIVE alone: the record stays free

// GENERIC_FLAG while no gun has been found: no column's doubled number.
constexpr uint16_t NO_GUN_FOUND = 0xFFFF;
constexpr int RUBBLE_WIPE_ROWS = 11;  // the dome, wiped from the screen and the record
constexpr uint16_t RUBBLE_ROWS = 8;
constexpr uint8_t GUN_SPARKS = 8;
constexpr int16_t GUN_SPARK_SPEED = 500;
constexpr int16_t GUN_SPARK_RISE = -500;

struct GunState {
    uint16_t MAX_PROJECTILE_SPEED = 0;
    uint16_t STARTING_AGE = 0;
    uint16_t MISS_AMOUNT = 0;
    uint8_t MISS_FREQUENCY = 0;
    uint8_t NEW_MODULE_CYCLES = 0;  // FIRE_ON_MODULE turns of this module, up to 10
    uint16_t GENERIC_FLAG = 0;
    int16_t X_DISPLACEMENT = 0;
    int16_t Y_DISPLACEMENT = 0;
    int16_t SHIFTED_HSPEED = 0;
    int16_t SHIFTED_VSPEED = 0;
    uint16_t SPEED_SQUARED = 0;
    std::array<uint16_t, FOUND_GUN_ROOM + 1> FOUND_GUN{};  // doubled left columns, then 0xFFFF
    std::array<uint16_t, RANDOM_GUNS> RANDOM_GUN{};
};

// The magnitude shifted, the sign kept: SHIFT_RIGHT truncates towards zero.
int16_t SHIFT_RIGHT(int16_t value, int n);
int16_t SHIFT_LEFT(int16_t value, int n);

}  // namespace game
