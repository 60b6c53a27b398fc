// Look-up tables, all computed: thrust vectors, the dither order, sines, tangent keys,
// square roots and the dig-out steps.
#include <cmath>
#include <numbers>

#include "tools/mkgamedata/mkgamedata.h"

namespace mkgamedata {

namespace {

constexpr int ORIENTATIONS = 20;
constexpr double STEP_DEGREES = 18.0;  // orientation k is turned 18k degrees clockwise

// Thrust per frame in 1/512 pixel per frame. Normal thrust must lift the module against
// the strongest gravity (30) with room to spare; high thrust is clearly stronger; the cut
// thrust hovers near the medium gravity (15) for delicate landings.
constexpr int NORMAL_THRUST = 48;
constexpr int HIGH_THRUST = 80;
constexpr int LOW_THRUST = 20;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
int round_int(double value) {
    return static_cast<int>(std::lround(value));
}

// Orientation 0 is upright and each step turns the module clockwise on the screen, so
// thrust in orientation k points along (sin, -cos) of 18k degrees.
Bytes thrust_table(int thrust) {
    Bytes out;
    for (int k = 0; k < ORIENTATIONS; ++k) {
        const double angle = radians(STEP_DEGREES * k);
        append_word(out, round_int(thrust * std::sin(angle)));
        append_word(out, round_int(-thrust * std::cos(angle)));
    }
    return out;
}

// The frame counter runs through entries 1 to 64. Holding 1 to 64 in bit-reversed order
// spreads any fraction's extra pixels as evenly as 64 frames allow.
Bytes slow_table() {
    Bytes out(65, 0);
    for (int i = 0; i < 64; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < 6; ++bit) {
            if (i & (1 << bit)) reversed |= 1 << (5 - bit);
        }
        out[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(reversed + 1);
    }
    return out;
}

Bytes sine_table() {
    Bytes out;
    for (int i = 0; i < 46; ++i) {
        out.push_back(static_cast<uint8_t>(round_int(255.0 * std::sin(radians(2.0 * i)))));
    }
    return out;
}

// Keys are 16 x tan(angle). Slopes and velocities arrive as whole keys, so the flat end of
// the table has one entry per key (each with its nearest whole angle); above 56 degrees the
// keys grow fast and the entries go by angle, two degrees apart, up to 90 with a key that
// ends every search.
Bytes tangent_table() {
    Bytes out;
    for (int key = 0; key <= 24; ++key) {
        append_word(out, key);
        append_word(out, round_int(std::atan(key / 16.0) * 180.0 / std::numbers::pi));
    }
    for (int angle = 58; angle <= 88; angle += 2) {
        append_word(out, round_int(16.0 * std::tan(radians(angle))));
        append_word(out, angle);
    }
    append_word(out, 32767);
    append_word(out, 90);
    return out;
}

// Two-pixel steps in the twelve directions 0, 30, ... 330 degrees (0 right, 90 down).
Bytes dig_out_table() {
    Bytes out;
    for (int s = 0; s < 12; ++s) {
        const double angle = radians(30.0 * s);
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(round_int(2.0 * std::cos(angle)))));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(round_int(2.0 * std::sin(angle)))));
    }
    return out;
}

// Each band of sums is represented by the root of the sum in its middle.
int root_of_band(double low, double high) {
    return round_int(std::sqrt((low + high) / 2.0));
}

Bytes sqr_ax_table() {
    Bytes out;
    for (int i = 0; i < 14; ++i) {
        const double low = i * 5000.0;
        const double high = i == 13 ? 65535.0 : low + 4999.0;
        append_word(out, root_of_band(low, high));
    }
    return out;
}

// The high word H of the sum picks the entry: H / 5 for H up to 50, 11 + H / 50 up to 499,
// 22 + H / 500 up to 4999, and 33 + H / 5000 above. Entries no H can reach (11, 21, 22,
// 32, 33) repeat the entry before them, so the table never falls.
Bytes sqr_dx_table() {
    std::array<int, 40> roots{};
    std::array<bool, 40> used{};
    const auto band = [&](int index, int first_h, int last_h) {
        roots[static_cast<size_t>(index)] =
            root_of_band(first_h * 65536.0, last_h * 65536.0 + 65535.0);
        used[static_cast<size_t>(index)] = true;
    };
    for (int j = 0; j <= 10; ++j) band(j, std::max(1, 5 * j), std::min(50, 5 * j + 4));
    for (int q = 1; q <= 9; ++q) band(11 + q, std::max(51, 50 * q), 50 * q + 49);
    for (int q = 1; q <= 9; ++q) band(22 + q, 500 * q, 500 * q + 499);
    // The largest sum is 2 x 32000 squared, whose high word is 31250.
    for (int q = 1; q <= 6; ++q) band(33 + q, 5000 * q, std::min(31250, 5000 * q + 4999));
    Bytes out;
    for (size_t j = 0; j < roots.size(); ++j) {
        if (!used[j]) roots[j] = roots[j - 1];
        append_word(out, roots[j]);
    }
    return out;
}

}  // namespace

void build_tables(Block& block) {
    block.put_exact(Item::HIGH_THRUST_TABLE, thrust_table(HIGH_THRUST));
    block.put_exact(Item::NORMAL_THRUST_TABLE, thrust_table(NORMAL_THRUST));
    block.put_exact(Item::LOW_THRUST_TABLE, thrust_table(LOW_THRUST));
    block.put_exact(Item::SLOW_TABLE, slow_table());
    block.put_exact(Item::SINE, sine_table());
    block.put_exact(Item::TANGENT, tangent_table());
    block.put_exact(Item::DIG_OUT, dig_out_table());
    block.put_exact(Item::SQR_AX, sqr_ax_table());
    block.put_exact(Item::SQR_DX, sqr_dx_table());
}

}  // namespace mkgamedata
