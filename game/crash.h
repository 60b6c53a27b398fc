// The crash sequence: the module breaks into five tumbling pieces, one module is taken
// away, and after a delay the player may go on with the next one.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "game/ballistics.h"
#include "game/rebound.h"

namespace game {

// The wreck's records: two thruster halves, then three cargo pieces.
constexpr uint16_t THRUSTER_HALF_2 = 1037;
constexpr uint16_t CARGO_PIECE_2 = 1071;
constexpr uint16_t CARGO_PIECE_3 = 1088;
inline constexpr std::array<uint16_t, 2> THRUSTER_PIECES{THRUSTER_RECORDS, THRUSTER_HALF_2};
inline constexpr std::array<uint16_t, 3> CARGO_PIECES{CARGO_RECORDS, CARGO_PIECE_2, CARGO_PIECE_3};
constexpr uint16_t SLOWDOWN_RECORDS = 340;  // from the sparks on, the crash halves speeds once

// The debris shapes in BALLISTIC_TABLE: one family per section, one shape per orientation.
constexpr int16_t THRUSTER_SHAPE = 18;
constexpr int16_t THRUSTER_STEP = 36;  // from one orientation to the next
constexpr int16_t THRUSTER_HALF = 18;  // from the first half's shape to the second's
constexpr int16_t THRUSTER_LAST = 702;
constexpr int16_t CARGO_SHAPE = 738;
constexpr int16_t CARGO_STEP = 78;
constexpr int16_t CARGO_PIECE = 26;
constexpr int16_t CARGO_LAST = 2220;
constexpr int16_t PIECE_WIDTH = 8;

// The shapes of one debris family, first to last a step apart.
struct SpinFamily {
    int16_t first;
    int16_t step;
    int16_t last;
    // The next orientation up or down, going round past either end.
    constexpr int16_t turn(int16_t shape, bool up) const {
        if (up) {
            shape = static_cast<int16_t>(shape + step);
            return shape >= last + step ? first : shape;
        }
        shape = static_cast<int16_t>(shape - step);
        return shape <= first - step ? last : shape;
    }
};
inline constexpr SpinFamily THRUSTER_FAMILY{THRUSTER_SHAPE, THRUSTER_STEP, THRUSTER_LAST};
inline constexpr SpinFamily CARGO_FAMILY{CARGO_SHAPE, CARGO_STEP, CARGO_LAST};

constexpr uint16_t CRASH_SPARKS = 16;
constexpr int16_t AIR_HIT_SPARK_SPEED = 6000;
constexpr int8_t SEPARATION = 100;
constexpr int16_t SPARK_DX = 8;  // the spark point within the module's box
constexpr int16_t SPARK_DY = 11;
constexpr uint16_t MESSAGE_DELAY = 60;  // QUIT_DELAY at which the message shows
constexpr uint8_t SPIN_RATE = 0x7F;
constexpr uint8_t SPIN_UP = 0x80;  // the orientation index grows
constexpr uint8_t QUARTERED_SPIN = 63;
constexpr uint8_t SLOWDOWN_FRAME = 3;

struct CrashState {
    uint8_t FAST_DEBRIS = 0;
    uint16_t QUIT_DELAY = 0;
    uint8_t THRUST_SPIN = 0;
    uint8_t CARGO_SPIN = 0;
    int8_t SEPARATION_SPEED = 0;
    int16_t MOD_VSPEED = 0;
    uint8_t LCOUNTER = 0;
    uint8_t FLAG = 0;
};

}  // namespace game
