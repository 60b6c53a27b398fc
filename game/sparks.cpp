// The spark shower: up to 16 harmless sparks from one point, each at the base velocity
// (HSPEED, VSPEED) plus a random share of SPEED, drawn from one bit-rotation of a pool byte.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// The base speed plus the spark's share.
// Mended: held at the speed limit: after the fastest crashes the sum would otherwise wrap
// and send the spark the other way at full speed.
int16_t spark_speed(int16_t base, int16_t share) {
    return static_cast<int16_t>(std::clamp(base + share, -int{SPEED_LIMIT}, int{SPEED_LIMIT}));
}

}  // namespace

void Game::SPARK_SHOWER() {
    for (uint8_t& pool : random.RANDOMNESS) pool = static_cast<uint8_t>(pool + random.RANDOM1);
    // Mended: four pool bytes serve four sparks each: no shower throws more than 16, so no
    // count can take the pool past its end.
    const int wanted = std::min(sparks.TOTAL_SPARKS, MOST_SPARKS);
    collision.COUNTER = 0;
    if (wanted == 0) return;
    for (uint16_t o = SPARK_RECORDS; o < THRUSTER_RECORDS; o += RECORD_BYTES) {
        if (projectiles.BALLISTIC.active(o)) continue;
        if (collision.COUNTER % 4 == 0) random.RANDOM = random.RANDOMNESS[collision.COUNTER / 4];
        projectiles.BALLISTIC.set_flags(o, HARMLESS_RECORD);
        projectiles.BALLISTIC.set(o, B_X_POS, sparks.SPARK_X_POS);
        projectiles.BALLISTIC.set(o, B_NEW_X_POS, sparks.SPARK_X_POS);
        projectiles.BALLISTIC.set(o, B_Y_POS, sparks.SPARK_Y_POS);
        projectiles.BALLISTIC.set(o, B_NEW_Y_POS, sparks.SPARK_Y_POS);
        random.RANDOM = platform::rotate_right(random.RANDOM, 1);
        projectiles.BALLISTIC.set(o, B_OLD_SHAPE, SPARK_SHAPE);
        projectiles.BALLISTIC.set(o, B_SHAPE, SPARK_SHAPE);
        sparks.MOD_HSPEED = spark_speed(
            flight.HSPEED,
            common::SCALE_BY_RANDOM(sparks.SPEED, random.RANDOM & 1, random.RANDOM & 15));
        projectiles.BALLISTIC.set(o, B_HSPEED, sparks.MOD_HSPEED);
        projectiles.BALLISTIC.set(
            o, B_VSPEED,
            spark_speed(flight.VSPEED, common::SCALE_BY_RANDOM(sparks.SPEED, random.RANDOM & 0x10,
                                                               random.RANDOM >> 4)));
        if (++collision.COUNTER == wanted) return;
    }
}

void Game::resting_spark_shower(int16_t x, int16_t y, uint8_t count, int16_t spread, int16_t rise) {
    sparks.SPARK_X_POS = x;
    sparks.SPARK_Y_POS = y;
    sparks.TOTAL_SPARKS = count;
    sparks.SPEED = spread;
    const int16_t saved_h = flight.HSPEED;
    const int16_t saved_v = flight.VSPEED;
    flight.HSPEED = 0;
    flight.VSPEED = rise;
    SPARK_SHOWER();
    flight.HSPEED = saved_h;
    flight.VSPEED = saved_v;
}

}  // namespace game
