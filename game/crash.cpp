// The crash sequence. From the frame after a hit it runs in place of the controls and
// MOVE: the first frame breaks the module into its five pieces, throws sparks and takes a
// module away; every frame tumbles the pieces, removes a lost section, counts down to the
// message, and alternates a keyboard poll with the test for the next module.
#include <span>

#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// Where each piece of the wreck starts, from the module's top-left in orientation k.
struct Piece {
    uint16_t record;
    Item offsets;      // THR_COL_CON or CAR_COL_CON
    int16_t dx;        // from the section's first piece
    int16_t shape;     // first shape of the family
    int16_t step;      // from one orientation's shape to the next
    int16_t shape_dx;  // from the section's first shape
};

constexpr Piece PIECES[] = {
    {THRUSTER_RECORDS, Item::THR_COL_CON, 0, THRUSTER_SHAPE, THRUSTER_STEP, 0},
    {THRUSTER_HALF_2, Item::THR_COL_CON, PIECE_WIDTH, THRUSTER_SHAPE, THRUSTER_STEP, THRUSTER_HALF},
    {CARGO_RECORDS, Item::CAR_COL_CON, 0, CARGO_SHAPE, CARGO_STEP, 0},
    {CARGO_PIECE_2, Item::CAR_COL_CON, PIECE_WIDTH, CARGO_SHAPE, CARGO_STEP, CARGO_PIECE},
    {CARGO_PIECE_3, Item::CAR_COL_CON, 2 * PIECE_WIDTH, CARGO_SHAPE, CARGO_STEP, 2 * CARGO_PIECE},
};

// A spin byte: the rate grows with the speed, one per 256, and bit 7 or bit 15 of the
// scaled speed turns it the other way.
uint8_t spin(uint16_t hypotenuse, uint8_t sign_byte, uint8_t factor_byte, bool quartered) {
    const auto v = static_cast<uint16_t>(
        hypotenuse + static_cast<uint16_t>(common::SCALE_BY_RANDOM(
                         static_cast<int16_t>(hypotenuse), sign_byte & 1, factor_byte & 15)));
    auto rate = static_cast<uint8_t>((v >> 8) | (v & SPIN_UP));
    if (quartered) rate = static_cast<uint8_t>((rate & SPIN_UP) | QUARTERED_SPIN);
    return rate;
}

}  // namespace

void CrashState::dump(std::ostream& out) const {
    ReboundState::dump(out);
    dump_field(out, "FAST_DEBRIS", FAST_DEBRIS);
    dump_field(out, "QUIT_DELAY", QUIT_DELAY);
    dump_field(out, "THRUST_SPIN", THRUST_SPIN);
    dump_field(out, "CARGO_SPIN", CARGO_SPIN);
    dump_field(out, "SEPARATION_SPEED", SEPARATION_SPEED);
    dump_field(out, "MOD_VSPEED", MOD_VSPEED);
    dump_field(out, "LCOUNTER", LCOUNTER);
    dump_field(out, "FLAG", FLAG);
}

FrameResult Game::COLLISION() {
    // In its third frame the crash brakes everything that flew out of it, once.
    if (FAST_DEBRIS != 0 && ++FAST_DEBRIS == SLOWDOWN_FRAME) {
        FAST_DEBRIS = 0;
        for (uint16_t o = SLOWDOWN_RECORDS; o < ballistics_end(); o += RECORD_BYTES) {
            BALLISTIC.set(o, B_HSPEED, static_cast<int16_t>(BALLISTIC.get(o, B_HSPEED) / 2));
            BALLISTIC.set(o, B_VSPEED, static_cast<int16_t>(BALLISTIC.get(o, B_VSPEED) / 2));
        }
    }
    if (MODULE_COLLISION_FLAG == 1) {
        FIRST_CRASH_FRAME();
        X_MODIFIER = 0;
        Y_MODIFIER = 0;
        MODULE_COLLISION_TEST();
        if (COLLISION_FLAG == COLLISION_CLEAR || COLLISION_FLAG == COLLISION_OUTSIDE) {
            NO_COLLISION_SETUP();
        } else {
            COLLISION_SETUP();
        }
        COLLISION_SPARK_SHOWER();
    }
    return MAIN_COLLISION();
}

