/*
 * Stores the spinning sum in a ring of four bytes, reads that ring as words, and scales a value by
 * a sign and a factor.
 */
#include "common/random.h"

#include "common/bytes.h"

namespace common {

void RandomState::FIX_RANDOM() {
    // The wrap comes before the store, so the counter may rest at 4 between calls.
    if (RANDOMNESS_COUNTER >= 4) RANDOMNESS_COUNTER = 0;
    RANDOMNESS[RANDOMNESS_COUNTER] = RANDOM_SUM;
    ++RANDOMNESS_COUNTER;
}

uint16_t RandomState::randomness_word(int index) const {
    const int low = (index & 1) * 2;
    return read_word(RANDOMNESS, low);
}

int16_t SCALE_BY_RANDOM(int16_t value, uint8_t sign, uint8_t factor) {
    uint16_t quotient;
    if (value >= 0) {
        quotient = static_cast<uint16_t>(value >> 5);
    } else {
        // Shifting the magnitude truncates towards zero: -33 becomes 33, then 1, then -1, where
        // shifting -33 itself would give -2.
        const uint16_t negated = static_cast<uint16_t>(-static_cast<uint16_t>(value));
        quotient = static_cast<uint16_t>(-static_cast<uint16_t>(negated >> 5));
    }
    if (sign != 0) quotient = static_cast<uint16_t>(-quotient);
    uint16_t result = 0;
    for (int i = 0; i < factor; ++i) result = static_cast<uint16_t>(result + quotient);
    return static_cast<int16_t>(result);
}

}  // namespace common
