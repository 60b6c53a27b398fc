// The spark shower: up to 16 harmless sparks from one point, each at the base velocity
// (HSPEED, VSPEED) plus a random share of SPEED, drawn from one bit-rotation of a pool byte.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// The base speed plus the spark's share, held at the speed limit: after the fastest
// crashes the sum would otherwise wrap and send the spark the other way at full speed.
int16_t spark_speed(int16_t base, int16_t share) {
    return static_cast<int16_t>(std::clamp(base + share, -int{SPEED_LIMIT}, int{SPEED_LIMIT}));
}

}  // namespace

void SparkState::dump(std::ostream& out) const {
    dump_field(out, "SPARK_X_POS", SPARK_X_POS);
    dump_field(out, "SPARK_Y_POS", SPARK_Y_POS);
    dump_field(out, "SPEED", SPEED);
    dump_field(out, "TOTAL_SPARKS", TOTAL_SPARKS);
    dump_field(out, "MOD_HSPEED", MOD_HSPEED);
}

void Game::SPARK_SHOWER() {
    for (uint8_t& pool : RANDOMNESS) pool = static_cast<uint8_t>(pool + RANDOM1);
    // Four pool bytes serve four sparks each: no shower throws more than 16.
    const int wanted = std::min(TOTAL_SPARKS, MOST_SPARKS);
    COUNTER = 0;
    if (wanted == 0) return;
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
        if (BALLISTIC.active(o)) continue;
        if (COUNTER % 4 == 0) RANDOM = RANDOMNESS[COUNTER / 4];
        BALLISTIC.set_flags(o, HARMLESS_RECORD);
        BALLISTIC.set(o, B_X_POS, SPARK_X_POS);
        BALLISTIC.set(o, B_NEW_X_POS, SPARK_X_POS);
        BALLISTIC.set(o, B_Y_POS, SPARK_Y_POS);
        BALLISTIC.set(o, B_NEW_Y_POS, SPARK_Y_POS);
        RANDOM = platform::rotate_right(RANDOM, 1);
        BALLISTIC.set(o, B_OLD_SHAPE, SPARK_SHAPE);
        BALLISTIC.set(o, B_SHAPE, SPARK_SHAPE);
        MOD_HSPEED = spark_speed(HSPEED, common::SCALE_BY_RANDOM(SPEED, RANDOM & 1, RANDOM & 15));
        BALLISTIC.set(o, B_HSPEED, MOD_HSPEED);
        BALLISTIC.set(
            o, B_VSPEED,
            spark_speed(VSPEED, common::SCALE_BY_RANDOM(SPEED, RANDOM & 0x10, RANDOM >> 4)));
        if (++COUNTER == wanted) return;
    }
}

void Game::resting_spark_shower(int16_t x, int16_t y, uint8_t sparks, int16_t spread,
                                int16_t rise) {
    SPARK_X_POS = x;
    SPARK_Y_POS = y;
    TOTAL_SPARKS = sparks;
    SPEED = spread;
    const int16_t saved_h = HSPEED;
    const int16_t saved_v = VSPEED;
    HSPEED = 0;
    VSPEED = rise;
    SPARK_SHOWER();
    HSPEED = saved_h;
    VSPEED = saved_v;
}

}  // namespace game
