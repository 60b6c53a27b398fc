// The program's path: start-up, the option menu, loading the landscape, the game set-up,
// each module's RESTART, the report card, and EXIT.
#include <string>

#include "common/landscape_file.h"
#include "common/menu.h"
#include "common/text.h"
#include "game/dump.h"
#include "game/game.h"

namespace game {

namespace {

constexpr auto LOADING = common::text_record("Loading");
constexpr uint8_t LOADING_ATTRIBUTE = 0x8D;  // blinking light magenta
constexpr int START_COLUMN = 10;             // the first module starts above this column

}  // namespace

void FlowState::dump(std::ostream& out) const {
    dump_field(out, "SECTION", SECTION);
    dump_field(out, "MAX_WORD_OFFSET", MAX_WORD_OFFSET);
    dump_field(out, "GRAVITY", GRAVITY);
    dump_field(out, "DEFAULT_THRUST", DEFAULT_THRUST);
    dump_field(out, "THRUST_OFFSET", THRUST_OFFSET);
    dump_field(out, "MODULES", MODULES);
    dump_field(out, "GUNS", GUNS);
    dump_field(out, "MISSILES", MISSILES);
    dump_field(out, "TOTAL_GUNS", TOTAL_GUNS);
    dump_field(out, "TOTAL_MISSILES", TOTAL_MISSILES);
    dump_field(out, "SPEED_CONSTANT", SPEED_CONSTANT);
}

Game::Game(platform::Machine& machine_) : machine(machine_), vga(machine_.vga()), timer(machine_) {
    init_selectors();
}

void Game::run() {
    if (!data.load(machine.data())) {
        common::ERROR_MESSAGE(machine, *this, STARTUP_ERROR_RECORD);
        EXIT();
    }
    for (;;) {
        if (!NEW_GAME()) EXIT();
        if (!LOAD_DATA()) continue;
        GAME_SETUP();
        if (PLAY() == CardChoice::Exit) EXIT();
    }
}

CardChoice Game::PLAY() {
    for (;;) {
        RESTART();
        if (MAIN_LOOP() == FrameResult::NextModule) continue;
        return REPORT_CARD();
    }
}

bool Game::LOAD_DATA() {
    common::PRINT_TEXT(machine, 9, 37, LOADING_ATTRIBUTE, LOADING);
    const uint8_t played_before = directory.CURRENT_LANDSCAPE;
    const int slot = directory.FILE_SELECTOR.current_index;
    directory.CURRENT_LANDSCAPE = static_cast<uint8_t>(slot);
    // The file may have gone or been spoilt since the directory was read. Such a file
    // never reaches the tables: the player is told, and the menu comes back.
    const common::LoadResult result = common::load_landscape(machine.data(), slot, landscape);
    if (!result.loaded()) {
        directory.CURRENT_LANDSCAPE = played_before;
        const std::string why =
            "The landscape cannot be played: " + result.describe(slot) + ". Press any key.";
        common::ERROR_MESSAGE(machine, *this, common::make_text_record(why));
        return false;
    }
    for (int i = 0; i < LOADING_POLLS; ++i) machine.poll_key();
    return true;
}

void Game::GAME_SETUP() {
    MAX_WORD_OFFSET = landscape.MAX_WORD_OFFSET();
    const DifficultyRow& difficulty =
        DIFFICULTY_DATA[DIFFICULTY_SELECTOR.current_index % DIFFICULTY_DATA.size()];
    MAX_PROJECTILE_SPEED = difficulty.MAX_PROJECTILE_SPEED;
    STARTING_AGE = difficulty.STARTING_AGE;
    MISS_AMOUNT = difficulty.MISS_AMOUNT;
    MISS_FREQUENCY = difficulty.MISS_FREQUENCY;
    BOMBS = BOMB_RECORDS;
    GRAVITY = GRAVITY_DATA[GRAVITY_SELECTOR.current_index % GRAVITY_DATA.size()];
    DEFAULT_THRUST = GameData::offset(THRUST_SELECTOR.current_index == 0 ? Item::NORMAL_THRUST_TABLE
                                                                         : Item::HIGH_THRUST_TABLE);
    THRUST_OFFSET = DEFAULT_THRUST;
    MODULES = STARTING_MODULES;

    GUNS = 0;
    MISSILES = 0;
    for (int offset = 0; offset <= MAX_WORD_OFFSET;) {
        const uint8_t marker = landscape.GUN_TABLE(offset / 2);
        if (marker == 0) {
            offset += 2;
            continue;
        }
        if (marker == common::SILO_COLUMN) {
            ++MISSILES;
        } else {
            ++GUNS;
        }
        offset += 4;
    }
    TOTAL_GUNS = GUNS;
    TOTAL_MISSILES = MISSILES;
    MISSILE_STATUS = 0;
    MISSILES_WASTED = 0;
    NMM_COUNTER = 0;

    HIGHEST_POINT = NO_HIGH_POINT;
    for (int offset = 0; offset <= MAX_WORD_OFFSET; offset += 2) {
        const auto top = static_cast<int16_t>(landscape.top(offset / 2));
        if (top < HIGHEST_POINT) HIGHEST_POINT = top;
    }
    STAR_BORDER = static_cast<int16_t>(HIGHEST_POINT - BAND_ROWS);
    UP_STAR_BORDER = static_cast<int16_t>(HIGHEST_POINT - 2 * BAND_ROWS);
    DRAW_STAR_BORDER = UP_STAR_BORDER;
    ERASE_STAR_BORDER = UP_STAR_BORDER;
    ALL_STAR_BORDER = static_cast<int16_t>(HIGHEST_POINT - 3 * BAND_ROWS);
    CLEAN_STARS = 0;

    SLOW_MASK = static_cast<uint16_t>(0x3F << SLOW_IGNORE_BITS);
    FAST_IGNORE_BITS = static_cast<uint8_t>(SLOW_IGNORE_BITS + 6);

    CRASH_Y = static_cast<int16_t>(landscape.top(START_COLUMN));
    CRASH_X = START_COLUMN * 8;
    SET_STARTING_POSITION();
}

void Game::RESTART() {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Graphics);
    BLOCK_MESSAGE = 0;
    DIRECTION = 0;
    CYCLE = 0;
    FAST_CYCLE = 0;
    NEW_MODULE_CYCLES = 0;
    MISSILE_COUNTER = 0;
    landing_on_rubble = false;
    HSPEED = 0;
    VSPEED = 0;
    ROTATION = 0;
    OLDROTATION = 0;
    FLTOGNEW = 0;
    FLTOGOLD = 0;
    NO_BOMB = START_NO_BOMB;
    MODULE_COLLISION_FLAG = 0;
    LCOUNTER = 0;
    FAST_DEBRIS = 0;
    TOTAL_BALLISTICS = MODULE_BALLISTICS;
    HIT_GUN_FLAG = 0;
    RESET_PROJECTILES();
    IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
}

