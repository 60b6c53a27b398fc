// The missiles that rise when the last module is lost.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

struct MissileState {
    uint16_t MISSILE_STATUS = 0;
    uint16_t MISSILES_WASTED = 0;
    uint16_t MISSILE_COUNTER = 0;

    void dump(std::ostream& out) const;
};

}  // namespace game
