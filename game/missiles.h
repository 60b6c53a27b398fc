// The missiles that rise from the standing silos when the last module is lost.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

constexpr int MOST_MISSILES = 14;
constexpr int LAUNCH_REACH = 100;              // columns either side of the last crash
constexpr int16_t MISSILE_TOP_SPEED = -30000;  // upwards, in the module's speed unit
constexpr int16_t MISSILE_DX = 4;              // from the silo's left column edge
constexpr int16_t MISSILE_DY = 3;              // below the silo's top row

struct MissileState {
    uint16_t MISSILE_STATUS = 0;  // 0 until the launch; then the growing part of the thrust
};

}  // namespace game