void Game::EXIT() {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Text80);
    machine.exit_program(0);
}

void Game::dump_state(std::ostream& out) const {
    dump_field(out, "RANDOM_SUM", RANDOM_SUM);
    dump_field(out, "RANDOMNESS_COUNTER", RANDOMNESS_COUNTER);
    dump_field(out, "RANDOM1", RANDOM1);
    dump_field(out, "RANDOM", RANDOM);
    dump_field(out, "SOUND_DATA", SOUND_DATA);
    dump_field(out, "SOUND_FLAG", static_cast<int8_t>(SOUND_FLAG));
    dump_field(out, "CURRENT_LANDSCAPE", directory.CURRENT_LANDSCAPE);
    dump_field(out, "FILE_SELECTOR", directory.FILE_SELECTOR.current_index);
    dump_field(out, "DIFFICULTY_SELECTOR", DIFFICULTY_SELECTOR.current_index);
    dump_field(out, "GRAVITY_SELECTOR", GRAVITY_SELECTOR.current_index);
    dump_field(out, "THRUST_SELECTOR", THRUST_SELECTOR.current_index);
    dump_field(out, "MAX_OFF", landscape.MAX_OFF());
    FlowState::dump(out);
    FrameState::dump(out);
    FlightState::dump(out);
    ViewState::dump(out);
    CollisionTestState::dump(out);
    LandscapeDrawState::dump(out);
    SpriteState::dump(out);
    StarState::dump(out);
    BallisticState::dump(out);
    LandingState::dump(out);
    GunState::dump(out);
    BombState::dump(out);
    CrashState::dump(out);
    MissileState::dump(out);
    SparkState::dump(out);

    for (int column = 0; column < common::COLUMNS; ++column) {
        const uint8_t value = landscape.GUN_TABLE(column);
        if (value != 0) out << "GUN_TABLE[" << column << "]=" << static_cast<int>(value) << '\n';
    }
    dump_ballistics(out);
}

}  // namespace game
