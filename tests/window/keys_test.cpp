// What a key press puts in the key buffer, as DOS function 6 hands it over, and which PC
// key a window's key event is.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/pc/bios_keys.h"

namespace platform {
namespace {

// Two tables drive parameterised tests along the path from a window's key event to the bytes a
// program reads. The second suite turns a key's place and layout symbol into a PC scan code with
// its grey flag, and the first turns such a scan code, flag and shift state into buffer bytes. A
// plain test at the end checks the delay and speed of key repeat. The cases share no state, so
// they can run in any order or alone.
struct KeyCase {
    const char* name;
    uint8_t scan;
    // Tells apart keys that share a scan code: 0x48 is the Up arrow when grey and the keypad's 8
    // when not.
    bool grey;
    KeyShifts shifts;
    // One byte for a character, 0 and then a code for a key without one, and empty when the press
    // gives nothing. The code after the 0 need not be the scan code: F10 is 0x44, but with Alt it
    // gives 0x71.
    std::vector<uint8_t> bytes;
};

// Designated initialisers must follow the order in which KeyShifts declares its members, so shift
// comes before caps_lock and num_lock.
constexpr KeyShifts NONE{};
constexpr KeyShifts SHIFT{.shift = true};
constexpr KeyShifts CTRL{.ctrl = true};
constexpr KeyShifts ALT{.alt = true};
constexpr KeyShifts CAPS{.caps_lock = true};
constexpr KeyShifts CAPS_SHIFT{.shift = true, .caps_lock = true};
constexpr KeyShifts NUM{.num_lock = true};
constexpr KeyShifts NUM_SHIFT{.shift = true, .num_lock = true};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class BiosKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(BiosKeys, GiveWhatTheBufferHolds) {
    const KeyCase& c = GetParam();
    // Whole vectors are compared, so a surplus byte fails as well, and an empty expectation
    // demands that nothing is typed.
    EXPECT_EQ(bios_key_bytes(c.scan, c.grey, c.shifts), c.bytes);
}

// Shift reverses a lock instead of adding to it: Caps Lock alone turns q into Q, and with Shift it
// is q again. Likewise the keypad's 8 types a digit with Num Lock or Shift, but is the arrow with
// both. The names become part of the test names, so they must be unique within the suite and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, BiosKeys,
    testing::Values(
        KeyCase{"q", 0x10, false, NONE, {'q'}}, KeyCase{"ShiftQ", 0x10, false, SHIFT, {'Q'}},
        KeyCase{"CapsQ", 0x10, false, CAPS, {'Q'}},
        KeyCase{"CapsShiftQ", 0x10, false, CAPS_SHIFT, {'q'}},
        KeyCase{"CtrlC", 0x2E, false, CTRL, {3}}, KeyCase{"AltQ", 0x10, false, ALT, {0, 0x10}},
        KeyCase{"CapsLeavesDigits", 0x02, false, CAPS, {'1'}},
        KeyCase{"ShiftDigit", 0x03, false, SHIFT, {'@'}},
        KeyCase{"ShiftSemicolon", 0x27, false, SHIFT, {':'}},
        KeyCase{"Space", 0x39, false, NONE, {' '}}, KeyCase{"Enter", 0x1C, false, NONE, {13}},
        KeyCase{"KeypadEnter", 0x1C, true, NONE, {13}}, KeyCase{"Esc", 0x01, false, NONE, {27}},
        KeyCase{"Tab", 0x0F, false, NONE, {9}}, KeyCase{"ShiftTab", 0x0F, false, SHIFT, {0, 0x0F}},
        KeyCase{"Backspace", 0x0E, false, NONE, {8}}, KeyCase{"F1", 0x3B, false, NONE, {0, 0x3B}},
        KeyCase{"F10", 0x44, false, NONE, {0, 0x44}},
        KeyCase{"AltF10", 0x44, false, ALT, {0, 0x71}},
        KeyCase{"ShiftF1", 0x3B, false, SHIFT, {0, 0x54}},
        KeyCase{"Up", 0x48, true, NONE, {0, 0x48}}, KeyCase{"Down", 0x50, true, NONE, {0, 0x50}},
        KeyCase{"Left", 0x4B, true, NONE, {0, 0x4B}}, KeyCase{"Right", 0x4D, true, NONE, {0, 0x4D}},
        KeyCase{"PgUp", 0x49, true, NONE, {0, 0x49}}, KeyCase{"PgDn", 0x51, true, NONE, {0, 0x51}},
        KeyCase{"Home", 0x47, true, NONE, {0, 0x47}}, KeyCase{"End", 0x4F, true, NONE, {0, 0x4F}},
        KeyCase{"Ins", 0x52, true, NONE, {0, 0x52}}, KeyCase{"Del", 0x53, true, NONE, {0, 0x53}},
        KeyCase{"GreyUpIgnoresNumLock", 0x48, true, NUM, {0, 0x48}},
        KeyCase{"Keypad8NumLockOff", 0x48, false, NONE, {0, 0x48}},
        KeyCase{"Keypad8NumLockOn", 0x48, false, NUM, {'8'}},
        KeyCase{"Keypad8Shifted", 0x48, false, SHIFT, {'8'}},
        KeyCase{"Keypad8NumLockShifted", 0x48, false, NUM_SHIFT, {0, 0x48}},
        KeyCase{"Keypad5NumLockOff", 0x4C, false, NONE, {}},
        KeyCase{"KeypadPointNumLockOn", 0x53, false, NUM, {'.'}},
        KeyCase{"KeypadMinus", 0x4A, false, NONE, {'-'}},
        KeyCase{"KeypadSlash", 0x35, true, SHIFT, {'/'}},
        KeyCase{"CtrlLeft", 0x4B, true, CTRL, {0, 0x73}}, KeyCase{"AltEsc", 0x01, false, ALT, {}},
        KeyCase{"ModifierAlone", 0x1D, false, CTRL, {}},
        KeyCase{"OutOfTable", 0x7F, false, NONE, {}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct WindowKeyCase {
    const char* name;
    const char* code;  // the key's place
    int32_t symbol;    // what the layout gives it unshifted
    // Empty when the event stands for no PC key; a PcKey given only a scan code expects the
    // default grey flag.
    std::optional<PcKey> pc;
};

void PrintTo(const WindowKeyCase& c, std::ostream* out) {
    *out << c.name;
}

// This is bit 30, far above the last Unicode code point 0x10FFFF, so it can't be mistaken for a
// character.
constexpr int32_t NO_CHARACTER = 0x40000000;  // as SDL numbers the keys without one

class WindowKeys : public testing::TestWithParam<WindowKeyCase> {};

TEST_P(WindowKeys, FindThePcKey) {
    const WindowKeyCase& c = GetParam();
    const auto pc = window_pc_key(c.code, c.symbol);
    // Must stop the case on a mismatch, since the lines below would otherwise read an empty
    // optional. When both are empty there is nothing more to compare.
    ASSERT_EQ(pc.has_value(), c.pc.has_value());
    if (!pc) return;
    EXPECT_EQ(pc->scan, c.pc->scan);
    EXPECT_EQ(pc->grey, c.pc->grey);
}

// The symbol decides first, and the place helps only letter and digit keys whose symbol isn't
// ASCII: 0x444 on KeyA still gives 0x1E, while 0xFC on BracketLeft gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WindowKeys,
    testing::Values(WindowKeyCase{"Letter", "KeyQ", 'q', PcKey{0x10}},
                    // A French board's "a" where the US "q" lies is the US "a".
                    WindowKeyCase{"OtherLayoutLetter", "KeyQ", 'a', PcKey{0x1E}},
                    WindowKeyCase{"LetterWithoutAsciiByPlace", "KeyA", 0x444, PcKey{0x1E}},
                    WindowKeyCase{"DigitWithoutAsciiByPlace", "Digit2", 0xE9, PcKey{0x03}},
                    WindowKeyCase{"DigitZeroByPlace", "Digit0", 0xE0, PcKey{0x0B}},
                    WindowKeyCase{"PunctuationByCharacter", "Minus", '-', PcKey{0x0C}},
                    WindowKeyCase{"OtherLayoutPunctuation", "Equal", '/', PcKey{0x35}},
                    WindowKeyCase{"ShiftedOnlyCharacterGivesNothing", "Slash", '!', std::nullopt},
                    WindowKeyCase{"NonAsciiPunctuationGivesNothing", "BracketLeft", 0xFC,
                                  std::nullopt},
                    WindowKeyCase{"ExtraKeyOf102KeyBoards", "IntlBackslash", '<', PcKey{0x56}},
                    WindowKeyCase{"Space", "Space", ' ', PcKey{0x39}},
                    WindowKeyCase{"Escape", "Escape", 27, PcKey{0x01}},
                    WindowKeyCase{"Enter", "Enter", 13, PcKey{0x1C}},
                    WindowKeyCase{"KeypadEnter", "NumpadEnter", NO_CHARACTER, PcKey{0x1C, true}},
                    WindowKeyCase{"KeypadSlash", "NumpadDivide", NO_CHARACTER, PcKey{0x35, true}},
                    WindowKeyCase{"Keypad7", "Numpad7", NO_CHARACTER, PcKey{0x47}},
                    WindowKeyCase{"KeypadPoint", "NumpadDecimal", NO_CHARACTER, PcKey{0x53}},
                    WindowKeyCase{"GreyUp", "ArrowUp", NO_CHARACTER, PcKey{0x48, true}},
                    WindowKeyCase{"GreyDelete", "Delete", 127, PcKey{0x53, true}},
                    WindowKeyCase{"F1", "F1", NO_CHARACTER, PcKey{0x3B}},
                    WindowKeyCase{"F10", "F10", NO_CHARACTER, PcKey{0x44}},
                    WindowKeyCase{"F11IsTheWindows", "F11", NO_CHARACTER, std::nullopt},
                    WindowKeyCase{"KeyThePcLacked", "MetaLeft", NO_CHARACTER, std::nullopt},
                    WindowKeyCase{"Unnamed", "", 0, std::nullopt}),
    [](const testing::TestParamInfo<WindowKeyCase>& info) { return std::string(info.param.name); });

// The periods must keep their fractions: 30 characters a second is 33.33 ms, and a whole 33 would
// give 30.30, outside the tolerance of 0.01.
TEST(KeyRepeat, TimingsOfTheTypematicCodes) {
    EXPECT_EQ(repeat_delay_ms(0), 250);
    EXPECT_EQ(repeat_delay_ms(1), 500);
    EXPECT_EQ(repeat_delay_ms(3), 1000);
    // 30, 10 and 2 characters a second.
    EXPECT_NEAR(1000.0 / repeat_period_ms(0), 30.0, 0.01);
    EXPECT_NEAR(1000.0 / repeat_period_ms(0x0C), 10.0, 0.01);
    EXPECT_NEAR(1000.0 / repeat_period_ms(31), 2.0, 0.01);
    // Slower with every step.
    for (uint8_t rate = 1; rate < 32; ++rate) {
        // Starts from 1 so that rate - 1 stays within the codes 0 to 31, and equal neighbours fail
        // too. The int makes a failure print the number, as a uint8_t would be streamed as a
        // character.
        EXPECT_GT(repeat_period_ms(rate), repeat_period_ms(rate - 1)) << int{rate};
    }
}

}  // namespace
}  // namespace platform