void Game::FIRST_CRASH_FRAME() {
    --MODULES;
    THRUST_OFFSET = DEFAULT_THRUST;
    CUT_THRUST = -1;
    start(GameData::offset(Item::MODULE_SOUND));
    const auto wx = static_cast<int16_t>(X_POS + X_OFFSET);
    const auto wy = static_cast<int16_t>(Y_POS + Y_OFFSET);
    CRASH_X = wx;
    CRASH_Y = wy;
    CLEAR_MODULE_AREA();
    IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    FAST_DEBRIS = 1;
    QUIT_DELAY = 1;
    TOTAL_BALLISTICS = CRASH_BALLISTICS;
    MODULE_COLLISION_FLAG = 2;

    // Each piece starts where it lies in the module, in the shape of its orientation.
    const int k = ROTATION / 2;
    for (const Piece& piece : PIECES) {
        const auto at = static_cast<uint32_t>(4 * k);
        BALLISTIC.set_flags(piece.record, LIVE_RECORD);
        BALLISTIC.set(piece.record, B_X_POS,
                      static_cast<int16_t>(wx + data.sword(piece.offsets, at) + piece.dx));
        BALLISTIC.set(piece.record, B_Y_POS,
                      static_cast<int16_t>(wy + data.sword(piece.offsets, at + 2)));
        const auto shape = static_cast<int16_t>(piece.shape + piece.step * k + piece.shape_dx);
        BALLISTIC.set(piece.record, B_SHAPE, shape);
        BALLISTIC.set(piece.record, B_OLD_SHAPE, shape);
    }

    // The impact speed, the rebound speed at two thirds of it (a quarter of that in one
    // crash of four), and the tumbling rates that follow from it.
    SPARK_HYPOTENUSE = GET_SQR(data, HSPEED, VSPEED);
    HYPOTENUSE = static_cast<uint16_t>(uint32_t{SPARK_HYPOTENUSE} * REBOUND_PERCENT / 100);
    const bool quartered = (RANDOM1 & 3) == 0;
    if (quartered) HYPOTENUSE = static_cast<uint16_t>(HYPOTENUSE / 4);
    THRUST_SPIN = spin(HYPOTENUSE, RANDOMNESS[0], RANDOMNESS[1], quartered);
    CARGO_SPIN = spin(HYPOTENUSE, RANDOMNESS[2], RANDOMNESS[3], quartered);
}

// Hit in the air: the two sections fly apart along the module's axis, on top of its own
// velocity, which stays the sparks' base.
void Game::NO_COLLISION_SETUP() {
    SEPARATION_SPEED = SEPARATION;
    const auto wx = static_cast<int16_t>(X_POS + X_OFFSET);
    const auto wy = static_cast<int16_t>(Y_POS + Y_OFFSET);
    SPARK_X_POS = static_cast<int16_t>(wx + SPARK_DX);
    SPARK_Y_POS = static_cast<int16_t>(wy + SPARK_DY);
    SPEED = AIR_HIT_SPARK_SPEED;
    const auto at = static_cast<uint32_t>(2 * ROTATION);
    const auto sx = static_cast<int16_t>(SEPARATION_SPEED * data.sbyte(Item::SEPARATE, at));
    const auto sy = static_cast<int16_t>(SEPARATION_SPEED * data.sbyte(Item::SEPARATE, at + 2));
    for (const uint16_t o : THRUSTER_PIECES) {
        BALLISTIC.set(o, B_HSPEED, debris_speed(HSPEED, static_cast<int16_t>(-sx)));
        BALLISTIC.set(o, B_VSPEED, debris_speed(VSPEED, static_cast<int16_t>(-sy)));
    }
    for (const uint16_t o : CARGO_PIECES) {
        BALLISTIC.set(o, B_HSPEED, debris_speed(HSPEED, sx));
        BALLISTIC.set(o, B_VSPEED, debris_speed(VSPEED, sy));
    }
}

void Game::COLLISION_SPARK_SHOWER() {
    TOTAL_SPARKS = CRASH_SPARKS;
    SPARK_SHOWER();
    // A module that comes down on a gun takes the gun with it.
    if (HIT_GUN_FLAG != 0) EXPLODE_GUN(HIT_GUN_FLAG);
}

