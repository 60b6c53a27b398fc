// The spark shower: a burst of harmless sparks from one point.
#pragma once

#include <cstdint>
#include <ostream>

namespace game {

constexpr uint8_t MOST_SPARKS = 16;  // four pool bytes, four sparks each

struct SparkState {
    int16_t SPARK_X_POS = 0;  // world position every spark starts from
    int16_t SPARK_Y_POS = 0;
    int16_t SPEED = 0;         // spread: up to 15/32 of it either way
    uint8_t TOTAL_SPARKS = 0;  // sparks wanted, 1 to 16
    int16_t MOD_HSPEED = 0;
};

}  // namespace game
