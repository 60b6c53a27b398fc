#include "game/rebound.h"

#include <cstdlib>

#include "game/dump.h"
#include "game/game.h"

namespace game {

void ReboundState::dump(std::ostream& out) const {
    dump_field(out, "SLOPE_ANGLE", SLOPE_ANGLE);
    dump_field(out, "H_FLAG", H_FLAG);
    dump_field(out, "V_FLAG", V_FLAG);
    dump_field(out, "DIG_COUNTER", DIG_COUNTER);
    dump_field(out, "DIG_ANGLE_MODIFIER", DIG_ANGLE_MODIFIER);
    dump_field(out, "SPARK_HYPOTENUSE", SPARK_HYPOTENUSE);
    dump_field(out, "HYPOTENUSE", HYPOTENUSE);
}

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
    // A column without rows has no line to measure: take it as level.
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
    // |v| / (|h| / 16) is 16 x tan of the angle below the horizontal; the magnitudes are
    // taken as 16-bit words, so -32768 stays 32768 and compares as a negative key.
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
    const int column = COLLISION_FLAG / 2;
    SLOPE_ANGLE = slope_angle(data, landscape, column);
    const int16_t theta = motion_angle(data, HSPEED, VSPEED);

    // Mended: a wreck that no direction frees within its 30 steps stays where it is and
    // does not rebound; the crash sequence goes on from there, instead of the whole
    // program ending in the middle of a game without a report card.
    const bool freed = FIND_STARTING_POSITION(theta);
    if (!freed) {
        X_MODIFIER = 0;
        Y_MODIFIER = 0;
    }

    const auto wx = static_cast<int16_t>(X_POS + X_OFFSET);
    const auto wy = static_cast<int16_t>(Y_POS + Y_OFFSET);
    CRASH_X = static_cast<int16_t>(CRASH_X + X_MODIFIER);
    CRASH_Y = static_cast<int16_t>(CRASH_Y + Y_MODIFIER);
    SPARK_X_POS = static_cast<int16_t>(wx + X_MODIFIER + SPARK_DX);
    SPARK_Y_POS = static_cast<int16_t>(wy + Y_MODIFIER + SPARK_DY);

    // FIND_REBOUND_ANGLE, GET_REBOUND_SINE_COS
    const int16_t rho = rebound_angle(static_cast<int16_t>(SLOPE_ANGLE), theta);
    const Rebound rebound = rebound_velocity(data, rho, HYPOTENUSE);
    H_FLAG = rebound.h_flag;
    V_FLAG = rebound.v_flag;
    HSPEED = freed ? rebound.hspeed : int16_t{0};
    VSPEED = freed ? rebound.vspeed : int16_t{0};
    // Kept as the 16-bit word it is: past 32767 (only the hardest crashes) it reads as a
    // negative spread, 65536 less, which the random sign of each share makes harmless.
    SPEED = static_cast<int16_t>(uint32_t{SPARK_HYPOTENUSE} * 8 / 10);

    // Pieces that bounce straight up still drift sideways: an eighth of the rebound speed,
    // its side chosen by RANDOM1.
    const auto sideways = [this](uint8_t left_bit) {
        if (HSPEED != 0) return HSPEED;
        const auto drift = static_cast<int16_t>(HYPOTENUSE / 8);
        return (RANDOM1 & left_bit) != 0 ? static_cast<int16_t>(-drift) : drift;
    };
    const auto fling = [this](std::span<const uint16_t> section) {
        for (const uint16_t o : section) {
            BALLISTIC.set(o, B_X_POS, static_cast<int16_t>(BALLISTIC.get(o, B_X_POS) + X_MODIFIER));
            BALLISTIC.set(o, B_Y_POS, static_cast<int16_t>(BALLISTIC.get(o, B_Y_POS) + Y_MODIFIER));
            BALLISTIC.set(o, B_HSPEED, MOD_HSPEED);
            BALLISTIC.set(o, B_VSPEED, MOD_VSPEED);
        }
    };

    // The thruster halves scatter by up to 15/32 of the rebound, chance from RANDOM1.
    MOD_HSPEED =
        debris_speed(HSPEED, common::SCALE_BY_RANDOM(sideways(2), RANDOM1 & 0x10, RANDOM1 >> 4));
    MOD_VSPEED =
        debris_speed(VSPEED, common::SCALE_BY_RANDOM(VSPEED, RANDOM1 & 0x08, RANDOM1 & 15));
    fling(THRUSTER_PIECES);

    // The cargo pieces by a quarter of that, chance from the frame counter.
    MOD_HSPEED = debris_speed(
        HSPEED,
        static_cast<int16_t>(
            common::SCALE_BY_RANDOM(sideways(1), SLOW_COUNTER & 0x80, SLOW_COUNTER >> 4) / 4));
    MOD_VSPEED = debris_speed(
        VSPEED, static_cast<int16_t>(
                    common::SCALE_BY_RANDOM(VSPEED, SLOW_COUNTER & 0x08, SLOW_COUNTER & 15) / 4));
    fling(CARGO_PIECES);
}

bool Game::FIND_STARTING_POSITION(int16_t theta) {
    // START_DIGGING_OUT: backwards along the motion first, then 30 degrees further round
    // each time, up to DIG_STEPS steps each. A place outside the world counts as free.
    for (int m = 0; m < DIG_DIRECTIONS; ++m) {
        DIG_ANGLE_MODIFIER = static_cast<uint16_t>(DIG_SECTOR * m);
        const int sector = dig_sector(theta, DIG_ANGLE_MODIFIER);
        const int8_t dx = data.sbyte(Item::DIG_OUT, static_cast<uint32_t>(2 * sector));
        const int8_t dy = data.sbyte(Item::DIG_OUT, static_cast<uint32_t>(2 * sector + 1));
        X_MODIFIER = 0;
        Y_MODIFIER = 0;
        for (DIG_COUNTER = 0; DIG_COUNTER < DIG_STEPS;) {
            X_MODIFIER = static_cast<int16_t>(X_MODIFIER + dx);
            Y_MODIFIER = static_cast<int16_t>(Y_MODIFIER + dy);
            ++DIG_COUNTER;
            MODULE_COLLISION_TEST();
            if (COLLISION_FLAG == COLLISION_CLEAR || COLLISION_FLAG == COLLISION_OUTSIDE) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace game
