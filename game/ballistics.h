// The projectile and debris table: shells, bombs, sparks, the wreck and the missiles.
// Its records, LIMIT and the per-frame passes are added here.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

constexpr uint16_t BOMB_RECORDS = 255;        // BOMBS: where the bomb records begin
constexpr uint16_t MODULE_BALLISTICS = 1020;  // TOTAL_BALLISTICS of a flying module

struct BallisticState {
    uint16_t BOMBS = 0;
    uint16_t TOTAL_BALLISTICS = 0;

    void dump(std::ostream& out) const;
};

}  // namespace game
