// The working values of MODULE_COLLISION_TEST, which tells whether the module at a trial
// position meets the landscape outline.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace game {

constexpr uint16_t COLLISION_CLEAR = 1;    // no pixel of the module meets the outline
constexpr uint16_t COLLISION_OUTSIDE = 3;  // the trial position is outside the world
constexpr int OUTSIDE_RIGHT = 633;         // world x from MAX_OFF + this on is outside

struct ModuleCollisionState {
    uint16_t COLLISION_FLAG = 0;  // 1, 3, or twice the column where contact was found
    int16_t MODULE_Y = 0;
    uint8_t ROTATE = 0;
    std::array<uint8_t, 4> MASQUE{};  // 0: the left-part mask, 1: the right-part mask
    uint16_t MODULE_OFFSET = 0;
    uint16_t LANDSCAPE_OFFSET = 0;
    uint8_t COLLISION_MASK = 0;
    uint16_t COUNTER = 0;
};

}  // namespace game
