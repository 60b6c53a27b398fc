#include "platform/pc/bios_keys.h"

#include <array>

#include "platform/pc/scan_codes.h"

namespace platform {

namespace {

// One row of the BIOS translation table: what the key gives alone, with Shift, with Ctrl
// and with Alt. A value below 0x100 is a character code; EXT | n is 0 then extended code n;
// NONE gives nothing.
constexpr uint16_t EXT = 0x100;
constexpr uint16_t NONE = 0xFFFF;

struct KeyRow {
    uint16_t normal = NONE, shift = NONE, ctrl = NONE, alt = NONE;
};

constexpr uint16_t ctrl_of(char letter) {
    return static_cast<uint16_t>(letter - 'a' + 1);
}

constexpr size_t TABLE_SIZE = scan::F12 + 1;

constexpr uint16_t ext(int code) {
    return static_cast<uint16_t>(EXT | code);
}

constexpr std::array<KeyRow, TABLE_SIZE> make_table() {
    std::array<KeyRow, TABLE_SIZE> t{};
    t[scan::ESC] = {ascii::ESC, ascii::ESC, ascii::ESC, NONE};
    const char digits[] = "1234567890";
    const char shifted_digits[] = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        t[scan::DIGIT_1 + i] = {static_cast<uint16_t>(digits[i]),
                                static_cast<uint16_t>(shifted_digits[i]), NONE,
                                ext(extended::ALT_DIGIT_1 + i)};
    }
    // Ctrl+2 is NUL, which comes as 0 then 3.
    t[scan::DIGIT_1 + 1].ctrl = ext(extended::CTRL_2);
    t[scan::DIGIT_1 + 5].ctrl = 0x1E;  // Ctrl+6
    t[scan::MINUS] = {'-', '_', 0x1F, ext(extended::ALT_MINUS)};
    t[scan::EQUALS] = {'=', '+', NONE, ext(extended::ALT_EQUALS)};
    t[scan::BACKSPACE] = {ascii::BACKSPACE, ascii::BACKSPACE, ascii::DEL, NONE};
    t[scan::TAB] = {ascii::TAB, ext(extended::SHIFT_TAB), NONE, NONE};
    t[scan::LEFT_BRACKET] = {'[', '{', ascii::ESC, NONE};
    t[scan::RIGHT_BRACKET] = {']', '}', 29, NONE};
    t[scan::ENTER] = {ascii::ENTER, ascii::ENTER, ascii::LINE_FEED, NONE};
    t[scan::SEMICOLON] = {';', ':', NONE, NONE};
    t[scan::QUOTE] = {'\'', '"', NONE, NONE};
    t[scan::BACKQUOTE] = {'`', '~', NONE, NONE};
    t[scan::BACKSLASH] = {'\\', '|', 28, NONE};
    t[scan::COMMA] = {',', '<', NONE, NONE};
    t[scan::PERIOD] = {'.', '>', NONE, NONE};
    t[scan::SLASH] = {'/', '?', NONE, NONE};
    t[scan::KEYPAD_MULTIPLY] = {'*', '*', NONE, NONE};
    t[scan::SPACE] = {' ', ' ', ' ', ' '};
    t[scan::INTL_BACKSLASH] = {'\\', '|', 28, NONE};
    // Letters by their place on the board; Caps Lock is applied separately. Alt with a
    // letter gives the letter's scan code.
    for (size_t at = 0; at < US_CHARS.size(); ++at) {
        const char c = US_CHARS[at];
        if (c < 'a' || c > 'z') continue;
        t[at] = {static_cast<uint16_t>(c), static_cast<uint16_t>(c - 'a' + 'A'), ctrl_of(c),
                 ext(static_cast<int>(at))};
    }
    for (int i = 0; i < 10; ++i) {
        t[scan::F1 + i] = {ext(extended::F1 + i), ext(extended::SHIFT_F1 + i),
                           ext(extended::CTRL_F1 + i), ext(extended::ALT_F1 + i)};
    }
    // The keypad with Num Lock off: the cursor keys (keypad 5 gives nothing).
    t[scan::HOME] = {ext(extended::HOME), '7', ext(extended::CTRL_HOME), NONE};
    t[scan::UP] = {ext(extended::UP), '8', NONE, NONE};
    t[scan::PAGE_UP] = {ext(extended::PAGE_UP), '9', ext(extended::CTRL_PAGE_UP), NONE};
    t[scan::KEYPAD_MINUS] = {'-', '-', NONE, NONE};
    t[scan::LEFT] = {ext(extended::LEFT), '4', ext(extended::CTRL_LEFT), NONE};
    t[scan::KEYPAD_5] = {NONE, '5', NONE, NONE};
    t[scan::RIGHT] = {ext(extended::RIGHT), '6', ext(extended::CTRL_RIGHT), NONE};
    t[scan::KEYPAD_PLUS] = {'+', '+', NONE, NONE};
    t[scan::END] = {ext(extended::END), '1', ext(extended::CTRL_END), NONE};
    t[scan::DOWN] = {ext(extended::DOWN), '2', NONE, NONE};
    t[scan::PAGE_DOWN] = {ext(extended::PAGE_DOWN), '3', ext(extended::CTRL_PAGE_DOWN), NONE};
    t[scan::INSERT] = {ext(extended::INSERT), '0', NONE, NONE};
    t[scan::DELETE] = {ext(extended::DELETE), '.', NONE, NONE};
    return t;
}

constexpr std::array<KeyRow, TABLE_SIZE> KEY_TABLE = make_table();

bool is_letter_key(uint8_t code) {
    return (code >= scan::Q && code <= scan::P) || (code >= scan::A && code <= scan::L) ||
           (code >= scan::Z && code <= scan::M);
}

bool is_keypad_key(uint8_t code) {
    return code >= scan::KEYPAD_7 && code <= scan::KEYPAD_POINT && code != scan::KEYPAD_MINUS &&
           code != scan::KEYPAD_PLUS;
}

}  // namespace

