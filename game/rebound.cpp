#include "game/rebound.h"

#include <cstdlib>

#include "game/dump.h"
#include "game/game.h"

namespace game {

int16_t BIT_SEARCH(uint8_t mask, std::span<const uint8_t> rows, int16_t start, int16_t end) {
    if (start == end) return 0;
    const int step = start < end ? 1 : -1;
    for (int row = start; row != end; row += step) {
        const bool inside = row >= 0 && static_cast<size_t>(row) < rows.size();
        if (inside && (rows[static_cast<size_t>(row)] & mask) != 0) {
            return static_cast<int16_t>(row);
        }
    }
    return end;
}

int16_t FIND_ANGLE(const GameData& data, int16_t key) {
    for (int i = 0; i < TANGENT_ENTRIES; ++i) {
        if (data.sword(Item::TANGENT, 4 * i) >= key) return data.sword(Item::TANGENT, 4 * i + 2);
    }
    return data.sword(Item::TANGENT, 4 * (TANGENT_ENTRIES - 1) + 2);
}

int16_t slope_height(const common::Landscape& landscape, int column) {
    if (landscape.GUN_TABLE(column) == common::SILO_COLUMN) return 0;
    const std::span<const uint8_t> rows = landscape.rows(column);
    // Hardened: a column without rows has no line to measure: take it as level.
    if (landscape.row_count(column) == 0) return 0;
    const auto last = static_cast<int16_t>(landscape.row_count(column) - 1);
    // The line enters on the left and leaves on the right. Measure it both ways (the top
    // of each edge, and its bottom) and keep the steeper reading.
    const int16_t a = BIT_SEARCH(LEFT_PIXEL, rows, 0, last);
    const int16_t b = BIT_SEARCH(RIGHT_PIXEL, rows, last, 0);
    const int16_t e = BIT_SEARCH(LEFT_PIXEL, rows, last, 0);
    const int16_t g = BIT_SEARCH(RIGHT_PIXEL, rows, 0, last);
    const auto d1 = static_cast<int16_t>(b - a);
    const auto d2 = static_cast<int16_t>(g - e);
    return std::abs(d1) >= std::abs(d2) ? d1 : d2;
}

uint16_t slope_angle(const GameData& data, const common::Landscape& landscape, int column) {
    const int16_t d = slope_height(landscape, column);
    // A rise of d rows over the column's 8 pixels is 16 x tan on the table's scale.
    const int16_t alpha = FIND_ANGLE(data, static_cast<int16_t>(2 * std::abs(d)));
    return static_cast<uint16_t>(d >= 0 ? CHECK_ANGLE(alpha)
                                        : CHECK_ANGLE(static_cast<int16_t>(-alpha)));
}

int16_t motion_angle(const GameData& data, int16_t hspeed, int16_t vspeed) {
    // |v| / (|h| / 16) is 16 x tan of the angle below the horizontal.
    // Kept: the magnitudes are taken as 16-bit words, so -32768 stays 32768 and compares
    // as a negative key.
    const auto h = static_cast<uint16_t>(hspeed < 0 ? -hspeed : hspeed);
    const auto v = static_cast<uint16_t>(vspeed < 0 ? -vspeed : vspeed);
    uint16_t q = h / 16;
    if (q == 0) q = 1;
    const int16_t alpha = FIND_ANGLE(data, static_cast<int16_t>(v / q));
    if (hspeed >= 0) {
        return vspeed >= 0 ? alpha : CHECK_ANGLE(static_cast<int16_t>(-alpha));
    }
    return static_cast<int16_t>(vspeed >= 0 ? 180 - alpha : 180 + alpha);
}

uint16_t GET_SQR(const GameData& data, int16_t hspeed, int16_t vspeed) {
    const int32_t h = hspeed;
    const int32_t v = vspeed;
    const uint32_t sum = static_cast<uint32_t>(h * h) + static_cast<uint32_t>(v * v);
    const uint32_t high = sum >> 16;
    const uint32_t low = sum & 0xFFFF;
    // Each band of the high word has its own step, so ten or so words cover the range.
    if (high == 0) return data.word(Item::SQR_AX, 2 * (low / 5000));
    uint32_t index;
    if (high <= 50) {
        index = high / 5;
    } else if (high <= 499) {
        index = 11 + high / 50;
    } else if (high <= 4999) {
        index = 22 + high / 500;
    } else {
        index = 33 + high / 5000;
    }
    return data.word(Item::SQR_DX, 2 * index);
}

Rebound rebound_velocity(const GameData& data, int16_t rho, uint16_t hypotenuse) {
    int a;
    Rebound r{0, 0, SIGN_PLUS, SIGN_PLUS};
    if (rho < 90) {
        a = rho;
    } else if (rho < 180) {
        a = 180 - rho;
        r.h_flag = SIGN_MINUS;
    } else if (rho < 270) {
        a = rho - 180;
        r.h_flag = SIGN_MINUS;
        r.v_flag = SIGN_MINUS;
    } else {
        a = 360 - rho;
        r.v_flag = SIGN_MINUS;
    }
    const auto component = [&](int angle) {
        const uint32_t sine =
            angle >= 0 ? data.byte(Item::SINE, static_cast<uint32_t>(angle / 2)) : 0;
        const uint32_t value = sine * hypotenuse / SINE_ONE;
        return static_cast<int16_t>(value >= 32768 ? REBOUND_OVERFLOW : value);
    };
    r.vspeed = component(a);
    r.hspeed = component(90 - a);
    if (r.h_flag != SIGN_PLUS) r.hspeed = static_cast<int16_t>(-r.hspeed);
    if (r.v_flag != SIGN_PLUS) r.vspeed = static_cast<int16_t>(-r.vspeed);
    return r;
}

int16_t debris_speed(int16_t base, int16_t share) {
    const int sum = base + share;
    if (sum > SPEED_LIMIT) return SPEED_LIMIT;
    if (sum < -SPEED_LIMIT) return -SPEED_LIMIT;
    return static_cast<int16_t>(sum);
}

void Game::COLLISION_SETUP() {
    const int column = collision.COLLISION_FLAG / 2;
    rebound.SLOPE_ANGLE = slope_angle(data, landscape, column);
    const int16_t theta = motion_angle(data, flight.HSPEED, flight.VSPEED);

    // Mended: a wreck that no direction frees within its 30 steps stays where it is and
    // does not rebound; the crash sequence goes on from there, instead of the whole
    // program ending in the middle of a game without a report card.
    const bool freed = FIND_STARTING_POSITION(theta);
    if (!freed) {
        flight.X_MODIFIER = 0;
        flight.Y_MODIFIER = 0;
    }

    const auto wx = static_cast<int16_t>(flight.X_POS + view.X_OFFSET);
    const auto wy = static_cast<int16_t>(flight.Y_POS + view.Y_OFFSET);
    flight.CRASH_X = static_cast<int16_t>(flight.CRASH_X + flight.X_MODIFIER);
    flight.CRASH_Y = static_cast<int16_t>(flight.CRASH_Y + flight.Y_MODIFIER);
    sparks.SPARK_X_POS = static_cast<int16_t>(wx + flight.X_MODIFIER + SPARK_DX);
    sparks.SPARK_Y_POS = static_cast<int16_t>(wy + flight.Y_MODIFIER + SPARK_DY);

    // FIND_REBOUND_ANGLE, GET_REBOUND_SINE_COS
    const int16_t rho = rebound_angle(static_cast<int16_t>(rebound.SLOPE_ANGLE), theta);
    const Rebound bounce = rebound_velocity(data, rho, rebound.HYPOTENUSE);
    rebound.H_FLAG = bounce.h_flag;
    rebound.V_FLAG = bounce.v_flag;
    flight.HSPEED = freed ? bounce.hspeed : int16_t{0};
    flight.VSPEED = freed ? bounce.vspeed : int16_t{0};
    // Kept: SPEED stays the 16-bit word it is: past 32767 (only the hardest crashes) it reads as a
    // negative spread, 65536 less, which the random sign of each share makes harmless.
    sparks.SPEED = static_cast<int16_t>(uint32_t{rebound.SPARK_HYPOTENUSE} * 8 / 10);

    // Pieces that bounce straight up still drift sideways: an eighth of the rebound speed,
    // its side chosen by RANDOM1.
    const auto sideways = [this](uint8_t left_bit) {
        if (flight.HSPEED != 0) return flight.HSPEED;
        const auto drift = static_cast<int16_t>(rebound.HYPOTENUSE / 8);
        return (random.RANDOM1 & left_bit) != 0 ? static_cast<int16_t>(-drift) : drift;
    };
    const auto fling = [this](std::span<const uint16_t> section) {
        for (const uint16_t o : section) {
            projectiles.BALLISTIC.set(
                o, B_X_POS,
                static_cast<int16_t>(projectiles.BALLISTIC.get(o, B_X_POS) + flight.X_MODIFIER));
            projectiles.BALLISTIC.set(
                o, B_Y_POS,
                static_cast<int16_t>(projectiles.BALLISTIC.get(o, B_Y_POS) + flight.Y_MODIFIER));
            projectiles.BALLISTIC.set(o, B_HSPEED, sparks.MOD_HSPEED);
            projectiles.BALLISTIC.set(o, B_VSPEED, crash.MOD_VSPEED);
        }
    };

    // The thruster halves scatter by up to 15/32 of the rebound, chance from RANDOM1.
    sparks.MOD_HSPEED = debris_speed(
        flight.HSPEED,
        common::SCALE_BY_RANDOM(sideways(2), random.RANDOM1 & 0x10, random.RANDOM1 >> 4));
    crash.MOD_VSPEED = debris_speed(
        flight.VSPEED,
        common::SCALE_BY_RANDOM(flight.VSPEED, random.RANDOM1 & 0x08, random.RANDOM1 & 15));
    fling(THRUSTER_PIECES);

    // The cargo pieces by a quarter of that, chance from the frame counter.
    sparks.MOD_HSPEED = debris_speed(
        flight.HSPEED,
        static_cast<int16_t>(common::SCALE_BY_RANDOM(sideways(1), frame.SLOW_COUNTER & 0x80,
                                                     frame.SLOW_COUNTER >> 4) /
                             4));
    crash.MOD_VSPEED = debris_speed(
        flight.VSPEED,
        static_cast<int16_t>(common::SCALE_BY_RANDOM(flight.VSPEED, frame.SLOW_COUNTER & 0x08,
                                                     frame.SLOW_COUNTER & 15) /
                             4));
    fling(CARGO_PIECES);
}

bool Game::FIND_STARTING_POSITION(int16_t theta) {
    // START_DIGGING_OUT: backwards along the motion first, then 30 degrees further round
    // each time, up to DIG_STEPS steps each.
    // Kept: a place outside the world counts as free.
    for (int m = 0; m < DIG_DIRECTIONS; ++m) {
        rebound.DIG_ANGLE_MODIFIER = static_cast<uint16_t>(DIG_SECTOR * m);
        const int sector = dig_sector(theta, rebound.DIG_ANGLE_MODIFIER);
        const int8_t dx = data.sbyte(Item::DIG_OUT, static_cast<uint32_t>(2 * sector));
        const int8_t dy = data.sbyte(Item::DIG_OUT, static_cast<uint32_t>(2 * sector + 1));
        flight.X_MODIFIER = 0;
        flight.Y_MODIFIER = 0;
        for (rebound.DIG_COUNTER = 0; rebound.DIG_COUNTER < DIG_STEPS;) {
            flight.X_MODIFIER = static_cast<int16_t>(flight.X_MODIFIER + dx);
            flight.Y_MODIFIER = static_cast<int16_t>(flight.Y_MODIFIER + dy);
            ++rebound.DIG_COUNTER;
            MODULE_COLLISION_TEST();
            if (collision.COLLISION_FLAG == COLLISION_CLEAR ||
                collision.COLLISION_FLAG == COLLISION_OUTSIDE) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace game
