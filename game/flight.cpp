// The module's flight: gravity, thrust, whole pixels plus a frame-counter dither, the
// flight envelope, and the place where each module starts.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// A speed plus a change, held within the speed limit in either direction.
int16_t add_speed(int16_t speed, int16_t change) {
    // Sound thrust tables keep every component small enough that the sum fits in 16
    // bits; a damaged one is clamped rather than wrapped.
    const int sum = speed + change;
    if (sum >= SPEED_LIMIT) return SPEED_LIMIT;
    if (sum <= -SPEED_LIMIT) return -SPEED_LIMIT;
    return static_cast<int16_t>(sum);
}

int16_t plus(int16_t value, int delta) {
    return static_cast<int16_t>(value + delta);
}

uint16_t magnitude(int16_t speed) {
    return speed < 0 ? static_cast<uint16_t>(0u - static_cast<uint16_t>(speed))
                     : static_cast<uint16_t>(speed);
}

}  // namespace

void FlightState::dump(std::ostream& out) const {
    dump_field(out, "X_POS", X_POS);
    dump_field(out, "Y_POS", Y_POS);
    dump_field(out, "NEW_X_POS", NEW_X_POS);
    dump_field(out, "NEW_Y_POS", NEW_Y_POS);
    dump_field(out, "HSPEED", HSPEED);
    dump_field(out, "VSPEED", VSPEED);
    dump_field(out, "ROTATION", ROTATION);
    dump_field(out, "OLDROTATION", OLDROTATION);
    dump_field(out, "FLTOGNEW", FLTOGNEW);
    dump_field(out, "FLTOGOLD", FLTOGOLD);
    dump_field(out, "SLOW_IGNORE_BITS", SLOW_IGNORE_BITS);
    dump_field(out, "FAST_IGNORE_BITS", FAST_IGNORE_BITS);
    dump_field(out, "SLOW_MASK", SLOW_MASK);
    dump_field(out, "CRASH_X", CRASH_X);
    dump_field(out, "CRASH_Y", CRASH_Y);
    dump_field(out, "X_MODIFIER", X_MODIFIER);
    dump_field(out, "Y_MODIFIER", Y_MODIFIER);
}

uint8_t Game::dither_threshold() const {
    return data.byte(Item::SLOW_TABLE, static_cast<uint32_t>((SLOW_COUNTER & 63) + 1));
}

void Game::MOVE() {
    if (LANDED != 1) {
        VSPEED = plus(VSPEED, GRAVITY);
        if (VSPEED > SPEED_LIMIT) VSPEED = SPEED_LIMIT;
    }
    if (FLTOGNEW != 0) {
        const uint32_t entry = THRUST_OFFSET + 2u * static_cast<uint16_t>(ROTATION);
        HSPEED = add_speed(HSPEED, data.sword(entry));
        VSPEED = add_speed(VSPEED, data.sword(entry + 2));
    }

    // Whole pixels.
    if (HSPEED >= 0) {
        NEW_X_POS = plus(NEW_X_POS, HSPEED >> FAST_IGNORE_BITS);
        if (NEW_X_POS > RIGHT_LIMIT) {
            HSPEED = 0;
            NEW_X_POS = RIGHT_LIMIT;
        }
    } else {
        NEW_X_POS = plus(NEW_X_POS, -(magnitude(HSPEED) >> FAST_IGNORE_BITS));
        if (NEW_X_POS < LEFT_LIMIT) {
            HSPEED = 0;
            NEW_X_POS = LEFT_LIMIT;
        }
    }
    if (VSPEED >= 0) {
        NEW_Y_POS = plus(NEW_Y_POS, VSPEED >> FAST_IGNORE_BITS);
    } else {
        NEW_Y_POS = plus(NEW_Y_POS, -(magnitude(VSPEED) >> FAST_IGNORE_BITS));
        if (NEW_Y_POS < TOP_LIMIT) {
            VSPEED = 0;
            NEW_Y_POS = TOP_LIMIT;
        }
    }

    // The fraction: one more pixel in the frames whose threshold it reaches.
    const uint8_t threshold = dither_threshold();
    const auto fraction = [&](int16_t speed) {
        return static_cast<uint16_t>((magnitude(speed) & SLOW_MASK) >> SLOW_IGNORE_BITS);
    };
    if (fraction(HSPEED) >= threshold) {
        if (HSPEED > 0) {
            NEW_X_POS = plus(NEW_X_POS, 1);
            if (NEW_X_POS > RIGHT_LIMIT) {
                HSPEED = 0;
                NEW_X_POS = RIGHT_LIMIT;
            }
        } else if (HSPEED < 0) {
            NEW_X_POS = plus(NEW_X_POS, -1);
            if (NEW_X_POS < LEFT_LIMIT) {
                HSPEED = 0;
                NEW_X_POS = LEFT_LIMIT;
            }
        }
    }
    if (fraction(VSPEED) >= threshold) {
        if (VSPEED > 0) {
            NEW_Y_POS = plus(NEW_Y_POS, 1);
        } else if (VSPEED < 0) {
            NEW_Y_POS = plus(NEW_Y_POS, -1);
            if (NEW_Y_POS < TOP_LIMIT) {
                VSPEED = 0;
                NEW_Y_POS = TOP_LIMIT;
            }
        }
    }
}