FrameResult Game::MAIN_COLLISION() {
    if (static_cast<int16_t>(MODULES) <= 0) LAUNCH_MISSILES();
    if (LCOUNTER == 1) {
        IGNORE_SCROLL = 1;
        UPDATE_LANDSCAPE();
    }
    if (QUIT_DELAY != 0 && ++QUIT_DELAY == MESSAGE_DELAY) {
        QUIT_DELAY = 0;
        BLOCK_MESSAGE = message(MODULES != 0 ? Item::RT_ALT_MESSAGE : Item::C_MESSAGE);
    }
    SPIN_DEBRIS();
    INACTIVE_CARGO();

    ++MODULE_COLLISION_FLAG;
    if (MODULE_COLLISION_FLAG == 4) {
        MODULE_COLLISION_FLAG = 2;
        CHECK_KEYBOARD();
        return QUIT_FLAG == 1 ? FrameResult::ReportCard : FrameResult::Continue;
    }
    // TEST_RIGHT_ALT: the next module, once the delay is over and a module is left.
    if (machine.held(platform::RALT) && QUIT_DELAY == 0 && static_cast<int16_t>(MODULES) > 0) {
        return BETWEEN_MODULES();
    }
    return FrameResult::Continue;
}

// Each section turns by one orientation in as many of 64 frames as its rate says.
void Game::SPIN_DEBRIS() {
    for (const Piece& piece : PIECES) {
        BALLISTIC.set(piece.record, B_OLD_SHAPE, BALLISTIC.get(piece.record, B_SHAPE));
    }
    const uint8_t t = dither_threshold();
    if ((THRUST_SPIN & SPIN_RATE) >= t) {
        auto s = BALLISTIC.get(THRUSTER_RECORDS, B_OLD_SHAPE);
        if ((THRUST_SPIN & SPIN_UP) != 0) {
            s = static_cast<int16_t>(s + THRUSTER_STEP);
            if (s >= THRUSTER_WRAP) s = THRUSTER_SHAPE;
        } else {
            s = static_cast<int16_t>(s - THRUSTER_STEP);
            if (s <= -THRUSTER_SHAPE) s = THRUSTER_LAST;
        }
        BALLISTIC.set(THRUSTER_RECORDS, B_SHAPE, s);
        BALLISTIC.set(THRUSTER_HALF_2, B_SHAPE, static_cast<int16_t>(s + THRUSTER_HALF));
    }
    // SPIN_CARGO
    if ((CARGO_SPIN & SPIN_RATE) >= t) {
        auto s = BALLISTIC.get(CARGO_RECORDS, B_OLD_SHAPE);
        if ((CARGO_SPIN & SPIN_UP) != 0) {
            s = static_cast<int16_t>(s + CARGO_STEP);
            if (s >= CARGO_WRAP) s = CARGO_SHAPE;
        } else {
            s = static_cast<int16_t>(s - CARGO_STEP);
            if (s <= CARGO_SHAPE - CARGO_STEP) s = CARGO_LAST;
        }
        BALLISTIC.set(CARGO_RECORDS, B_SHAPE, s);
        BALLISTIC.set(CARGO_PIECE_2, B_SHAPE, static_cast<int16_t>(s + CARGO_PIECE));
        BALLISTIC.set(CARGO_PIECE_3, B_SHAPE, static_cast<int16_t>(s + 2 * CARGO_PIECE));
    }
}

// When one piece of a section is gone (it hit the ground or left the world), the rest of
// that section goes with it at the next projectile pass.
void Game::INACTIVE_CARGO() {
    const auto doom_section = [this](std::span<const uint16_t> section) {
        FLAG = 0;
        for (const uint16_t o : section) {
            if (!BALLISTIC.active(o)) FLAG = 1;
        }
        if (FLAG == 0) return false;
        for (const uint16_t o : section) {
            BALLISTIC.set_flags(o, static_cast<uint8_t>(BALLISTIC.flags(o) | B_DOOMED));
        }
        return true;
    };
    if (doom_section(CARGO_PIECES)) ++LCOUNTER;
    doom_section(THRUSTER_PIECES);
}

void Game::FOLLOW_WRECK() {
    SCROLL_VIEW(static_cast<int16_t>(BALLISTIC.get(CARGO_RECORDS, B_NEW_X_POS) - X_OFFSET),
                static_cast<int16_t>(BALLISTIC.get(CARGO_RECORDS, B_NEW_Y_POS) - Y_OFFSET));
}

}  // namespace game
