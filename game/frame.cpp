// MAIN_LOOP, one frame at a time: the controls, the module's flight, the projectiles, the
// view, the drawing and the collision found by it, the bitmap message, the frame wait and
// the tune. Then the keyboard poll and the screen between two modules.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

// A frame works out new positions first, then draws, then copies the new values over the old, so
// the drawing routines can compare the two. MODULE_COLLISION_FLAG steers it: zero gives the player
// control, anything else hands the frame to COLLISION, and above 1 the ordinary module drawing
// stops too. Keys reach the game in two ways: held keys are read every frame, typed ones only
// through the keyboard poll, which leaves its answer in QUIT_FLAG, THRUST_OFFSET and the message
// fields.
constexpr int MESSAGE_ROWS = 9;
constexpr int MESSAGE_BYTES = 12;
constexpr int MESSAGE_FIRST_BYTE = 34;
constexpr uint8_t RANDOM1_FRAME_STEP = 7;
constexpr uint8_t RANDOM1_BOMB_STEP = 11;

// DOS printing stops at the dollar sign and does not show it.
constexpr std::string_view MISSILES_LEFT_TEXT = "Missiles Left$";
constexpr std::string_view CONTINUE_TEXT = "Press Rt-Ctrl to continue, q to quit$";

}  // namespace

FrameResult Game::MAIN_LOOP() {
    for (;;) {
        const FrameResult result = run_frame();
        if (result != FrameResult::Continue) return result;
    }
}

FrameResult Game::run_frame() {
    timer.TIMERON();
    // Zero means no countdown is running. Testing it first keeps the unsigned counter from
    // wrapping to 65535, and the message goes in the frame that brings it to 0.
    if (frame.NMM_COUNTER != 0 && --frame.NMM_COUNTER == 0) {
        frame.BLOCK_MESSAGE = 0;
        ERASE_MESSAGE();
    }
    // This follows the countdown, so with no missiles left C_MESSAGE replaces an expired message
    // in the same frame.
    if (flow.MISSILES == 0 && frame.BLOCK_MESSAGE != message(Item::RT_ALT_MESSAGE)) {
        frame.BLOCK_MESSAGE = message(Item::C_MESSAGE);
    }
    random.RANDOM1 = static_cast<uint8_t>(random.RANDOM1 + RANDOM1_FRAME_STEP);
    ++frame.SLOW_COUNTER;

    if (frame.MODULE_COLLISION_FLAG != 0) {
        const FrameResult crash = COLLISION();
        if (crash != FrameResult::Continue) return crash;
    } else {
        // The typed keys are polled inside this call, so "q" is noticed only every fourth frame.
        // The counter wraps at 256, a multiple of 4, which keeps the rhythm even.
        if ((frame.SLOW_COUNTER & 3) == 0) {
            FIRE_ON_MODULE();
            if (frame.QUIT_FLAG == 1) return FrameResult::ReportCard;
        }
        if (frame.NO_BOMB != 0) --frame.NO_BOMB;

        if (landing.LANDED != 1) {
            // Left Ctrl wins when both turning keys are down.
            if (machine.held(platform::LCTRL)) {
                frame.DIRECTION = -1;
                rotation_step();
            } else if (machine.held(platform::LALT)) {
                frame.DIRECTION = 1;
                rotation_step();
            } else {
                // Letting go of both keys makes the next press turn at once.
                frame.CYCLE = 0;
            }
        }
        // MOVE reads this flag, so it must be set first.
        flight.FLTOGNEW = machine.held(platform::RALT) ? 1 : 0;
        if (machine.held(platform::RCTRL)) {
            random.RANDOM1 = static_cast<uint8_t>(random.RANDOM1 + RANDOM1_BOMB_STEP);
            if (landing.LANDED != 1 && frame.NO_BOMB == 0) DROP_BOMB();
        }
        MOVE();
    }

    UPDATE_BALLISTICS();
    if (frame.MODULE_COLLISION_FLAG > 1) {
        follow_wreck();
    } else {
        SCROLL_VIEW(flight.NEW_X_POS, flight.NEW_Y_POS);
    }
    PROCESS_BALLISTICS();
    // A flag of 1 still draws the module as usual. The order matters: the old image goes, the
    // landscape is repaired, and then the module is drawn at its new place.
    if (frame.MODULE_COLLISION_FLAG <= 1) {
        ERASE_MODULE();
        REDRAW_LANDSCAPE();
        DRAWING();
        LANDING();
        DRAW_FLAMES();
        // Copied only now, because the steps above need both the old and the new values.
        flight.X_POS = flight.NEW_X_POS;
        flight.Y_POS = flight.NEW_Y_POS;
        flight.OLDROTATION = flight.ROTATION;
        flight.FLTOGOLD = flight.FLTOGNEW;
    }
    UPDATING_BALLISTICS();
    view.X_OFFSET = view.NEW_X_OFFSET;
    view.Y_OFFSET = view.NEW_Y_OFFSET;
    // Drawn again each frame, after everything else, so the message stays on top.
    DRAW_MESSAGE();
    timer.DELAY_LOOP();
    tune.PLAY_SOUND(machine, tunes());
    return FrameResult::Continue;
}

