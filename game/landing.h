// Landing and take-off.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

struct LandingState {
    uint8_t LANDED = 0;  // 1 while the module stands on the ground

    void dump(std::ostream& out) const;
};

}  // namespace game
