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

FrameResult Game::COLLISION() {
    // In its third frame the crash brakes everything that flew out of it, once.
    if (crash.FAST_DEBRIS != 0 && ++crash.FAST_DEBRIS == SLOWDOWN_FRAME) {
        crash.FAST_DEBRIS = 0;
        for (uint16_t o = SLOWDOWN_RECORDS; o < projectiles.ballistics_end(); o += RECORD_BYTES) {
            projectiles.BALLISTIC.set(
                o, B_HSPEED, static_cast<int16_t>(projectiles.BALLISTIC.get(o, B_HSPEED) / 2));
            projectiles.BALLISTIC.set(
                o, B_VSPEED, static_cast<int16_t>(projectiles.BALLISTIC.get(o, B_VSPEED) / 2));
        }
    }
    if (frame.MODULE_COLLISION_FLAG == 1) {
        first_crash_frame();
        flight.X_MODIFIER = 0;
        flight.Y_MODIFIER = 0;
        MODULE_COLLISION_TEST();
        if (collision.COLLISION_FLAG == COLLISION_CLEAR ||
            collision.COLLISION_FLAG == COLLISION_OUTSIDE) {
            NO_COLLISION_SETUP();
        } else {
            COLLISION_SETUP();
        }
        COLLISION_SPARK_SHOWER();
    }
    return MAIN_COLLISION();
}

void Game::first_crash_frame() {
    --flow.MODULES;
    flow.THRUST_OFFSET = flow.DEFAULT_THRUST;
    frame.CUT_THRUST = -1;
    tune.start(GameData::offset(Item::MODULE_SOUND));
    const auto wx = static_cast<int16_t>(flight.X_POS + view.X_OFFSET);
    const auto wy = static_cast<int16_t>(flight.Y_POS + view.Y_OFFSET);
    flight.CRASH_X = wx;
    flight.CRASH_Y = wy;
    CLEAR_MODULE_AREA();
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
    crash.FAST_DEBRIS = 1;
    crash.QUIT_DELAY = 1;
    projectiles.TOTAL_BALLISTICS = CRASH_BALLISTICS;
    frame.MODULE_COLLISION_FLAG = 2;

    // Each piece starts where it lies in the module, in the shape of its orientation.
    const int k = flight.ROTATION / 2;
    for (const Piece& piece : PIECES) {
        const auto at = static_cast<uint32_t>(4 * k);
        projectiles.BALLISTIC.set_flags(piece.record, LIVE_RECORD);
        projectiles.BALLISTIC.set(
            piece.record, B_X_POS,
            static_cast<int16_t>(wx + data.sword(piece.offsets, at) + piece.dx));
        projectiles.BALLISTIC.set(piece.record, B_Y_POS,
                                  static_cast<int16_t>(wy + data.sword(piece.offsets, at + 2)));
        const auto shape = static_cast<int16_t>(piece.shape + piece.step * k + piece.shape_dx);
        projectiles.BALLISTIC.set(piece.record, B_SHAPE, shape);
        projectiles.BALLISTIC.set(piece.record, B_OLD_SHAPE, shape);
    }

    // The impact speed, the rebound speed at two thirds of it (a quarter of that in one
    // crash of four), and the tumbling rates that follow from it.
    rebound.SPARK_HYPOTENUSE = GET_SQR(data, flight.HSPEED, flight.VSPEED);
    rebound.HYPOTENUSE =
        static_cast<uint16_t>(uint32_t{rebound.SPARK_HYPOTENUSE} * REBOUND_PERCENT / 100);
    const bool quartered = (random.RANDOM1 & 3) == 0;
    if (quartered) rebound.HYPOTENUSE = static_cast<uint16_t>(rebound.HYPOTENUSE / 4);
    crash.THRUST_SPIN =
        spin(rebound.HYPOTENUSE, random.RANDOMNESS[0], random.RANDOMNESS[1], quartered);
    crash.CARGO_SPIN =
        spin(rebound.HYPOTENUSE, random.RANDOMNESS[2], random.RANDOMNESS[3], quartered);
}

// Hit in the air: the two sections fly apart along the module's axis, on top of its own
// velocity, which stays the sparks' base.
void Game::NO_COLLISION_SETUP() {
    crash.SEPARATION_SPEED = SEPARATION;
    const auto wx = static_cast<int16_t>(flight.X_POS + view.X_OFFSET);
    const auto wy = static_cast<int16_t>(flight.Y_POS + view.Y_OFFSET);
    sparks.SPARK_X_POS = static_cast<int16_t>(wx + SPARK_DX);
    sparks.SPARK_Y_POS = static_cast<int16_t>(wy + SPARK_DY);
    sparks.SPEED = AIR_HIT_SPARK_SPEED;
    const auto at = static_cast<uint32_t>(2 * flight.ROTATION);
    const auto sx = static_cast<int16_t>(crash.SEPARATION_SPEED * data.sbyte(Item::SEPARATE, at));
    const auto sy =
        static_cast<int16_t>(crash.SEPARATION_SPEED * data.sbyte(Item::SEPARATE, at + 2));
    for (const uint16_t o : THRUSTER_PIECES) {
        projectiles.BALLISTIC.set(o, B_HSPEED,
                                  debris_speed(flight.HSPEED, static_cast<int16_t>(-sx)));
        projectiles.BALLISTIC.set(o, B_VSPEED,
                                  debris_speed(flight.VSPEED, static_cast<int16_t>(-sy)));
    }
    for (const uint16_t o : CARGO_PIECES) {
        projectiles.BALLISTIC.set(o, B_HSPEED, debris_speed(flight.HSPEED, sx));
        projectiles.BALLISTIC.set(o, B_VSPEED, debris_speed(flight.VSPEED, sy));
    }
}

