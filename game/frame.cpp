// MAIN_LOOP, one frame at a time: the controls, the module's flight, the projectiles, the
// view, the drawing and the collision found by it, the bitmap message, the frame wait and
// the tune. Then the keyboard poll and the screen between two modules.
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int MESSAGE_ROWS = 9;
constexpr int MESSAGE_BYTES = 12;
constexpr int MESSAGE_FIRST_BYTE = 34;
constexpr uint8_t RANDOM1_FRAME_STEP = 7;
constexpr uint8_t RANDOM1_BOMB_STEP = 11;

constexpr std::string_view MISSILES_LEFT_TEXT = "Missiles Left$";
constexpr std::string_view CONTINUE_TEXT = "Press Rt-Ctrl to continue, q to quit$";

}  // namespace

void FrameState::dump(std::ostream& out) const {
    dump_field(out, "SLOW_COUNTER", SLOW_COUNTER);
    dump_field(out, "NO_BOMB", NO_BOMB);
    dump_field(out, "DIRECTION", DIRECTION);
    dump_field(out, "CYCLE", CYCLE);
    dump_field(out, "FAST_CYCLE", FAST_CYCLE);
    dump_field(out, "CUT_THRUST", CUT_THRUST);
    dump_field(out, "QUIT_FLAG", QUIT_FLAG);
    dump_field(out, "BLOCK_MESSAGE", BLOCK_MESSAGE);
    dump_field(out, "NMM_COUNTER", NMM_COUNTER);
    dump_field(out, "MODULE_COLLISION_FLAG", MODULE_COLLISION_FLAG);
}

FrameResult Game::MAIN_LOOP() {
    for (;;) {
        const FrameResult result = frame();
        if (result != FrameResult::Continue) return result;
    }
}

FrameResult Game::frame() {
    timer.TIMERON();
    if (NMM_COUNTER != 0 && --NMM_COUNTER == 0) {
        BLOCK_MESSAGE = 0;
        ERASE_MESSAGE();
    }
    if (MISSILES == 0 && BLOCK_MESSAGE != message(Item::RT_ALT_MESSAGE)) {
        BLOCK_MESSAGE = message(Item::C_MESSAGE);
    }
    RANDOM1 = static_cast<uint8_t>(RANDOM1 + RANDOM1_FRAME_STEP);
    ++SLOW_COUNTER;

    if (MODULE_COLLISION_FLAG != 0) {
        const FrameResult crash = COLLISION();
        if (crash != FrameResult::Continue) return crash;
    } else {
        if ((SLOW_COUNTER & 3) == 0) {
            FIRE_ON_MODULE();
            if (QUIT_FLAG == 1) return FrameResult::ReportCard;
        }
        if (NO_BOMB != 0) --NO_BOMB;

        if (LANDED != 1) {
            if (machine.held(platform::LCTRL)) {
                DIRECTION = -1;
                ROTATION_STEP();
            } else if (machine.held(platform::LALT)) {
                DIRECTION = 1;
                ROTATION_STEP();
            } else {
                CYCLE = 0;
            }
        }
        FLTOGNEW = machine.held(platform::RALT) ? 1 : 0;
        if (machine.held(platform::RCTRL)) {
            RANDOM1 = static_cast<uint8_t>(RANDOM1 + RANDOM1_BOMB_STEP);
            if (LANDED != 1 && NO_BOMB == 0) DROP_BOMB();
        }
        MOVE();
    }

    UPDATE_BALLISTICS();
    if (MODULE_COLLISION_FLAG > 1) {
        FOLLOW_WRECK();
    } else {
        SCROLL_VIEW(NEW_X_POS, NEW_Y_POS);
    }
    PROCESS_BALLISTICS();
    if (MODULE_COLLISION_FLAG <= 1) {
        ERASE_MODULE();
        REDRAW_LANDSCAPE();
        DRAWING();
        LANDING();
        DRAW_FLAMES();
        X_POS = NEW_X_POS;
        Y_POS = NEW_Y_POS;
        OLDROTATION = ROTATION;
        FLTOGOLD = FLTOGNEW;
    }
    UPDATING_BALLISTICS();
    X_OFFSET = NEW_X_OFFSET;
    Y_OFFSET = NEW_Y_OFFSET;
    DRAW_MESSAGE();
    timer.DELAY_LOOP();
    PLAY_SOUND(machine, tunes());
    return FrameResult::Continue;
}

