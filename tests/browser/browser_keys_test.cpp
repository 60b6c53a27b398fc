// Key events as the browser gives them, and what the keyboard BIOS would have put in its
// buffer for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser/keys.h"
#include "platform/pc/script.h"

namespace {

using platform::BrowserKeyEvent;
using Bytes = std::vector<uint8_t>;

// One event and the exact bytes expected for it. An empty list means the key puts nothing in the
// buffer; a leading 0 marks an extended key whose scan code follows, as {0, 0x48} for the up
// arrow.
struct KeyCase {
    const char* what;
    BrowserKeyEvent event;
    Bytes bytes;
};

// Here k is the character or key name the layout produced and code the key's place on the board.
// Caps Lock has no argument: it shows only in k, so "Q" with shift false stands for Caps Lock on.
BrowserKeyEvent key(const char* k, const char* code, bool shift = false, bool ctrl = false,
                    bool alt = false) {
    BrowserKeyEvent event;
    event.key = k;
    event.code = code;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    return event;
}

class BrowserKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeys, GiveWhatTheBiosWould) {
    EXPECT_EQ(platform::browser_key_bytes(GetParam().event), GetParam().bytes);
}

// With Ctrl, 'c' gives 'c' - 'a' + 1 = 3. With Alt, X gives 0 and then its scan code: Z is 0x2C
// and X lies one place further, at 0x2D.
const KeyCase KEY_CASES[] = {
    {"letter", key("q", "KeyQ"), {'q'}},
    {"shifted_letter", key("Q", "KeyQ", true), {'Q'}},
    {"caps_lock_letter", key("Q", "KeyQ"), {'Q'}},
    {"caps_lock_and_shift", key("q", "KeyQ", true), {'q'}},
    {"shifted_digit", key("!", "Digit1", true), {'!'}},
    // On a French board "a" lies where the US "q" does, and "!" is typed without Shift:
    // the character decides.
    {"other_layout_letter", key("a", "KeyQ"), {'a'}},
    {"other_layout_unshifted_symbol", key("!", "Slash"), {'!'}},
    {"other_layout_shifted_symbol", key("?", "KeyM", true), {'?'}},
    {"non_ascii_by_place", key("\xC3\xA9", "Digit2"), {'2'}},
    {"space", key(" ", "Space"), {' '}},
    {"enter", key("Enter", "Enter"), {13}},
    {"keypad_enter", key("Enter", "NumpadEnter"), {13}},
    {"escape", key("Escape", "Escape"), {27}},
    {"backspace", key("Backspace", "Backspace"), {8}},
    {"tab", key("Tab", "Tab"), {9}},
    {"shift_tab", key("Tab", "Tab", true), {0, 0x0F}},
    {"up", key("ArrowUp", "ArrowUp"), {0, 0x48}},
    {"down", key("ArrowDown", "ArrowDown"), {0, 0x50}},
    {"page_down", key("PageDown", "PageDown"), {0, 0x51}},
    {"keypad_digit", key("7", "Numpad7"), {'7'}},
    {"keypad_home", key("Home", "Numpad7"), {0, 0x47}},
    {"f1", key("F1", "F1"), {0, 0x3B}},
    {"ctrl_letter", key("c", "KeyC", false, true), {3}},
    {"alt_letter", key("x", "KeyX", false, false, true), {0, 0x2D}},
    {"held_key_alone", key("Control", "ControlLeft", false, true), {}},
    {"right_alt_alone", key("AltGraph", "AltRight"), {}},
    {"key_the_pc_lacked", key("Meta", "MetaLeft"), {}},
    {"unidentified", key("Unidentified", ""), {}},
};

INSTANTIATE_TEST_SUITE_P(Events, BrowserKeys, testing::ValuesIn(KEY_CASES),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Googletest takes only letters, digits and underscores in these
                             // names and needs each one to be unique, so a new row's name must
                             // keep to both.
                             return std::string(info.param.what);
                         });

}  // namespace
