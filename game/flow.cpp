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

Game::Game(platform::Machine& machine_) : machine(machine_), vga(machine_.vga()), timer(machine_) {
    init_selectors();
}

void Game::run() {
    if (!data.load(machine.data())) {
        common::ERROR_MESSAGE(machine, random, STARTUP_ERROR_RECORD);
        EXIT();
    }
    for (;;) {
        if (!NEW_GAME()) EXIT();
        if (!LOAD_DATA()) continue;
        game_setup();
        if (play_game() == CardChoice::Exit) EXIT();
    }
}

CardChoice Game::play_game() {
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
    // Hardened: the file may have gone or been spoilt since the directory was read. Such a file
    // never reaches the tables: the player is told, and the menu comes back.
    const common::LoadResult result = common::load_landscape(machine.data(), slot, landscape);
    if (!result.loaded()) {
        directory.CURRENT_LANDSCAPE = played_before;
        const std::string why =
            "The landscape cannot be played: " + result.describe(slot) + ". Press any key.";
        common::ERROR_MESSAGE(machine, random, common::make_text_record(why));
        return false;
    }
    for (int i = 0; i < LOADING_POLLS; ++i) machine.poll_key();
    return true;
}

void Game::game_setup() {
    flow.MAX_WORD_OFFSET = landscape.MAX_WORD_OFFSET();
    const DifficultyRow& difficulty =
        DIFFICULTY_DATA[DIFFICULTY_SELECTOR.current_index % DIFFICULTY_DATA.size()];
    guns.MAX_PROJECTILE_SPEED = difficulty.MAX_PROJECTILE_SPEED;
    guns.STARTING_AGE = difficulty.STARTING_AGE;
    guns.MISS_AMOUNT = difficulty.MISS_AMOUNT;
    guns.MISS_FREQUENCY = difficulty.MISS_FREQUENCY;
    projectiles.BOMBS = BOMB_RECORDS;
    flow.GRAVITY = GRAVITY_DATA[GRAVITY_SELECTOR.current_index % GRAVITY_DATA.size()];
    flow.DEFAULT_THRUST = GameData::offset(
        THRUST_SELECTOR.current_index == 0 ? Item::NORMAL_THRUST_TABLE : Item::HIGH_THRUST_TABLE);
    flow.THRUST_OFFSET = flow.DEFAULT_THRUST;
    flow.MODULES = STARTING_MODULES;

    flow.GUNS = 0;
    flow.MISSILES = 0;
    for (int offset = 0; offset <= flow.MAX_WORD_OFFSET;) {
        const uint8_t marker = landscape.GUN_TABLE(offset / 2);
        if (marker == 0) {
            offset += 2;
            continue;
        }
        if (marker == common::SILO_COLUMN) {
            ++flow.MISSILES;
        } else {
            ++flow.GUNS;
        }
        offset += 4;
    }
    flow.TOTAL_GUNS = flow.GUNS;
    flow.TOTAL_MISSILES = flow.MISSILES;
    missiles.MISSILE_STATUS = 0;
    landing.MISSILES_WASTED = 0;
    frame.NMM_COUNTER = 0;

    stars.HIGHEST_POINT = NO_HIGH_POINT;
    for (int offset = 0; offset <= flow.MAX_WORD_OFFSET; offset += 2) {
        const auto top = static_cast<int16_t>(landscape.top(offset / 2));
        if (top < stars.HIGHEST_POINT) stars.HIGHEST_POINT = top;
    }
    stars.STAR_BORDER = static_cast<int16_t>(stars.HIGHEST_POINT - BAND_ROWS);
    stars.UP_STAR_BORDER = static_cast<int16_t>(stars.HIGHEST_POINT - 2 * BAND_ROWS);
    stars.DRAW_STAR_BORDER = stars.UP_STAR_BORDER;
    stars.ERASE_STAR_BORDER = stars.UP_STAR_BORDER;
    stars.ALL_STAR_BORDER = static_cast<int16_t>(stars.HIGHEST_POINT - 3 * BAND_ROWS);
    stars.CLEAN_STARS = 0;

    flight.SLOW_MASK = static_cast<uint16_t>(0x3F << flight.SLOW_IGNORE_BITS);
    flight.FAST_IGNORE_BITS = static_cast<uint8_t>(flight.SLOW_IGNORE_BITS + 6);

    flight.CRASH_Y = static_cast<int16_t>(landscape.top(START_COLUMN));
    flight.CRASH_X = START_COLUMN * 8;
    SET_STARTING_POSITION();
}