// One step of the rotation key repeat: a turn at once, five frames without, then a turn
// every second frame.
void Game::rotation_step() {
    // Held from rest, the key turns the module on calls 1, 7, 9, 11 and so on: CYCLE climbs from 1
    // to 7, then FAST_CYCLE runs 1, 2, 1, 2.
    if (frame.CYCLE == 0) {
        frame.CYCLE = 1;
        frame.FAST_CYCLE = 0;
    } else if (frame.FAST_CYCLE == 0) {
        if (++frame.CYCLE == 7) frame.FAST_CYCLE = 1;
    } else {
        if (++frame.FAST_CYCLE == 3) frame.FAST_CYCLE = 1;
    }
    if (frame.CYCLE == 1 || frame.FAST_CYCLE == 1) {
        // ROTATION takes the even values 0 to 38, and MOVE doubles it to reach a pair of 16-bit
        // thrust values. It wraps both ways: 0 - 2 gives 38, 38 + 2 gives 0. The upper test is for
        // equality, so an odd value would slip past it.
        flight.ROTATION = static_cast<int16_t>(flight.ROTATION + (frame.DIRECTION == 1 ? 2 : -2));
        if (flight.ROTATION < 0) flight.ROTATION = LAST_ROTATION;
        if (flight.ROTATION == LAST_ROTATION + 2) flight.ROTATION = 0;
    }
}

void Game::CHECK_KEYBOARD() {
    // A quit request lasts only until the next poll.
    frame.QUIT_FLAG = 0;
    const auto key = machine.poll_key();
    if (!key) return;
    switch (*key) {
        case 'p':
            common::SPEAKER_OFF(machine);
            // The whole game waits here for any key, and that key is used up.
            while (!machine.poll_key()) {
            }
            return;
        case ' ':
            if (frame.MODULE_COLLISION_FLAG != 0) return;
            // Both 0 and -1 count as uncut.
            if (frame.CUT_THRUST != 1) {
                frame.CUT_THRUST = 1;
                flow.THRUST_OFFSET = GameData::offset(Item::LOW_THRUST_TABLE);
                frame.BLOCK_MESSAGE = message(Item::THRUST_MESSAGE);
                // A countdown left from an earlier message would otherwise take this one down
                // early.
                frame.NMM_COUNTER = 0;
            } else {
                frame.CUT_THRUST = -1;
                flow.THRUST_OFFSET = flow.DEFAULT_THRUST;
                frame.BLOCK_MESSAGE = 0;
                ERASE_MESSAGE();
            }
            return;
        case 'q':
            frame.QUIT_FLAG = 1;
            return;
        case 's':
            // Negation in eight bits swaps 1 and 255; a zero would stay zero.
            tune.SOUND_FLAG = static_cast<uint8_t>(-tune.SOUND_FLAG);
            common::SPEAKER_OFF(machine);
            return;
        default:
            return;
    }
}

void Game::DRAW_MESSAGE() {
    if (frame.BLOCK_MESSAGE == 0) return;
    vga.set_rotate(0);
    vga.set_bit_mask(0xFF);
    for (int row = 0; row < MESSAGE_ROWS; ++row) {
        for (int i = 0; i < MESSAGE_BYTES; ++i) {
            // The image is stored row by row, 12 bytes or 96 pixels to a row, 108 bytes in all.
            const uint8_t byte =
                data.byte(frame.BLOCK_MESSAGE + static_cast<uint32_t>(row * MESSAGE_BYTES + i));
            vga.write_whole(row * platform::BYTES_PER_ROW + MESSAGE_FIRST_BYTE + i, byte);
        }
    }
}

// Blanks the rectangle DRAW_MESSAGE fills but leaves BLOCK_MESSAGE alone; a caller must clear that
// too, or the next frame draws the message again.
void Game::ERASE_MESSAGE() {
    vga.set_rotate(0);
    vga.set_bit_mask(0xFF);
    for (int row = 0; row < MESSAGE_ROWS; ++row) {
        for (int i = 0; i < MESSAGE_BYTES; ++i) {
            vga.write_whole(row * platform::BYTES_PER_ROW + MESSAGE_FIRST_BYTE + i, 0);
        }
    }
}

FrameResult Game::between_modules() {
    machine.set_mode(platform::VideoMode::Text40);
    frame.BLOCK_MESSAGE = 0;
    common::SPEAKER_OFF(machine);
    tune.SOUND_DATA = 0;
    if (flow.MODULES == 1) {
        machine.set_cursor(9, 7);
        machine.dos_print(data.dollar_string(Item::LAST_TEXT));
    } else {
        const int digits = PHRASE_NUMBER(flow.MODULES, 9, 7);
        // The text follows the number directly: one digit at column 7 puts it at column 8. The
        // missile line below adds one more column as a gap.
        machine.set_cursor(9, 7 + digits);
        machine.dos_print(data.dollar_string(Item::MODULE_TEXT));
    }
    const int digits = PHRASE_NUMBER(flow.MISSILES, 12, 12);
    machine.set_cursor(12, 12 + digits + 1);
    machine.dos_print(MISSILES_LEFT_TEXT);
    machine.set_cursor(24, 2);
    machine.dos_print(CONTINUE_TEXT);
    for (;;) {
        if (machine.held(platform::RCTRL)) {
            // RESTART does not place the module, so the new start is found here, from the current
            // CRASH_X and CRASH_Y.
            SET_STARTING_POSITION();
            return FrameResult::NextModule;
        }
        const auto key = machine.poll_key();
        if (key && *key == 'q') return FrameResult::ReportCard;
    }
}

common::TuneBank Game::tunes() const {
    return {data.block, GameData::offset(Item::SIREN_SOUND)};
}

}  // namespace game
