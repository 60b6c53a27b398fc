// What the option menus and the game set-up decide for one game.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace game {

// One row per difficulty choice; the guns read these.
struct DifficultyRow {
    uint16_t MAX_PROJECTILE_SPEED;
    uint16_t STARTING_AGE;
    uint16_t MISS_AMOUNT;
    uint8_t MISS_FREQUENCY;
};
constexpr std::array<DifficultyRow, 3> DIFFICULTY_DATA{{
    {75, 150, 60, 1},
    {150, 90, 50, 3},
    {250, 60, 80, 2},
}};
constexpr std::array<uint16_t, 3> GRAVITY_DATA{7, 15, 30};

constexpr uint16_t STARTING_MODULES = 5;
constexpr int16_t NO_HIGH_POINT = 32000;  // HIGHEST_POINT before any column is seen
constexpr int LOADING_POLLS = 15000;      // key polls that drop typed-ahead keys

struct FlowState {
    uint16_t SECTION = 0;  // the option menu's active section, 0 to 3
    uint16_t MAX_WORD_OFFSET = 0;
    uint16_t GRAVITY = 0;
    uint16_t DEFAULT_THRUST = 0;  // game data offset of the chosen thrust table
    uint16_t THRUST_OFFSET = 0;   // game data offset of the thrust table in force
    uint16_t MODULES = 0;
    uint16_t GUNS = 0;
    uint16_t MISSILES = 0;
    uint16_t TOTAL_GUNS = 0;
    uint16_t TOTAL_MISSILES = 0;
    uint16_t SPEED_CONSTANT = 128;
};

}  // namespace game
