// The module's bombs.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

struct BombState {
    void dump(std::ostream& out) const;
};

}  // namespace game
