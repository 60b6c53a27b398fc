#include "platform/window_keys.h"

#include <array>

namespace platform {

namespace {

// One row of the BIOS translation table: what the key gives alone, with Shift, with Ctrl
// and with Alt. A value below 0x100 is a character code; EXT | n is 0 then scan code n;
// NONE gives nothing.
constexpr uint16_t EXT = 0x100;
constexpr uint16_t NONE = 0xFFFF;

struct KeyRow {
    uint16_t normal = NONE, shift = NONE, ctrl = NONE, alt = NONE;
};

constexpr uint16_t ctrl_of(char letter) {
    return static_cast<uint16_t>(letter - 'a' + 1);
}

constexpr std::array<KeyRow, 0x59> make_table() {
    std::array<KeyRow, 0x59> t{};
    t[0x01] = {27, 27, 27, NONE};
    const char digits[] = "1234567890";
    const char shifted_digits[] = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        t[0x02 + i] = {static_cast<uint16_t>(digits[i]), static_cast<uint16_t>(shifted_digits[i]),
                       NONE, static_cast<uint16_t>(EXT | (0x78 + i))};
    }
    t[0x03].ctrl = EXT | 0x03;  // Ctrl+2 is NUL, which comes as 0 then 3
    t[0x07].ctrl = 0x1E;        // Ctrl+6
    t[0x0C] = {'-', '_', 0x1F, EXT | 0x82};
    t[0x0D] = {'=', '+', NONE, EXT | 0x83};
    t[0x0E] = {8, 8, 127, NONE};
    t[0x0F] = {9, EXT | 0x0F, NONE, NONE};
    t[0x1A] = {'[', '{', 27, NONE};
    t[0x1B] = {']', '}', 29, NONE};
    t[0x1C] = {13, 13, 10, NONE};
    t[0x27] = {';', ':', NONE, NONE};
    t[0x28] = {'\'', '"', NONE, NONE};
    t[0x29] = {'`', '~', NONE, NONE};
    t[0x2B] = {'\\', '|', 28, NONE};
    t[0x33] = {',', '<', NONE, NONE};
    t[0x34] = {'.', '>', NONE, NONE};
    t[0x35] = {'/', '?', NONE, NONE};
    t[0x37] = {'*', '*', NONE, NONE};
    t[0x39] = {' ', ' ', ' ', ' '};
    t[0x56] = {'\\', '|', 28, NONE};  // the extra key of 102-key boards
    // Letters by their place on the board; Caps Lock is applied separately.
    const char rows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint8_t first_scan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i]; ++i) {
            const char c = rows[r][i];
            const uint8_t scan = static_cast<uint8_t>(first_scan[r] + i);
            t[scan] = {static_cast<uint16_t>(c), static_cast<uint16_t>(c - 'a' + 'A'), ctrl_of(c),
                       static_cast<uint16_t>(EXT | scan)};
        }
    }
    for (int i = 0; i < 10; ++i) {
        t[0x3B + i] = {
            static_cast<uint16_t>(EXT | (0x3B + i)), static_cast<uint16_t>(EXT | (0x54 + i)),
            static_cast<uint16_t>(EXT | (0x5E + i)), static_cast<uint16_t>(EXT | (0x68 + i))};
    }
    // The keypad with Num Lock off: the cursor keys (keypad 5 gives nothing).
    t[0x47] = {EXT | 0x47, '7', EXT | 0x77, NONE};
    t[0x48] = {EXT | 0x48, '8', NONE, NONE};
    t[0x49] = {EXT | 0x49, '9', EXT | 0x84, NONE};
    t[0x4A] = {'-', '-', NONE, NONE};
    t[0x4B] = {EXT | 0x4B, '4', EXT | 0x73, NONE};
    t[0x4C] = {NONE, '5', NONE, NONE};
    t[0x4D] = {EXT | 0x4D, '6', EXT | 0x74, NONE};
    t[0x4E] = {'+', '+', NONE, NONE};
    t[0x4F] = {EXT | 0x4F, '1', EXT | 0x75, NONE};
    t[0x50] = {EXT | 0x50, '2', NONE, NONE};
    t[0x51] = {EXT | 0x51, '3', EXT | 0x76, NONE};
    t[0x52] = {EXT | 0x52, '0', NONE, NONE};
    t[0x53] = {EXT | 0x53, '.', NONE, NONE};
    return t;
}

constexpr std::array<KeyRow, 0x59> KEY_TABLE = make_table();

bool is_letter_key(uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
           (scan >= 0x2C && scan <= 0x32);
}

bool is_keypad_key(uint8_t scan) {
    return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E;
}

}  // namespace

std::vector<uint8_t> bios_key_bytes(uint8_t scan, bool grey, const KeyShifts& shifts) {
    if (scan >= KEY_TABLE.size()) return {};
    const KeyRow& row = KEY_TABLE[scan];
    uint16_t value;
    if (shifts.alt) {
        value = row.alt;
    } else if (shifts.ctrl) {
        value = row.ctrl;
    } else if (is_keypad_key(scan)) {
        // The grey keys are always cursor keys; the keypad types digits when Num Lock
        // and Shift disagree.
        value = !grey && shifts.num_lock != shifts.shift ? row.shift : row.normal;
    } else if (is_letter_key(scan)) {
        value = shifts.caps_lock != shifts.shift ? row.shift : row.normal;
    } else {
        value = shifts.shift ? row.shift : row.normal;
    }
    if (grey && scan == 0x35) value = shifts.alt || shifts.ctrl ? NONE : '/';  // keypad '/'
    if (value == NONE) return {};
    if (value & EXT) return {0, static_cast<uint8_t>(value & 0xFF)};
    return {static_cast<uint8_t>(value)};
}

int repeat_delay_ms(uint8_t delay) {
    return ((delay & 3) + 1) * 250;
}

double repeat_period_ms(uint8_t rate) {
    // The typematic rate byte: period = (8 + A) * 2^B * 4.17 ms with A the low three bits
    // and B the next two.
    const int a = rate & 7;
    const int b = (rate >> 3) & 3;
    return (8 + a) * (1 << b) * (1000.0 / 240.0);
}

}  // namespace platform
