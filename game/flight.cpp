// The module's flight: gravity, thrust, whole pixels plus a frame-counter dither, the
// flight envelope, and the place where each module starts.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// A speed plus a change, held within the speed limit in either direction.
int16_t add_speed(int16_t speed, int16_t change) {
    // Hardened: sound thrust tables keep every component small enough that the sum fits
    // in 16 bits; a damaged one is clamped rather than wrapped.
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

uint8_t Game::dither_threshold() const {
    return data.byte(Item::SLOW_TABLE, static_cast<uint32_t>((frame.SLOW_COUNTER & 63) + 1));
}

void Game::MOVE() {
    if (landing.LANDED != 1) {
        flight.VSPEED = plus(flight.VSPEED, flow.GRAVITY);
        if (flight.VSPEED > SPEED_LIMIT) flight.VSPEED = SPEED_LIMIT;
    }
    if (flight.FLTOGNEW != 0) {
        const uint32_t entry = flow.THRUST_OFFSET + 2u * static_cast<uint16_t>(flight.ROTATION);
        flight.HSPEED = add_speed(flight.HSPEED, data.sword(entry));
        flight.VSPEED = add_speed(flight.VSPEED, data.sword(entry + 2));
    }

    // Whole pixels.
    if (flight.HSPEED >= 0) {
        flight.NEW_X_POS = plus(flight.NEW_X_POS, flight.HSPEED >> flight.FAST_IGNORE_BITS);
        if (flight.NEW_X_POS > RIGHT_LIMIT) {
            flight.HSPEED = 0;
            flight.NEW_X_POS = RIGHT_LIMIT;
        }
    } else {
        flight.NEW_X_POS =
            plus(flight.NEW_X_POS, -(magnitude(flight.HSPEED) >> flight.FAST_IGNORE_BITS));
        if (flight.NEW_X_POS < LEFT_LIMIT) {
            flight.HSPEED = 0;
            flight.NEW_X_POS = LEFT_LIMIT;
        }
    }
    if (flight.VSPEED >= 0) {
        flight.NEW_Y_POS = plus(flight.NEW_Y_POS, flight.VSPEED >> flight.FAST_IGNORE_BITS);
    } else {
        flight.NEW_Y_POS =
            plus(flight.NEW_Y_POS, -(magnitude(flight.VSPEED) >> flight.FAST_IGNORE_BITS));
        if (flight.NEW_Y_POS < TOP_LIMIT) {
            flight.VSPEED = 0;
            flight.NEW_Y_POS = TOP_LIMIT;
        }
    }

    // The fraction: one more pixel in the frames whose threshold it reaches.
    const uint8_t threshold = dither_threshold();
    const auto fraction = [&](int16_t speed) {
        return static_cast<uint16_t>((magnitude(speed) & flight.SLOW_MASK) >>
                                     flight.SLOW_IGNORE_BITS);
    };
    if (fraction(flight.HSPEED) >= threshold) {
        if (flight.HSPEED > 0) {
            flight.NEW_X_POS = plus(flight.NEW_X_POS, 1);
            if (flight.NEW_X_POS > RIGHT_LIMIT) {
                flight.HSPEED = 0;
                flight.NEW_X_POS = RIGHT_LIMIT;
            }
        } else if (flight.HSPEED < 0) {
            flight.NEW_X_POS = plus(flight.NEW_X_POS, -1);
            if (flight.NEW_X_POS < LEFT_LIMIT) {
                flight.HSPEED = 0;
                flight.NEW_X_POS = LEFT_LIMIT;
            }
        }
    }
    if (fraction(flight.VSPEED) >= threshold) {
        if (flight.VSPEED > 0) {
            flight.NEW_Y_POS = plus(flight.NEW_Y_POS, 1);
        } else if (flight.VSPEED < 0) {
            flight.NEW_Y_POS = plus(flight.NEW_Y_POS, -1);
            if (flight.NEW_Y_POS < TOP_LIMIT) {
                flight.VSPEED = 0;
                flight.NEW_Y_POS = TOP_LIMIT;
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
    int16_t a = plus(flight.CRASH_X, -START_SCREEN_X);
    flight.X_POS = START_SCREEN_X;
    const auto max_off = static_cast<int16_t>(landscape.MAX_OFF());
    if (a < 0) {
        flight.X_POS = flight.CRASH_X;
        a = 0;
    } else if (a > max_off) {
        flight.X_POS = plus(START_SCREEN_X, a - max_off);
        a = max_off;
    }
    view.X_OFFSET = view.NEW_X_OFFSET = static_cast<uint16_t>(a);
    flight.NEW_X_POS = flight.X_POS;
    flight.CRASH_X = plus(a, flight.X_POS);
}

void Game::SET_STARTING_POSITION() {
    // Mended: the start row is kept at the top limit of flight or below it: a start point less
    // than 216 rows from the top of the world would put the module outside the world,
    // where no trial of the search below could ever be clear.
    int16_t a = plus(flight.CRASH_Y, -START_HEIGHT);
    if (a < TOP_LIMIT) a = TOP_LIMIT;
    if (a >= START_SCREEN_Y) {
        flight.Y_POS = START_SCREEN_Y;
        view.Y_OFFSET = view.NEW_Y_OFFSET = static_cast<uint16_t>(a - START_SCREEN_Y);
    } else {
        view.Y_OFFSET = view.NEW_Y_OFFSET = 0;
        flight.Y_POS = a;
    }
    flight.NEW_Y_POS = flight.Y_POS;
    SET_X_POSITION();

    // The nearest clear place, 12 pixels at a time, right before left.
    // Mended: the search ends when both directions have left the world; the module then
    // starts where it was put.
    flight.Y_MODIFIER = 0;
    flight.X_MODIFIER = 0;
    MODULE_COLLISION_TEST();
    bool right_open = true;
    bool left_open = true;
    for (int16_t step = START_STEP; collision.COLLISION_FLAG != COLLISION_CLEAR;
         step += START_STEP) {
        if (!right_open && !left_open) {
            flight.X_MODIFIER = 0;
            break;
        }
        if (right_open) {
            flight.X_MODIFIER = step;
            MODULE_COLLISION_TEST();
            if (collision.COLLISION_FLAG == COLLISION_CLEAR) break;
            if (collision.COLLISION_FLAG == COLLISION_OUTSIDE) right_open = false;
        }
        if (left_open) {
            flight.X_MODIFIER = static_cast<int16_t>(-step);
            MODULE_COLLISION_TEST();
            if (collision.COLLISION_FLAG == COLLISION_CLEAR) break;
            if (collision.COLLISION_FLAG == COLLISION_OUTSIDE) left_open = false;
        }
    }
    flight.CRASH_X = plus(flight.CRASH_X, flight.X_MODIFIER);
    SET_X_POSITION();
}

}  // namespace game
