// The guns: what the difficulty decides for them.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

struct GunState {
    uint16_t MAX_PROJECTILE_SPEED = 0;
    uint16_t STARTING_AGE = 0;
    uint16_t MISS_AMOUNT = 0;
    uint8_t MISS_FREQUENCY = 0;
    uint8_t NEW_MODULE_CYCLES = 0;

    void dump(std::ostream& out) const;
};

}  // namespace game
