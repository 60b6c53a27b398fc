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

void GunState::dump(std::ostream& out) const {
    dump_field(out, "MAX_PROJECTILE_SPEED", MAX_PROJECTILE_SPEED);
    dump_field(out, "STARTING_AGE", STARTING_AGE);
    dump_field(out, "MISS_AMOUNT", MISS_AMOUNT);
    dump_field(out, "MISS_FREQUENCY", MISS_FREQUENCY);
    dump_field(out, "NEW_MODULE_CYCLES", NEW_MODULE_CYCLES);
    dump_field(out, "GENERIC_FLAG", GENERIC_FLAG);
    dump_field(out, "X_DISPLACEMENT", X_DISPLACEMENT);
    dump_field(out, "Y_DISPLACEMENT", Y_DISPLACEMENT);
    dump_field(out, "SHIFTED_HSPEED", SHIFTED_HSPEED);
    dump_field(out, "SHIFTED_VSPEED", SHIFTED_VSPEED);
    dump_field(out, "SPEED_SQUARED", SPEED_SQUARED);
}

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
    if (NEW_MODULE_CYCLES < HOLD_FIRE_TURNS) {
        ++NEW_MODULE_CYCLES;
        return;
    }
    const int last = landscape.last_column();
    const int module_column = static_cast<int16_t>(X_POS + X_OFFSET) >> 3;
    const int first = std::max(module_column - GUN_REACH, 0);
    const int end = std::min(module_column + GUN_REACH, last);

    // A damaged landscape could crowd more guns into the window than a saved one can
    // hold; the list keeps the first it has room for.
    int found = 0;
    for (int x = first; x <= end && found < FOUND_GUN_ROOM;) {
        const uint8_t marker = landscape.GUN_TABLE(x);
        if ((marker & GUN_READY) == 0) {
            ++x;
            continue;
        }
        if ((marker & GUN_BUSY) == 0) FOUND_GUN[found++] = static_cast<uint16_t>(2 * x);
        x += 2;
    }
    FOUND_GUN[found] = FOUND_GUN_END;
    if (found == 0) return;
    for (int i = 0; i < RANDOM_GUNS; ++i) RANDOM_GUN[i] = FOUND_GUN[i % found];

    for (uint16_t o = SHELL_RECORDS; o < BOMBS && o < SPARK_RECORDS; o += RECORD_BYTES) {
        if (!BALLISTIC.active(o)) {
            NEW_PROJECTILE(o);
            return;
        }
    }
}

