/*
 * Translates the name of a key's place into a PC scan code and a grey flag. The name is first
 * looked for in a fixed table; failing that, function keys, letters and digits are recognised by
 * their pattern and their codes computed. A name that fits neither way gives nothing. No state is
 * kept, so calls do not depend on each other.
 */
#include "platform/pc/scan_codes.h"

#include <array>

namespace platform {

namespace {

struct CodeRow {
    std::string_view code;
    PcKey key;
};

// For a key whose scan code another key has too: Numpad7 and Home are both 0x47, and only this
// flag tells them apart.
constexpr PcKey grey(uint8_t scan) {
    return PcKey{scan, true};
}

// Keys by their place, for those that type no character of their own.
constexpr std::array CODE_TABLE = {
    CodeRow{"Escape", {scan::ESC}},
    CodeRow{"Backspace", {scan::BACKSPACE}},
    CodeRow{"Tab", {scan::TAB}},
    CodeRow{"Enter", {scan::ENTER}},
    CodeRow{"Space", {scan::SPACE}},
    CodeRow{"IntlBackslash", {scan::INTL_BACKSLASH}},
    CodeRow{"NumpadMultiply", {scan::KEYPAD_MULTIPLY}},
    CodeRow{"NumpadSubtract", {scan::KEYPAD_MINUS}},
    CodeRow{"NumpadAdd", {scan::KEYPAD_PLUS}},
    CodeRow{"Numpad7", {scan::KEYPAD_7}},
    CodeRow{"Numpad8", {scan::KEYPAD_8}},
    CodeRow{"Numpad9", {scan::KEYPAD_9}},
    CodeRow{"Numpad4", {scan::KEYPAD_4}},
    CodeRow{"Numpad5", {scan::KEYPAD_5}},
    CodeRow{"Numpad6", {scan::KEYPAD_6}},
    CodeRow{"Numpad1", {scan::KEYPAD_1}},
    CodeRow{"Numpad2", {scan::KEYPAD_2}},
    CodeRow{"Numpad3", {scan::KEYPAD_3}},
    CodeRow{"Numpad0", {scan::KEYPAD_0}},
    CodeRow{"NumpadDecimal", {scan::KEYPAD_POINT}},
    CodeRow{"NumpadEnter", grey(scan::ENTER)},
    CodeRow{"NumpadDivide", grey(scan::SLASH)},
    CodeRow{"Home", grey(scan::HOME)},
    CodeRow{"ArrowUp", grey(scan::UP)},
    CodeRow{"PageUp", grey(scan::PAGE_UP)},
    CodeRow{"ArrowLeft", grey(scan::LEFT)},
    CodeRow{"ArrowRight", grey(scan::RIGHT)},
    CodeRow{"End", grey(scan::END)},
    CodeRow{"ArrowDown", grey(scan::DOWN)},
    CodeRow{"PageDown", grey(scan::PAGE_DOWN)},
    CodeRow{"Insert", grey(scan::INSERT)},
    CodeRow{"Delete", grey(scan::DELETE)},
    CodeRow{"Minus", {scan::MINUS}},
    CodeRow{"Equal", {scan::EQUALS}},
    CodeRow{"BracketLeft", {scan::LEFT_BRACKET}},
    CodeRow{"BracketRight", {scan::RIGHT_BRACKET}},
    CodeRow{"Semicolon", {scan::SEMICOLON}},
    CodeRow{"Quote", {scan::QUOTE}},
    CodeRow{"Backquote", {scan::BACKQUOTE}},
    CodeRow{"Backslash", {scan::BACKSLASH}},
    CodeRow{"Comma", {scan::COMMA}},
    CodeRow{"Period", {scan::PERIOD}},
    CodeRow{"Slash", {scan::SLASH}},
};

}  // namespace

std::optional<PcKey> pc_key_of_code(std::string_view code) {
    for (const CodeRow& row : CODE_TABLE) {
        if (row.code == code) return row.key;
    }
    // "F1" to "F10".
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const std::string_view number = code.substr(1);
        if (number == "10") return PcKey{scan::F10};
        // F1 to F9 have consecutive codes, so "F7" gives 0x3B + 6 = 0x41. "F0" and "F11" match
        // neither test and give nothing.
        if (number.size() == 1 && number[0] >= '1' && number[0] <= '9')
            return PcKey{static_cast<uint8_t>(scan::F1 + (number[0] - '1'))};
        return std::nullopt;
    }
    // "KeyQ" and "Digit1": letters and digits by their place on the board.
    if (code.size() == 4 && code.starts_with("Key")) {
        const char letter = code[3];
        // A character's index in US_SHIFTED is its scan code: "KeyQ" finds Q at 16, which is 0x10.
        // Each capital letter is in that string, so the search cannot fail.
        if (letter >= 'A' && letter <= 'Z')
            return PcKey{static_cast<uint8_t>(US_SHIFTED.find(letter))};
        return std::nullopt;
    }
    if (code.size() == 6 && code.starts_with("Digit")) {
        const char digit = code[5];
        // 0 comes after 9 on the board, so it cannot be counted from DIGIT_1 as the others are:
        // "Digit7" gives 0x02 + 6 = 0x08.
        if (digit == '0') return PcKey{scan::DIGIT_0};
        if (digit >= '1' && digit <= '9')
            return PcKey{static_cast<uint8_t>(scan::DIGIT_1 + (digit - '1'))};
    }
    return std::nullopt;
}

}  // namespace platform
