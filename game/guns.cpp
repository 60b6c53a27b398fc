// The guns: in every fourth frame of flight one ready gun near the module may fire a shell,
// aimed to lead the module's present motion within the difficulty's speed limit, and now
// and then thrown off its aim. A gun with a shell in flight is busy until the shell goes.
#include <algorithm>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int16_t MODULE_CENTRE = 11;  // from the module's top-left to its middle
constexpr int16_t SHELL_CENTRE = 4;    // from a shell's top-left to its middle
constexpr int16_t GUN_MIDDLE_ROW = 9;
constexpr int16_t ABOVE_GUN = 8;       // a shell fired upwards starts this far above the gun
constexpr int16_t BESIDE_GUN_ROW = 5;  // and one fired sideways this far below its top
constexpr int AIM_SHIFT = 3;           // displacements are aimed in eighths of a pixel
constexpr int SPEED_SHIFT = 7;         // speeds are led in units of SPEED_CONSTANT

}  // namespace

int16_t SHIFT_RIGHT(int16_t value, int n) {
    if (value >= 0) return static_cast<int16_t>(value >> n);
    const auto magnitude = static_cast<uint16_t>(-static_cast<uint16_t>(value));
    return static_cast<int16_t>(-static_cast<uint16_t>(magnitude >> n));
}

int16_t SHIFT_LEFT(int16_t value, int n) {
    if (value >= 0) return static_cast<int16_t>(static_cast<uint16_t>(value) << n);
    const auto magnitude = static_cast<uint16_t>(-static_cast<uint16_t>(value));
    return static_cast<int16_t>(-static_cast<uint16_t>(magnitude << n));
}

void Game::FIRE_ON_MODULE() {
    CHECK_KEYBOARD();
    if (guns.NEW_MODULE_CYCLES < HOLD_FIRE_TURNS) {
        ++guns.NEW_MODULE_CYCLES;
        return;
    }
    const int last = landscape.last_column();
    const int module_column = static_cast<int16_t>(flight.X_POS + view.X_OFFSET) >> 3;
    const int first = std::max(module_column - GUN_REACH, 0);
    const int end = std::min(module_column + GUN_REACH, last);

    // Hardened: a damaged landscape could crowd more guns into the window than a saved one can
    // hold; the list keeps the first it has room for.
    int found = 0;
    for (int x = first; x <= end && found < FOUND_GUN_ROOM;) {
        const uint8_t marker = landscape.GUN_TABLE(x);
        if ((marker & GUN_READY) == 0) {
            ++x;
            continue;
        }
        if ((marker & GUN_BUSY) == 0) guns.FOUND_GUN[found++] = static_cast<uint16_t>(2 * x);
        x += 2;
    }
    guns.FOUND_GUN[found] = FOUND_GUN_END;
    if (found == 0) return;
    for (int i = 0; i < RANDOM_GUNS; ++i) guns.RANDOM_GUN[i] = guns.FOUND_GUN[i % found];

    for (uint16_t o = SHELL_RECORDS; o < projectiles.BOMBS && o < SPARK_RECORDS;
         o += RECORD_BYTES) {
        if (!projectiles.BALLISTIC.active(o)) {
            NEW_PROJECTILE(o);
            return;
        }
    }
}