void Game::RESTART() {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Graphics);
    frame.BLOCK_MESSAGE = 0;
    frame.DIRECTION = 0;
    frame.CYCLE = 0;
    frame.FAST_CYCLE = 0;
    guns.NEW_MODULE_CYCLES = 0;
    landing.MISSILE_COUNTER = 0;
    landing.landing_on_rubble = false;
    flight.HSPEED = 0;
    flight.VSPEED = 0;
    flight.ROTATION = 0;
    flight.OLDROTATION = 0;
    flight.FLTOGNEW = 0;
    flight.FLTOGOLD = 0;
    frame.NO_BOMB = START_NO_BOMB;
    frame.MODULE_COLLISION_FLAG = 0;
    crash.LCOUNTER = 0;
    crash.FAST_DEBRIS = 0;
    projectiles.TOTAL_BALLISTICS = MODULE_BALLISTICS;
    sprite.HIT_GUN_FLAG = 0;
    RESET_PROJECTILES();
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
}

void Game::EXIT() {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Text80);
    machine.exit_program(0);
}

void Game::dump_state(std::ostream& out) const {
    // Every scalar of the state in the dump's order: the part that owns it and its name,
    // which is also the name in the dump.
#define FIELD(part, name) dump_field(out, #name, part.name)
    FIELD(random, RANDOM_SUM);
    FIELD(random, RANDOMNESS_COUNTER);
    FIELD(random, RANDOM1);
    FIELD(random, RANDOM);
    FIELD(tune, SOUND_DATA);
    dump_field(out, "SOUND_FLAG", static_cast<int8_t>(tune.SOUND_FLAG));
    dump_field(out, "CURRENT_LANDSCAPE", directory.CURRENT_LANDSCAPE);
    dump_field(out, "FILE_SELECTOR", directory.FILE_SELECTOR.current_index);
    dump_field(out, "DIFFICULTY_SELECTOR", DIFFICULTY_SELECTOR.current_index);
    dump_field(out, "GRAVITY_SELECTOR", GRAVITY_SELECTOR.current_index);
    dump_field(out, "THRUST_SELECTOR", THRUST_SELECTOR.current_index);
    dump_field(out, "MAX_OFF", landscape.MAX_OFF());
    FIELD(flow, SECTION);
    FIELD(flow, MAX_WORD_OFFSET);
    FIELD(flow, GRAVITY);
    FIELD(flow, DEFAULT_THRUST);
    FIELD(flow, THRUST_OFFSET);
    FIELD(flow, MODULES);
    FIELD(flow, GUNS);
    FIELD(flow, MISSILES);
    FIELD(flow, TOTAL_GUNS);
    FIELD(flow, TOTAL_MISSILES);
    FIELD(flow, SPEED_CONSTANT);
    FIELD(frame, SLOW_COUNTER);
    FIELD(frame, NO_BOMB);
    FIELD(frame, DIRECTION);
    FIELD(frame, CYCLE);
    FIELD(frame, FAST_CYCLE);
    FIELD(frame, CUT_THRUST);
    FIELD(frame, QUIT_FLAG);
    FIELD(frame, BLOCK_MESSAGE);
    FIELD(frame, NMM_COUNTER);
    FIELD(frame, MODULE_COLLISION_FLAG);
    FIELD(flight, X_POS);
    FIELD(flight, Y_POS);
    FIELD(flight, NEW_X_POS);
    FIELD(flight, NEW_Y_POS);
    FIELD(flight, HSPEED);
    FIELD(flight, VSPEED);
    FIELD(flight, ROTATION);
    FIELD(flight, OLDROTATION);
    FIELD(flight, FLTOGNEW);
    FIELD(flight, FLTOGOLD);
    FIELD(flight, SLOW_IGNORE_BITS);
    FIELD(flight, FAST_IGNORE_BITS);
    FIELD(flight, SLOW_MASK);
    FIELD(flight, CRASH_X);
    FIELD(flight, CRASH_Y);
    FIELD(flight, X_MODIFIER);
    FIELD(flight, Y_MODIFIER);
    FIELD(view, X_OFFSET);
    FIELD(view, Y_OFFSET);
    FIELD(view, NEW_X_OFFSET);
    FIELD(view, NEW_Y_OFFSET);
    FIELD(view, SCROLL_FLAG);
    FIELD(collision, COLLISION_FLAG);
    FIELD(collision, MODULE_Y);
    FIELD(collision, ROTATE);
    FIELD(collision, MODULE_OFFSET);
    FIELD(collision, LANDSCAPE_OFFSET);
    FIELD(collision, COLLISION_MASK);
    FIELD(collision, COUNTER);
    FIELD(sweep, IGNORE_SCROLL);
    FIELD(sweep, ERASE_COUNTER);
    FIELD(sweep, DRAW_COUNTER);
    FIELD(sweep, BYTE_COUNTER);
    FIELD(sweep, LEFTMASK);
    FIELD(sweep, RIGHTMASK);
    FIELD(sweep, LOWER_LIMIT);
    FIELD(sweep, UPPER_LIMIT);
    FIELD(sprite, BITE);
    FIELD(sprite, BIT);
    FIELD(sprite, MASK0);
    FIELD(sprite, MASK1);
    FIELD(sprite, BIGLOOP);
    FIELD(sprite, HIT_GUN_FLAG);
    FIELD(stars, HIGHEST_POINT);
    FIELD(stars, STAR_BORDER);
    FIELD(stars, UP_STAR_BORDER);
    FIELD(stars, DRAW_STAR_BORDER);
    FIELD(stars, ERASE_STAR_BORDER);
    FIELD(stars, ALL_STAR_BORDER);
    FIELD(stars, CLEAN_STARS);
    FIELD(stars, OVERLAP_FLAG);
    FIELD(projectiles, BOMBS);
    FIELD(projectiles, TOTAL_BALLISTICS);
    FIELD(projectiles, BALLISTIC_FLAG);
    FIELD(projectiles, MAX_BALLISTIC);
    FIELD(projectiles, BALLISTIC_CONVERT);
    FIELD(projectiles, BALLISTIC_Y);
    FIELD(projectiles, FIRST_Y);
    FIELD(projectiles, LAST_Y);
    FIELD(projectiles, CONVERT_OFFSET);
    FIELD(landing, LANDED);
    FIELD(landing, MISSILE_MAX);
    FIELD(landing, TARGET_MISSILE);
    FIELD(guns, MAX_PROJECTILE_SPEED);
    FIELD(guns, STARTING_AGE);
    FIELD(guns, MISS_AMOUNT);
    FIELD(guns, MISS_FREQUENCY);
    FIELD(guns, NEW_MODULE_CYCLES);
    FIELD(guns, GENERIC_FLAG);
    FIELD(guns, X_DISPLACEMENT);
    FIELD(guns, Y_DISPLACEMENT);
    FIELD(guns, SHIFTED_HSPEED);
    FIELD(guns, SHIFTED_VSPEED);
    FIELD(guns, SPEED_SQUARED);
    FIELD(rebound, SLOPE_ANGLE);
    FIELD(rebound, H_FLAG);
    FIELD(rebound, V_FLAG);
    FIELD(rebound, DIG_COUNTER);
    FIELD(rebound, DIG_ANGLE_MODIFIER);
    FIELD(rebound, SPARK_HYPOTENUSE);
    FIELD(rebound, HYPOTENUSE);
    FIELD(crash, FAST_DEBRIS);
    FIELD(crash, QUIT_DELAY);
    FIELD(crash, THRUST_SPIN);
    FIELD(crash, CARGO_SPIN);
    FIELD(crash, SEPARATION_SPEED);
    FIELD(crash, MOD_VSPEED);
    FIELD(crash, LCOUNTER);
    FIELD(crash, FLAG);
    FIELD(missiles, MISSILE_STATUS);
    FIELD(landing, MISSILES_WASTED);
    FIELD(landing, MISSILE_COUNTER);
    FIELD(sparks, SPARK_X_POS);
    FIELD(sparks, SPARK_Y_POS);
    FIELD(sparks, SPEED);
    FIELD(sparks, TOTAL_SPARKS);
    FIELD(sparks, MOD_HSPEED);
#undef FIELD

    for (int column = 0; column < common::COLUMNS; ++column) {
        const uint8_t value = landscape.GUN_TABLE(column);
        if (value != 0) out << "GUN_TABLE[" << column << "]=" << static_cast<int>(value) << '\n';
    }
    dump_ballistics(out);
}

}  // namespace game