NewPosition Game::NEW_POSITION(int16_t x, int16_t y, int16_t h, int16_t v) const {
    const uint8_t threshold = dither_threshold();
    const auto step = [threshold](int16_t coordinate, int16_t speed) {
        const uint16_t m = magnitude(speed);
        const int whole = m >> 9;
        const bool extra = ((m & 0x01F8) >> 3) >= threshold;
        if (speed > 0) return plus(coordinate, whole + (extra ? 1 : 0));
        if (speed < 0) return plus(coordinate, -(whole + (extra ? 1 : 0)));
        return coordinate;
    };
    return {step(x, h), step(y, v)};
}

void Game::SET_X_POSITION() {
    int16_t a = plus(CRASH_X, -320);
    X_POS = 320;
    const auto max_off = static_cast<int16_t>(landscape.MAX_OFF());
    if (a < 0) {
        X_POS = CRASH_X;
        a = 0;
    } else if (a > max_off) {
        X_POS = plus(320, a - max_off);
        a = max_off;
    }
    X_OFFSET = NEW_X_OFFSET = static_cast<uint16_t>(a);
    NEW_X_POS = X_POS;
    CRASH_X = plus(a, X_POS);
}

void Game::SET_STARTING_POSITION() {
    // The start row is kept at the top limit of flight or below it: a start point less
    // than 216 rows from the top of the world would put the module outside the world,
    // where no trial of the search below could ever be clear.
    int16_t a = plus(CRASH_Y, -START_HEIGHT);
    if (a < TOP_LIMIT) a = TOP_LIMIT;
    if (a >= 240) {
        Y_POS = 240;
        Y_OFFSET = NEW_Y_OFFSET = static_cast<uint16_t>(a - 240);
    } else {
        Y_OFFSET = NEW_Y_OFFSET = 0;
        Y_POS = a;
    }
    NEW_Y_POS = Y_POS;
    SET_X_POSITION();

    // The nearest clear place, 12 pixels at a time, right before left. The search ends
    // when both directions have left the world; the module then starts where it was put.
    Y_MODIFIER = 0;
    X_MODIFIER = 0;
    MODULE_COLLISION_TEST();
    bool right_open = true;
    bool left_open = true;
    for (int16_t step = START_STEP; COLLISION_FLAG != COLLISION_CLEAR; step += START_STEP) {
        if (!right_open && !left_open) {
            X_MODIFIER = 0;
            break;
        }
        if (right_open) {
            X_MODIFIER = step;
            MODULE_COLLISION_TEST();
            if (COLLISION_FLAG == COLLISION_CLEAR) break;
            if (COLLISION_FLAG == COLLISION_OUTSIDE) right_open = false;
        }
        if (left_open) {
            X_MODIFIER = static_cast<int16_t>(-step);
            MODULE_COLLISION_TEST();
            if (COLLISION_FLAG == COLLISION_CLEAR) break;
            if (COLLISION_FLAG == COLLISION_OUTSIDE) left_open = false;
        }
    }
    CRASH_X = plus(CRASH_X, X_MODIFIER);
    SET_X_POSITION();
}

}  // namespace game