void Game::NEW_PROJECTILE(uint16_t o) {
    const int c = RANDOM_GUN[(RANDOM1 & 0x3E) / 2] / 2;
    const auto top = static_cast<int16_t>(landscape.top(c));
    LIMIT.set(o, LIMIT_AGE, static_cast<int16_t>(STARTING_AGE));
    BALLISTIC.set_flags(o, LIVE_RECORD);
    BALLISTIC.set(o, B_OLD_SHAPE, SHELL_SHAPE);
    BALLISTIC.set(o, B_SHAPE, SHELL_SHAPE);

    // SET_INITIAL_POSITION: above the gun when the module is higher than its middle,
    // otherwise beside it on the module's side.
    const auto mx = static_cast<int16_t>(X_POS + X_OFFSET + MODULE_CENTRE);
    const auto my = static_cast<int16_t>(Y_POS + Y_OFFSET + MODULE_CENTRE);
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
    BALLISTIC.set(o, B_X_POS, x);
    BALLISTIC.set(o, B_Y_POS, y);

    X_DISPLACEMENT = static_cast<int16_t>(mx - SHELL_CENTRE - x);
    Y_DISPLACEMENT = static_cast<int16_t>(my - SHELL_CENTRE - y);
    if (((RANDOM1 & 0x18) >> 3) >= MISS_FREQUENCY) {
        X_DISPLACEMENT = static_cast<int16_t>((RANDOM1 & 0x20) == 0 ? X_DISPLACEMENT - MISS_AMOUNT
                                                                    : X_DISPLACEMENT + MISS_AMOUNT);
    }

    int16_t hs = 0;
    int16_t vs = 0;
    // OUT_OF_GUN_RANGE: too far above or below to aim, the shell just drops.
    if (Y_DISPLACEMENT <= AIM_RANGE && Y_DISPLACEMENT >= -AIM_RANGE) {
        SHIFTED_HSPEED = SHIFT_RIGHT(HSPEED, SPEED_SHIFT);
        SHIFTED_VSPEED = SHIFT_RIGHT(VSPEED, SPEED_SHIFT);
        X_DISPLACEMENT = SHIFT_LEFT(X_DISPLACEMENT, AIM_SHIFT);
        Y_DISPLACEMENT = SHIFT_LEFT(Y_DISPLACEMENT, AIM_SHIFT);
        // BEGIN_AIMING_LOOP: the fewest frames, so the fastest shot, within the limits. The
        // bounds keep both speeds within 16 bits.
        bool aimed = false;
        for (int s = 1; s <= AIM_STEPS && !aimed; ++s) {
            const int dy = Y_DISPLACEMENT / s;
            if (dy + SHIFTED_VSPEED > AIM_VERTICAL_LIMIT ||
                dy + SHIFTED_VSPEED < -AIM_VERTICAL_LIMIT)
                continue;
            vs = static_cast<int16_t>(dy * SPEED_CONSTANT + VSPEED);
            const int dx = X_DISPLACEMENT / s;
            if (dx + SHIFTED_HSPEED > AIM_HORIZONTAL_LIMIT ||
                dx + SHIFTED_HSPEED < -AIM_HORIZONTAL_LIMIT)
                continue;
            hs = static_cast<int16_t>(dx * SPEED_CONSTANT + HSPEED);
            SPEED_SQUARED = static_cast<uint16_t>((int32_t{hs} * hs) >> 16);
            const auto vertical_squared = static_cast<uint16_t>((int32_t{vs} * vs) >> 16);
            aimed = SPEED_SQUARED + vertical_squared <= MAX_PROJECTILE_SPEED;
        }
        if (!aimed) {
            // No aim found: the record stays free and the gun stays ready.
            BALLISTIC.set_flags(o, GAVE_UP_AIMING);
            return;
        }
    }

    // ENTER_PROJECTILE_VELOCITY, and the gun is busy until its shell goes.
    BALLISTIC.set(o, B_HSPEED, hs);
    BALLISTIC.set(o, B_VSPEED, vs);
    const int last = landscape.last_column();
    landscape.set_GUN_TABLE(c, GUN_READY | GUN_BUSY);
    for (const int side : {c + 1, c - 1}) {
        if (side >= 0 && side <= last && (landscape.GUN_TABLE(side) & GUN_READY) != 0) {
            landscape.set_GUN_TABLE(side, GUN_READY | GUN_BUSY);
        }
    }
    LIMIT.set(o, LIMIT_GUN, static_cast<int16_t>(c));
}

void Game::FREE_UP_GUN(uint16_t o) {
    const int c = static_cast<uint16_t>(LIMIT.get(o, LIMIT_GUN));
    const int last = landscape.last_column();
    for (const int column : {c, c + 1, c - 1}) {
        if (column < 0 || column > last) continue;
        landscape.set_GUN_TABLE(column, landscape.GUN_TABLE(column) & ~GUN_BUSY);
    }
}

void Game::EXPLODE_GUN(uint16_t column_word) {
    const int hit = column_word / 2;
    const int last = landscape.last_column();
    GENERIC_FLAG = NO_GUN_FOUND;
    for (const int column : {hit - 1, hit, hit + 1}) {
        if (column >= 0 && column <= last) MAKE_RUBBLE(static_cast<uint16_t>(2 * column));
    }
    if (GENERIC_FLAG == NO_GUN_FOUND) return;
    // A gun that the counts never saw (a damaged landscape) cannot take GUNS below 0.
    if (GUNS != 0) --GUNS;
    const int gun = GENERIC_FLAG / 2;
    resting_spark_shower(static_cast<int16_t>(8 * gun + 5),
                         static_cast<int16_t>(landscape.top(gun)), GUN_SPARKS, GUN_SPARK_SPEED,
                         GUN_SPARK_RISE);
}

}  // namespace game
