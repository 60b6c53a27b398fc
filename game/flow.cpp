// The program's path: start-up, the option menu, loading the landscape, the game set-up,
// each module's RESTART, the report card, and EXIT.
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/landscape_file.h"
#include "common/menu.h"
#include "common/text.h"
#include "game/dump.h"
#include "game/fields.h"
#include "game/game.h"

namespace game {

namespace {

// Each pass of the loop in run() is one game: menu, landscape file, set-up, then modules until the
// report card. Set-up turns the menu choices and the landscape tables into the shared state that
// the frame loop reads. Each module then begins with RESTART, which resets part of that state but
// does not choose a position, so SET_STARTING_POSITION must already have run. Routines report back
// by return value and the loops act on it; EXIT is the one way out.
constexpr auto LOADING = common::text_record("Loading");
constexpr uint8_t LOADING_ATTRIBUTE = 0x8D;  // blinking light magenta
constexpr int START_COLUMN = 10;             // the first module starts above this column

}  // namespace

Game::Game(platform::Machine& machine_) : machine(machine_), vga(machine_.vga()), timer(machine_) {
    init_selectors();
}

void Game::run() {
    // Nothing else can run without the game data, so a failed load ends the program here, before
    // the first menu.
    if (!data.load(machine.data())) {
        // Mended: the failure is told on standard error too, names the folder and --data,
        // and ends with 1, where the game's own text named neither and the exit said 0.
        const std::string folder = shown_folder(machine.data().path());
        std::cerr << "orbiment: " << startup_error_line(folder) << "\n";
        common::ERROR_MESSAGE(machine, random,
                              common::make_text_record(startup_error_text(folder)));
        EXIT(1);
    }
    for (;;) {
        if (!NEW_GAME()) EXIT();
        // A landscape that fails to load leads back to the menu, with no set-up done on it.
        if (!LOAD_DATA()) continue;
        game_setup();
        if (play_game() == CardChoice::Exit) EXIT();
    }
}

CardChoice Game::play_game() {
    for (;;) {
        RESTART();
        // MAIN_LOOP never returns Continue, so any result but NextModule means this game is over.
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
        // The old number comes back on failure, so CURRENT_LANDSCAPE does not name a landscape
        // that was refused.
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
    // The remainder keeps the index inside the table whatever the selector holds.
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
    // The table in force starts as the chosen one. The thrust cut changes only THRUST_OFFSET, so
    // DEFAULT_THRUST remains to go back to.
    flow.THRUST_OFFSET = flow.DEFAULT_THRUST;
    flow.MODULES = STARTING_MODULES;

    flow.GUNS = 0;
    flow.MISSILES = 0;
    // Offsets count two per column, and MAX_WORD_OFFSET is itself a valid offset, hence the <=.
    // After a marker the next column is skipped unread: one at offset 12 (column 6) moves the scan
    // to offset 16 (column 8), so a marker in two neighbouring columns counts once.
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
    // These keep the starting counts after GUNS and MISSILES change.
    flow.TOTAL_GUNS = flow.GUNS;
    flow.TOTAL_MISSILES = flow.MISSILES;
    missiles.MISSILE_STATUS = 0;
    landing.MISSILES_WASTED = 0;
    frame.NMM_COUNTER = 0;

    // Rows grow downward, so the highest point is the smallest top. The starting value lies below
    // any real row, and the first column replaces it.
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

    // With SLOW_IGNORE_BITS at 3 the mask is 0x1F8 and FAST_IGNORE_BITS is 9: a speed of 512 is
    // one whole pixel a frame, and the six bits below it are the fraction MOVE dithers.
    // NEW_POSITION has the same 9, 3 and 0x01F8 written in, so the two must change together.
    flight.SLOW_MASK = static_cast<uint16_t>(0x3F << flight.SLOW_IGNORE_BITS);
    flight.FAST_IGNORE_BITS = static_cast<uint8_t>(flight.SLOW_IGNORE_BITS + 6);

    // The start point is the ground at column 10, x = 80. SET_STARTING_POSITION reads both values,
    // lifts the module above them and may move CRASH_X sideways.
    flight.CRASH_Y = static_cast<int16_t>(landscape.top(START_COLUMN));
    flight.CRASH_X = START_COLUMN * 8;
    SET_STARTING_POSITION();
}

void Game::RESTART() {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Graphics);
    for_each_field(*this, []<class Reset>(std::string_view, auto&& field, Reset reset) {
        // The choice is made at compile time for each field: one marked Stays gets no assignment
        // and carries over to the next module.
        if constexpr (!std::is_same_v<Reset, Stays>) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(reset.value);
        }
    });
    RESET_PROJECTILES();
    // This has to follow the field reset, which could overwrite it, and come before the landscape
    // is drawn.
    sweep.IGNORE_SCROLL = 1;
    UPDATE_LANDSCAPE();
}

void Game::EXIT(int code) {
    vga.set_bit_mask(0xFF);
    machine.set_mode(platform::VideoMode::Text80);
    machine.exit_program(code);
}

void Game::dump_state(std::ostream& out) const {
    for_each_field(*this, [&out](std::string_view name, const auto& value, auto) {
        // A field listed with an empty name is left out of the dump.
        if (!name.empty()) dump_field(out, name, value);
    });

    for (int column = 0; column < common::COLUMNS; ++column) {
        const uint8_t value = landscape.GUN_TABLE(column);
        // The cast prints a number; a bare uint8_t would go out as a character.
        if (value != 0) out << "GUN_TABLE[" << column << "]=" << static_cast<int>(value) << '\n';
    }
    dump_ballistics(out);
}

}  // namespace game
