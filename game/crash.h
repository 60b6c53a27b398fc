// The crash sequence.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

struct CrashState {
    uint16_t LCOUNTER = 0;
    uint16_t FAST_DEBRIS = 0;
    uint16_t QUIT_DELAY = 0;

    void dump(std::ostream& out) const;
};

}  // namespace game
