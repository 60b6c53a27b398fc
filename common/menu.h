// Selection menus on the text screen: selector records, printing them, their key loop,
// and the key wait. The game's and the editor's copies differ in a few rules; MenuForm
// names those rules, and one loop serves both.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/random.h"
#include "common/text.h"
#include "platform/pc/machine.h"
#include "platform/pc/scan_codes.h"

namespace common {

// Key codes as OBTAIN_KEY gives them: a character, or the extended code of a key that
// types none (not its raw scan code; see platform/pc/scan_codes.h).
// Kept: both come in one byte, so capital "P" and "H" are Down and Up, and Alt+F10 is "q".
constexpr uint8_t KEY_TAB = platform::ascii::TAB;
constexpr uint8_t KEY_ENTER = platform::ascii::ENTER;
constexpr uint8_t KEY_ESC = platform::ascii::ESC;
constexpr uint8_t KEY_UP = platform::extended::UP;
constexpr uint8_t KEY_DOWN = platform::extended::DOWN;
constexpr uint8_t KEY_Q = 'q';
static_assert(KEY_Q == platform::extended::ALT_F10);

constexpr int MAX_SELECTOR_ITEMS = 6;

struct SelectorItem {
    uint8_t column = 0;
    uint8_t row = 0;
    // The item's text record, held where it lives (the game data block, the directory).
    std::span<const uint8_t> text;
};

// A selector keeps its current index for the whole run, so a menu shown again comes back
// with the last choice.
struct Selector {
    uint8_t last_index = 0;  // items less one
    uint8_t current_index = 0;
    std::array<SelectorItem, MAX_SELECTOR_ITEMS> items{};

    // Hardened: item i, with i taken modulo the item room, so a bad index cannot leave the
    // array.
    const SelectorItem& item(int i) const { return items[unsigned(i) % MAX_SELECTOR_ITEMS]; }
};

// What differs between the programs' menus.
struct MenuForm {
    // The game's: the key wait spins RANDOM_SUM before each poll, and FIX_RANDOM follows
    // every key. The editor's: no randomness (null).
    RandomState* random = nullptr;
    // The game's: "q" leaves the menu as Tab and Enter do.
    bool q_leaves = false;
    // The game's landscape list: the arrows pass over item i when skip_unless[i] is 0
    // (FILE_FLAG). Empty: every item can be reached.
    std::span<const uint8_t> skip_unless;
    // Tab and Enter on item i ring the bell and stay in the menu when refuse[i] is not 0
    // (the editor's list refuses a damaged landscape). Empty: nothing is refused.
    std::span<const uint8_t> refuse;
};

inline MenuForm game_menu(RandomState& random, std::span<const uint8_t> skip_unless = {}) {
    return MenuForm{&random, true, skip_unless, {}};
}
inline MenuForm editor_menu(std::span<const uint8_t> refuse = {}) {
    return MenuForm{nullptr, false, {}, refuse};
}

// Waits for one key: polls the keyboard until a byte other than 0 comes, so an extended
// key gives its scan code. With random given (the game), RANDOM_SUM is spun before every
// poll.
uint8_t OBTAIN_KEY(platform::Machine& machine, RandomState* random);

// Prints the selector's current item in the attribute.
void PRINT_SELECTION(platform::Machine& machine, const Selector& selector, uint8_t attribute);

// Prints every item, the current one highlighted, starting after the current one.
void INITIAL_PRINT(platform::Machine& machine, Selector& selector);

// Runs the menu until a leaving key (Tab, Enter, and "q" in the game's form) and returns
// it; the selector's current index then holds the choice.
uint8_t SELECTION_LOOP(platform::Machine& machine, Selector& selector, const MenuForm& form);

// Clears to text mode 3, prints the text at the top left in light grey, and waits for
// one key, which is discarded. The game's form: the wait stirs the random seed.
void ERROR_MESSAGE(platform::Machine& machine, RandomState& random, std::span<const uint8_t> text);

}  // namespace common
