// The option menu screen: the goal and the controls, the landscape list and the
// difficulty, gravity and thrust sections, and the section loop.
#include "common/directory.h"
#include "common/menu.h"
#include "common/text.h"
#include "game/game.h"

namespace game {

namespace {

// The high four bits of each attribute are zero, so the text stands on a black background.
constexpr uint8_t HEADING = 0x0D;  // light magenta
constexpr uint8_t NAME = 9;        // light blue
constexpr uint8_t KEY = 7;         // light grey
constexpr uint8_t FRAME = 0x0E;    // yellow

// The frame round the four choices: its rows and its right-hand column.
constexpr int FRAME_TOP = 10;
// Rows 11 to 22 lie inside the frame. The titles and choices are placed there by literal row
// numbers in MENU_TEXTS and init_selectors, so moving the frame means changing those too.
constexpr int FRAME_BOTTOM = 23;
constexpr int FRAME_RIGHT = 79;

// These two texts are built here rather than looked up in the game data, so they have no Item and
// cannot go in MENU_TEXTS.
constexpr auto QUIT1 = common::text_record("Quit:");
constexpr auto QUIT2 = common::text_record("q");

// Holds an Item rather than the text itself, which lets the table be constexpr; NEW_GAME looks the
// text up as it prints.
struct Placed {
    int row;
    int column;
    uint8_t attribute;
    Item text;
};

// The size must match the entries: a larger one would add zeroed entries, and NEW_GAME would print
// those at row 0, column 0 as well.
constexpr std::array<Placed, 25> MENU_TEXTS{{
    {1, 0, HEADING, Item::GOAL1},
    {1, 7, NAME, Item::GOAL2},
    {2, 7, NAME, Item::GOAL3},
    {3, 7, NAME, Item::GOAL4},
    {5, 0, HEADING, Item::CONTROLS1},
    {5, 11, NAME, Item::CONTROLS4},
    {5, 19, KEY, Item::CONTROLS5},
    {5, 30, NAME, Item::CONTROLS8},
    {5, 57, KEY, Item::CONTROLS9},
    {5, 67, NAME, Item::CONTROLS12},
    {5, 74, KEY, Item::CONTROLS13},
    {6, 11, NAME, Item::CONTROLS2},
    {6, 19, KEY, Item::CONTROLS3},
    {6, 41, NAME, Item::CONTROLS6},
    {6, 48, KEY, Item::CONTROLS7},
    {6, 60, NAME, Item::CONTROLS10},
    {6, 67, KEY, Item::CONTROLS11},
    {8, 0, HEADING, Item::OPTIONS1},
    {8, 10, NAME, Item::OPTIONS2},
    {11, 36, FRAME, Item::LANDSCAPE_TITLE_TEXT},
    {19, 8, FRAME, Item::DIFFICULTY_TITLE_TEXT},
    {19, 37, FRAME, Item::GRAVITY_TITLE_TEXT},
    {19, 64, FRAME, Item::THRUST_TITLE_TEXT},
    {FRAME_TOP, 1, FRAME, Item::HORIZONTAL_LINE},
    {FRAME_BOTTOM, 1, FRAME, Item::HORIZONTAL_LINE},
}};

// Takes the column before the row, the reverse of Placed.
common::SelectorItem item(const GameData& data, int column, int row, Item text) {
    return {static_cast<uint8_t>(column), static_cast<uint8_t>(row), data.bytes(text)};
}

}  // namespace

// last_index is the highest valid index, so 2 means three choices. NEW_GAME does not set the
// starting indices again.
void Game::init_selectors() {
    DIFFICULTY_SELECTOR.last_index = 2;
    DIFFICULTY_SELECTOR.current_index = 1;
    DIFFICULTY_SELECTOR.items[0] = item(data, 11, 20, Item::DIFFICULTY1);
    DIFFICULTY_SELECTOR.items[1] = item(data, 10, 21, Item::DIFFICULTY2);
    DIFFICULTY_SELECTOR.items[2] = item(data, 11, 22, Item::DIFFICULTY3);
    GRAVITY_SELECTOR.last_index = 2;
    GRAVITY_SELECTOR.current_index = 1;
    GRAVITY_SELECTOR.items[0] = item(data, 39, 20, Item::GRAVITY1);
    GRAVITY_SELECTOR.items[1] = item(data, 37, 21, Item::GRAVITY2);
    GRAVITY_SELECTOR.items[2] = item(data, 38, 22, Item::GRAVITY3);
    THRUST_SELECTOR.last_index = 1;
    THRUST_SELECTOR.current_index = 0;
    THRUST_SELECTOR.items[0] = item(data, 64, 20, Item::THRUST1);
    THRUST_SELECTOR.items[1] = item(data, 65, 21, Item::THRUST2);
}

// Returns a reference, so the menu loop works on the stored selector and not on a copy. The mask
// keeps any section within 0 to 3, and the default case serves 3.
common::Selector& Game::section_selector(int section) {
    switch (section & 3) {
        case 0:
            return directory.FILE_SELECTOR;
        case 1:
            return DIFFICULTY_SELECTOR;
        case 2:
            return GRAVITY_SELECTOR;
        default:
            return THRUST_SELECTOR;
    }
}

// Returns true when Enter ends the menu and false when Q does; any other key that SELECTION_LOOP
// returns moves on to the next section.
bool Game::NEW_GAME() {
    machine.set_mode(platform::VideoMode::Text80);
    for (const Placed& placed : MENU_TEXTS) {
        common::PRINT_TEXT(machine, placed.row, placed.column, placed.attribute,
                           data.text(placed.text));
    }
    common::PRINT_TEXT(machine, 6, 70, NAME, QUIT1);
    common::PRINT_TEXT(machine, 6, 76, KEY, QUIT2);
    // Both ends are left out because the corner pieces go on rows 10 and 23.
    for (int row = FRAME_TOP + 1; row < FRAME_BOTTOM; ++row) {
        common::PRINT_TEXT(machine, row, 0, FRAME, data.text(Item::VERTICAL_LINE));
        common::PRINT_TEXT(machine, row, FRAME_RIGHT, FRAME, data.text(Item::VERTICAL_LINE));
    }
    common::PRINT_TEXT(machine, FRAME_TOP, 0, FRAME, data.text(Item::UP_LEFT));
    common::PRINT_TEXT(machine, FRAME_TOP, FRAME_RIGHT, FRAME, data.text(Item::UP_RIGHT));
    common::PRINT_TEXT(machine, FRAME_BOTTOM, 0, FRAME, data.text(Item::DOWN_LEFT));
    common::PRINT_TEXT(machine, FRAME_BOTTOM, FRAME_RIGHT, FRAME, data.text(Item::DOWN_RIGHT));

    // The landscape list has to be set up before the check below and before the loop, whose
    // section 0 works on the same selector.
    common::LANDSCAPE_FILES(machine, directory, data.bytes(Item::EMPTY_TEXT));
    if (directory.FILE_SELECTOR.current_index == common::NO_LANDSCAPE) {
        common::ERROR_MESSAGE(machine, random, data.text(Item::LANDSCAPE_ERROR_TEXT));
        EXIT();
    }

    flow.SECTION = 0;
    common::INITIAL_PRINT(machine, GRAVITY_SELECTOR);
    common::INITIAL_PRINT(machine, DIFFICULTY_SELECTOR);
    common::INITIAL_PRINT(machine, THRUST_SELECTOR);
    for (;;) {
        common::Selector& selector = section_selector(flow.SECTION);
        common::PRINT_SELECTION(machine, selector, common::CURRENT_ATTRIBUTE);
        // The form is made anew on every pass, since section 0 takes its form from the directory
        // and the other three share the general one.
        const common::MenuForm form =
            flow.SECTION == 0 ? directory.game_form(random) : common::game_menu(random);
        const uint8_t key = common::SELECTION_LOOP(machine, selector, form);
        if (key == common::KEY_Q) return false;
        if (key == common::KEY_ENTER) return true;
        // Wraps round after the thrust section: 3 + 1 = 4, and 4 & 3 = 0, the landscape list
        // again.
        flow.SECTION = static_cast<uint16_t>((flow.SECTION + 1) & 3);
    }
}

}  // namespace game