// One step of the rotation key repeat: a turn at once, five frames without, then a turn
// every second frame.
void Game::ROTATION_STEP() {
    if (CYCLE == 0) {
        CYCLE = 1;
        FAST_CYCLE = 0;
    } else if (FAST_CYCLE == 0) {
        if (++CYCLE == 7) FAST_CYCLE = 1;
    } else {
        if (++FAST_CYCLE == 3) FAST_CYCLE = 1;
    }
    if (CYCLE == 1 || FAST_CYCLE == 1) {
        ROTATION = static_cast<int16_t>(ROTATION + (DIRECTION == 1 ? 2 : -2));
        if (ROTATION < 0) ROTATION = LAST_ROTATION;
        if (ROTATION == LAST_ROTATION + 2) ROTATION = 0;
    }
}

void Game::CHECK_KEYBOARD() {
    QUIT_FLAG = 0;
    const auto key = machine.poll_key();
    if (!key) return;
    switch (*key) {
        case 'p':
            common::SPEAKER_OFF(machine);
            while (!machine.poll_key()) {
            }
            return;
        case ' ':
            if (MODULE_COLLISION_FLAG != 0) return;
            if (CUT_THRUST != 1) {
                CUT_THRUST = 1;
                THRUST_OFFSET = GameData::offset(Item::LOW_THRUST_TABLE);
                BLOCK_MESSAGE = message(Item::THRUST_MESSAGE);
                NMM_COUNTER = 0;
            } else {
                CUT_THRUST = -1;
                THRUST_OFFSET = DEFAULT_THRUST;
                BLOCK_MESSAGE = 0;
                ERASE_MESSAGE();
            }
            return;
        case 'q':
            QUIT_FLAG = 1;
            return;
        case 's':
            SOUND_FLAG = static_cast<uint8_t>(-SOUND_FLAG);
            common::SPEAKER_OFF(machine);
            return;
        default:
            return;
    }
}

void Game::DRAW_MESSAGE() {
    if (BLOCK_MESSAGE == 0) return;
    vga.set_rotate(0);
    vga.set_bit_mask(0xFF);
    for (int row = 0; row < MESSAGE_ROWS; ++row) {
        for (int i = 0; i < MESSAGE_BYTES; ++i) {
            const uint8_t byte =
                data.byte(BLOCK_MESSAGE + static_cast<uint32_t>(row * MESSAGE_BYTES + i));
            vga.write_whole(row * platform::BYTES_PER_ROW + MESSAGE_FIRST_BYTE + i, byte);
        }
    }
}

void Game::ERASE_MESSAGE() {
    vga.set_rotate(0);
    vga.set_bit_mask(0xFF);
    for (int row = 0; row < MESSAGE_ROWS; ++row) {
        for (int i = 0; i < MESSAGE_BYTES; ++i) {
            vga.write_whole(row * platform::BYTES_PER_ROW + MESSAGE_FIRST_BYTE + i, 0);
        }
    }
}

FrameResult Game::BETWEEN_MODULES() {
    machine.set_mode(platform::VideoMode::Text40);
    BLOCK_MESSAGE = 0;
    common::SPEAKER_OFF(machine);
    SOUND_DATA = 0;
    if (MODULES == 1) {
        machine.set_cursor(9, 7);
        machine.dos_print(data.dollar_string(Item::LAST_TEXT));
    } else {
        const int digits = PHRASE_NUMBER(MODULES, 9, 7);
        machine.set_cursor(9, 7 + digits);
        machine.dos_print(data.dollar_string(Item::MODULE_TEXT));
    }
    const int digits = PHRASE_NUMBER(MISSILES, 12, 12);
    machine.set_cursor(12, 12 + digits + 1);
    machine.dos_print(MISSILES_LEFT_TEXT);
    machine.set_cursor(24, 2);
    machine.dos_print(CONTINUE_TEXT);
    for (;;) {
        if (machine.held(platform::RCTRL)) {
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