std::vector<uint8_t> bios_key_bytes(uint8_t key, bool grey, const KeyShifts& shifts) {
    if (key >= KEY_TABLE.size()) return {};
    const KeyRow& row = KEY_TABLE[key];
    uint16_t value;
    if (shifts.alt) {
        value = row.alt;
    } else if (shifts.ctrl) {
        value = row.ctrl;
    } else if (is_keypad_key(key)) {
        // The grey keys are always cursor keys; the keypad types digits when Num Lock
        // and Shift disagree.
        value = !grey && shifts.num_lock != shifts.shift ? row.shift : row.normal;
    } else if (is_letter_key(key)) {
        value = shifts.caps_lock != shifts.shift ? row.shift : row.normal;
    } else {
        value = shifts.shift ? row.shift : row.normal;
    }
    if (grey && key == scan::SLASH) value = shifts.alt || shifts.ctrl ? NONE : '/';  // keypad '/'
    if (value == NONE) return {};
    if (value & EXT) return {0, static_cast<uint8_t>(value & 0xFF)};
    return {static_cast<uint8_t>(value)};
}

std::optional<PcKey> window_pc_key(std::string_view code, int32_t symbol) {
    if (symbol > ' ' && symbol < 0x7F) {
        const size_t at = US_CHARS.find(static_cast<char>(symbol));
        if (at != std::string_view::npos) return PcKey{static_cast<uint8_t>(at)};
    }
    const auto pc = pc_key_of_code(code);
    if (pc && !pc->grey && pc->scan < US_CHARS.size()) {
        const char us = US_CHARS[pc->scan];
        const bool punctuation = us != 0 && !(us >= 'a' && us <= 'z') && !(us >= '0' && us <= '9');
        if (punctuation) return std::nullopt;
    }
    return pc;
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
