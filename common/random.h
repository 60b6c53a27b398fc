// Chance without a generator: byte counters stirred by the player's timing and by the
// frames, read bit by bit by their consumers.
#pragma once

#include <array>
#include <cstdint>

namespace common {

struct RandomState {
    uint8_t RANDOM_SUM = 0;
    std::array<uint8_t, 4> RANDOMNESS{0x9B, 0x63, 0xC4, 0x94};
    uint8_t RANDOMNESS_COUNTER = 0;
    uint8_t RANDOM1 = 0;
    uint8_t RANDOM = 0;

    void SPIN_RANDOM() { RANDOM_SUM = static_cast<uint8_t>(RANDOM_SUM + 11); }
    void FIX_RANDOM();
    // RANDOMNESS read as its two little-endian words.
    uint16_t randomness_word(int index) const;
};

// R = +-(V / 32) * F, the quotient truncated towards zero, negated when S is not 0, and
// multiplied by repeated 16-bit addition.
int16_t SCALE_BY_RANDOM(int16_t value, uint8_t sign, uint8_t factor);

}  // namespace common
