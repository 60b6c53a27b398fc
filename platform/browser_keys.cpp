#include "platform/browser_keys.h"

#include <array>
#include <string_view>

namespace platform {

namespace {

using namespace std::string_view_literals;

struct CodeRow {
    std::string_view code;
    uint8_t scan;
    bool grey;
};

// Keys by their place, for those that type no character of their own.
constexpr std::array CODE_TABLE = {
    CodeRow{"Escape", 0x01, false},
    CodeRow{"Backspace", 0x0E, false},
    CodeRow{"Tab", 0x0F, false},
    CodeRow{"Enter", 0x1C, false},
    CodeRow{"Space", 0x39, false},
    CodeRow{"IntlBackslash", 0x56, false},
    CodeRow{"NumpadMultiply", 0x37, false},
    CodeRow{"NumpadSubtract", 0x4A, false},
    CodeRow{"NumpadAdd", 0x4E, false},
    CodeRow{"Numpad7", 0x47, false},
    CodeRow{"Numpad8", 0x48, false},
    CodeRow{"Numpad9", 0x49, false},
    CodeRow{"Numpad4", 0x4B, false},
    CodeRow{"Numpad5", 0x4C, false},
    CodeRow{"Numpad6", 0x4D, false},
    CodeRow{"Numpad1", 0x4F, false},
    CodeRow{"Numpad2", 0x50, false},
    CodeRow{"Numpad3", 0x51, false},
    CodeRow{"Numpad0", 0x52, false},
    CodeRow{"NumpadDecimal", 0x53, false},
    CodeRow{"NumpadEnter", 0x1C, true},
    CodeRow{"NumpadDivide", 0x35, true},
    CodeRow{"Home", 0x47, true},
    CodeRow{"ArrowUp", 0x48, true},
    CodeRow{"PageUp", 0x49, true},
    CodeRow{"ArrowLeft", 0x4B, true},
    CodeRow{"ArrowRight", 0x4D, true},
    CodeRow{"End", 0x4F, true},
    CodeRow{"ArrowDown", 0x50, true},
    CodeRow{"PageDown", 0x51, true},
    CodeRow{"Insert", 0x52, true},
    CodeRow{"Delete", 0x53, true},
    CodeRow{"F1", 0x3B, false},
    CodeRow{"F2", 0x3C, false},
    CodeRow{"F3", 0x3D, false},
    CodeRow{"F4", 0x3E, false},
    CodeRow{"F5", 0x3F, false},
    CodeRow{"F6", 0x40, false},
    CodeRow{"F7", 0x41, false},
    CodeRow{"F8", 0x42, false},
    CodeRow{"F9", 0x43, false},
    CodeRow{"F10", 0x44, false},
    CodeRow{"Minus", 0x0C, false},
    CodeRow{"Equal", 0x0D, false},
    CodeRow{"BracketLeft", 0x1A, false},
    CodeRow{"BracketRight", 0x1B, false},
    CodeRow{"Semicolon", 0x27, false},
    CodeRow{"Quote", 0x28, false},
    CodeRow{"Backquote", 0x29, false},
    CodeRow{"Backslash", 0x2B, false},
    CodeRow{"Comma", 0x33, false},
    CodeRow{"Period", 0x34, false},
    CodeRow{"Slash", 0x35, false},
};

struct HeldRow {
    std::string_view code;
    uint8_t held;
};

constexpr std::array HELD_TABLE = {
    HeldRow{"ControlLeft", LCTRL},
    HeldRow{"AltLeft", LALT},
    HeldRow{"ControlRight", RCTRL},
    HeldRow{"AltRight", RALT},
};

// The characters of the US board by scan code, alone and with Shift.
constexpr std::string_view US_CHARS =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./"sv;
constexpr std::string_view US_SHIFTED =
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?"sv;

}  // namespace

std::optional<BrowserPcKey> pc_key_of_code(std::string_view code) {
    for (const CodeRow& row : CODE_TABLE) {
        if (row.code == code) return BrowserPcKey{row.scan, row.grey};
    }
    // "KeyQ" and "Digit1": letters and digits by their place on the board.
    if (code.size() == 4 && code.starts_with("Key")) {
        const char letter = code[3];
        if (const size_t at = US_SHIFTED.find(letter); at != std::string_view::npos && at >= 2)
            return BrowserPcKey{static_cast<uint8_t>(at), false};
        return std::nullopt;
    }
    if (code.size() == 6 && code.starts_with("Digit")) {
        const char digit = code[5];
        if (digit == '0') return BrowserPcKey{0x0B, false};
        if (digit >= '1' && digit <= '9')
            return BrowserPcKey{static_cast<uint8_t>(0x02 + (digit - '1')), false};
    }
    return std::nullopt;
}

uint8_t held_key_of_code(std::string_view code) {
    for (const HeldRow& row : HELD_TABLE) {
        if (row.code == code) return row.held;
    }
    return 0;
}

std::vector<uint8_t> browser_key_bytes(const BrowserKeyEvent& event) {
    if (held_key_of_code(event.code) != 0) return {};
    KeyShifts shifts;
    shifts.shift = event.shift;
    shifts.ctrl = event.ctrl;
    shifts.alt = event.alt;
    shifts.num_lock = true;  // the keypad's digits arrive as digits, its arrows as arrows
    // A single US ASCII character: the key that types it on the US board, with the shift
    // that gives it. Space, and keys pressed with Ctrl or Alt, go by their place instead.
    const bool plain = !event.ctrl && !event.alt;
    if (plain && event.key.size() == 1 && event.key[0] > ' ' && event.key[0] < 0x7F &&
        !event.code.starts_with("Numpad")) {
        const char c = event.key[0];
        const size_t alone = US_CHARS.find(c);
        const size_t shifted = US_SHIFTED.find(c);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            // An upper-case letter without Shift, or a lower-case one with it, means Caps
            // Lock is on.
            const bool upper = c >= 'A' && c <= 'Z';
            shifts.caps_lock = upper != event.shift;
            return bios_key_bytes(static_cast<uint8_t>(upper ? shifted : alone), false, shifts);
        }
        if (alone != std::string_view::npos && alone >= 2) {
            shifts.shift = false;
            return bios_key_bytes(static_cast<uint8_t>(alone), false, shifts);
        }
        if (shifted != std::string_view::npos && shifted >= 2) {
            shifts.shift = true;
            return bios_key_bytes(static_cast<uint8_t>(shifted), false, shifts);
        }
    }
    const auto pc = pc_key_of_code(event.code);
    if (!pc) return {};
    // The keypad: its digits when the browser says it typed one, else its editing keys.
    if (event.code.starts_with("Numpad") && !pc->grey) {
        const bool digit = event.key.size() == 1 &&
                           ((event.key[0] >= '0' && event.key[0] <= '9') || event.key[0] == '.');
        shifts.num_lock = digit;
        shifts.shift = false;
    }
    return bios_key_bytes(pc->scan, pc->grey, shifts);
}

}  // namespace platform