void Game::NEW_PROJECTILE(uint16_t o) {
    const int c = guns.RANDOM_GUN[(random.RANDOM1 & 0x3E) / 2] / 2;
    const auto top = static_cast<int16_t>(landscape.top(c));
    projectiles.LIMIT.set(o, LIMIT_AGE, static_cast<int16_t>(guns.STARTING_AGE));
    projectiles.BALLISTIC.set_flags(o, LIVE_RECORD);
    projectiles.BALLISTIC.set(o, B_OLD_SHAPE, SHELL_SHAPE);
    projectiles.BALLISTIC.set(o, B_SHAPE, SHELL_SHAPE);

    // SET_INITIAL_POSITION: above the gun when the module is higher than its middle,
    // otherwise beside it on the module's side.
    const auto mx = static_cast<int16_t>(flight.X_POS + view.X_OFFSET + MODULE_CENTRE);
    const auto my = static_cast<int16_t>(flight.Y_POS + view.Y_OFFSET + MODULE_CENTRE);
    const auto gun_x = static_cast<int16_t>(8 * c);
    int16_t x;
    int16_t y;
    if (my < top + GUN_MIDDLE_ROW) {
        x = static_cast<int16_t>(gun_x + 4);
        y = static_cast<int16_t>(top - ABOVE_GUN);
    } else {
        y = static_cast<int16_t>(top + BESIDE_GUN_ROW);
        x = static_cast<int16_t>(mx < gun_x + 8 ? gun_x - 8 : gun_x + 16);
    }
    projectiles.BALLISTIC.set(o, B_X_POS, x);
    projectiles.BALLISTIC.set(o, B_Y_POS, y);

    guns.X_DISPLACEMENT = static_cast<int16_t>(mx - SHELL_CENTRE - x);
    guns.Y_DISPLACEMENT = static_cast<int16_t>(my - SHELL_CENTRE - y);
    if (((random.RANDOM1 & 0x18) >> 3) >= guns.MISS_FREQUENCY) {
        guns.X_DISPLACEMENT = static_cast<int16_t>((random.RANDOM1 & 0x20) == 0
                                                       ? guns.X_DISPLACEMENT - guns.MISS_AMOUNT
                                                       : guns.X_DISPLACEMENT + guns.MISS_AMOUNT);
    }

    int16_t hs = 0;
    int16_t vs = 0;
    // OUT_OF_GUN_RANGE: too far above or below to aim, the shell just drops.
    if (guns.Y_DISPLACEMENT <= AIM_RANGE && guns.Y_DISPLACEMENT >= -AIM_RANGE) {
        guns.SHIFTED_HSPEED = SHIFT_RIGHT(flight.HSPEED, SPEED_SHIFT);
        guns.SHIFTED_VSPEED = SHIFT_RIGHT(flight.VSPEED, SPEED_SHIFT);
        guns.X_DISPLACEMENT = SHIFT_LEFT(guns.X_DISPLACEMENT, AIM_SHIFT);
        guns.Y_DISPLACEMENT = SHIFT_LEFT(guns.Y_DISPLACEMENT, AIM_SHIFT);
        // BEGIN_AIMING_LOOP: the fewest frames, so the fastest shot, within the limits. The
        // bounds keep both speeds within 16 bits.
        bool aimed = false;
        for (int s = 1; s <= AIM_STEPS && !aimed; ++s) {
            const int dy = guns.Y_DISPLACEMENT / s;
            if (dy + guns.SHIFTED_VSPEED > AIM_VERTICAL_LIMIT ||
                dy + guns.SHIFTED_VSPEED < -AIM_VERTICAL_LIMIT)
                continue;
            vs = static_cast<int16_t>(dy * flow.SPEED_CONSTANT + flight.VSPEED);
            const int dx = guns.X_DISPLACEMENT / s;
            if (dx + guns.SHIFTED_HSPEED > AIM_HORIZONTAL_LIMIT ||
                dx + guns.SHIFTED_HSPEED < -AIM_HORIZONTAL_LIMIT)
                continue;
            hs = static_cast<int16_t>(dx * flow.SPEED_CONSTANT + flight.HSPEED);
            guns.SPEED_SQUARED = static_cast<uint16_t>((int32_t{hs} * hs) >> 16);
            const auto vertical_squared = static_cast<uint16_t>((int32_t{vs} * vs) >> 16);
            aimed = guns.SPEED_SQUARED + vertical_squared <= guns.MAX_PROJECTILE_SPEED;
        }
        if (!aimed) {
            // Kept: with no aim found the flags hold B_LIVE alone, so the record stays free
            // and the gun stays ready.
            projectiles.BALLISTIC.set_flags(o, GAVE_UP_AIMING);
            return;
        }
    }

    // ENTER_PROJECTILE_VELOCITY, and the gun is busy until its shell goes.
    projectiles.BALLISTIC.set(o, B_HSPEED, hs);
    projectiles.BALLISTIC.set(o, B_VSPEED, vs);
    const int last = landscape.last_column();
    landscape.set_gun_table(c, GUN_READY | GUN_BUSY);
    for (const int side : {c + 1, c - 1}) {
        if (side >= 0 && side <= last && (landscape.GUN_TABLE(side) & GUN_READY) != 0) {
            landscape.set_gun_table(side, GUN_READY | GUN_BUSY);
        }
    }
    projectiles.LIMIT.set(o, LIMIT_GUN, static_cast<int16_t>(c));
}

void Game::FREE_UP_GUN(uint16_t o) {
    const int c = static_cast<uint16_t>(projectiles.LIMIT.get(o, LIMIT_GUN));
    const int last = landscape.last_column();
    for (const int column : {c, c + 1, c - 1}) {
        if (column < 0 || column > last) continue;
        landscape.set_gun_table(column, landscape.GUN_TABLE(column) & ~GUN_BUSY);
    }
}

void Game::EXPLODE_GUN(uint16_t column_word) {
    const int hit = column_word / 2;
    const int last = landscape.last_column();
    guns.GENERIC_FLAG = NO_GUN_FOUND;
    for (const int column : {hit - 1, hit, hit + 1}) {
        if (column >= 0 && column <= last) MAKE_RUBBLE(static_cast<uint16_t>(2 * column));
    }
    if (guns.GENERIC_FLAG == NO_GUN_FOUND) return;
    // Hardened: a gun that the counts never saw (a damaged landscape) cannot take GUNS below 0.
    if (flow.GUNS != 0) --flow.GUNS;
    const int gun = guns.GENERIC_FLAG / 2;
    resting_spark_shower(static_cast<int16_t>(8 * gun + 5),
                         static_cast<int16_t>(landscape.top(gun)), GUN_SPARKS, GUN_SPARK_SPEED,
                         GUN_SPARK_RISE);
}

}  // namespace game