void Game::COLLISION_SPARK_SHOWER() {
    sparks.TOTAL_SPARKS = CRASH_SPARKS;
    SPARK_SHOWER();
    // A module that comes down on a gun takes the gun with it.
    if (sprite.HIT_GUN_FLAG != 0) EXPLODE_GUN(sprite.HIT_GUN_FLAG);
}

FrameResult Game::MAIN_COLLISION() {
    if (static_cast<int16_t>(flow.MODULES) <= 0) LAUNCH_MISSILES();
    if (crash.LCOUNTER == 1) {
        sweep.IGNORE_SCROLL = 1;
        UPDATE_LANDSCAPE();
    }
    if (crash.QUIT_DELAY != 0 && ++crash.QUIT_DELAY == MESSAGE_DELAY) {
        crash.QUIT_DELAY = 0;
        frame.BLOCK_MESSAGE = message(flow.MODULES != 0 ? Item::RT_ALT_MESSAGE : Item::C_MESSAGE);
    }
    spin_debris();
    INACTIVE_CARGO();

    ++frame.MODULE_COLLISION_FLAG;
    if (frame.MODULE_COLLISION_FLAG == 4) {
        frame.MODULE_COLLISION_FLAG = 2;
        CHECK_KEYBOARD();
        return frame.QUIT_FLAG == 1 ? FrameResult::ReportCard : FrameResult::Continue;
    }
    // TEST_RIGHT_ALT: the next module, once the delay is over and a module is left.
    if (machine.held(platform::RALT) && crash.QUIT_DELAY == 0 &&
        static_cast<int16_t>(flow.MODULES) > 0) {
        return between_modules();
    }
    return FrameResult::Continue;
}

// Each section turns by one orientation in as many of 64 frames as its rate says.
void Game::spin_debris() {
    for (const Piece& piece : PIECES) {
        projectiles.BALLISTIC.set(piece.record, B_OLD_SHAPE,
                                  projectiles.BALLISTIC.get(piece.record, B_SHAPE));
    }
    const uint8_t t = dither_threshold();
    // A section turns one orientation when its spin rate passes the threshold; its first
    // piece's shape steps through the family, going round at either end, and the other
    // pieces follow at their fixed distances.
    const auto spin = [&](uint8_t spin_byte, const SpinFamily& family,
                          std::span<const uint16_t> pieces, int16_t piece_step) {
        if ((spin_byte & SPIN_RATE) < t) return;
        const int16_t s = family.turn(projectiles.BALLISTIC.get(pieces[0], B_OLD_SHAPE),
                                      (spin_byte & SPIN_UP) != 0);
        for (size_t i = 0; i < pieces.size(); ++i) {
            projectiles.BALLISTIC.set(pieces[i], B_SHAPE,
                                      static_cast<int16_t>(s + static_cast<int>(i) * piece_step));
        }
    };
    spin(crash.THRUST_SPIN, THRUSTER_FAMILY, THRUSTER_PIECES, THRUSTER_HALF);
    spin(crash.CARGO_SPIN, CARGO_FAMILY, CARGO_PIECES, CARGO_PIECE);  // SPIN_CARGO
}

// When one piece of a section is gone (it hit the ground or left the world), the rest of
// that section goes with it at the next projectile pass.
void Game::INACTIVE_CARGO() {
    const auto doom_section = [this](std::span<const uint16_t> section) {
        crash.FLAG = 0;
        for (const uint16_t o : section) {
            if (!projectiles.BALLISTIC.active(o)) crash.FLAG = 1;
        }
        if (crash.FLAG == 0) return false;
        for (const uint16_t o : section) {
            projectiles.BALLISTIC.set_flags(
                o, static_cast<uint8_t>(projectiles.BALLISTIC.flags(o) | B_DOOMED));
        }
        return true;
    };
    if (doom_section(CARGO_PIECES)) ++crash.LCOUNTER;
    doom_section(THRUSTER_PIECES);
}

void Game::follow_wreck() {
    SCROLL_VIEW(
        static_cast<int16_t>(projectiles.BALLISTIC.get(CARGO_RECORDS, B_NEW_X_POS) - view.X_OFFSET),
        static_cast<int16_t>(projectiles.BALLISTIC.get(CARGO_RECORDS, B_NEW_Y_POS) -
                             view.Y_OFFSET));
}

}  // namespace game
