// The PC keyboard's numbers, each named once. Three kinds, which share their range and
// must not be mixed up:
//
// - scan::   the scan code (set 1) of a key: its place on the board, as the keyboard
//            sends it. The keypad and the grey cursor keys share theirs.
// - extended:: the code the BIOS key read gives after a 0 for a key or combination that
//            types no character. For a key alone it is the key's scan code (Up gives 0,
//            0x48); combinations have codes of their own (Alt+F10 gives 0, 0x71).
// - ascii::  the character codes the keys type that have names rather than glyphs.
//
// A program reading keys one byte at a time sees characters and extended codes in one
// stream, so 0x71 is both "q" and Alt+F10 there.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

namespace scan {

constexpr uint8_t ESC = 0x01;
constexpr uint8_t DIGIT_1 = 0x02;  // the top row's digits run on to DIGIT_0
constexpr uint8_t DIGIT_0 = 0x0B;
constexpr uint8_t MINUS = 0x0C;
constexpr uint8_t EQUALS = 0x0D;
constexpr uint8_t BACKSPACE = 0x0E;
constexpr uint8_t TAB = 0x0F;
constexpr uint8_t Q = 0x10;  // the first of the row Q to P
constexpr uint8_t P = 0x19;
constexpr uint8_t LEFT_BRACKET = 0x1A;
constexpr uint8_t RIGHT_BRACKET = 0x1B;
constexpr uint8_t ENTER = 0x1C;  // the keypad's Enter too, as a grey key
constexpr uint8_t CTRL = 0x1D;
constexpr uint8_t A = 0x1E;  // the first of the row A to L
constexpr uint8_t L = 0x26;
constexpr uint8_t SEMICOLON = 0x27;
constexpr uint8_t QUOTE = 0x28;
constexpr uint8_t BACKQUOTE = 0x29;
constexpr uint8_t LEFT_SHIFT = 0x2A;
constexpr uint8_t BACKSLASH = 0x2B;
constexpr uint8_t Z = 0x2C;  // the first of the row Z to M
constexpr uint8_t M = 0x32;
constexpr uint8_t COMMA = 0x33;
constexpr uint8_t PERIOD = 0x34;
constexpr uint8_t SLASH = 0x35;  // the keypad's '/' too, as a grey key
constexpr uint8_t RIGHT_SHIFT = 0x36;
constexpr uint8_t KEYPAD_MULTIPLY = 0x37;
constexpr uint8_t ALT = 0x38;
constexpr uint8_t SPACE = 0x39;
constexpr uint8_t CAPS_LOCK = 0x3A;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F;
constexpr uint8_t F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t NUM_LOCK = 0x45;
constexpr uint8_t SCROLL_LOCK = 0x46;
// The keypad with Num Lock off, and the grey cursor keys with the same scan codes.
constexpr uint8_t HOME = 0x47;
constexpr uint8_t UP = 0x48;
constexpr uint8_t PAGE_UP = 0x49;
constexpr uint8_t KEYPAD_MINUS = 0x4A;
constexpr uint8_t LEFT = 0x4B;
constexpr uint8_t KEYPAD_5 = 0x4C;
constexpr uint8_t RIGHT = 0x4D;
constexpr uint8_t KEYPAD_PLUS = 0x4E;
constexpr uint8_t END = 0x4F;
constexpr uint8_t DOWN = 0x50;
constexpr uint8_t PAGE_DOWN = 0x51;
constexpr uint8_t INSERT = 0x52;
constexpr uint8_t DELETE = 0x53;
// The keypad's digits by the cursor key each shares its scan code with.
constexpr uint8_t KEYPAD_7 = HOME, KEYPAD_8 = UP, KEYPAD_9 = PAGE_UP;
constexpr uint8_t KEYPAD_4 = LEFT, KEYPAD_6 = RIGHT;
constexpr uint8_t KEYPAD_1 = END, KEYPAD_2 = DOWN, KEYPAD_3 = PAGE_DOWN;
constexpr uint8_t KEYPAD_0 = INSERT, KEYPAD_POINT = DELETE;
constexpr uint8_t INTL_BACKSLASH = 0x56;  // the extra key of 102-key boards
constexpr uint8_t F11 = 0x57;
constexpr uint8_t F12 = 0x58;

}  // namespace scan

namespace extended {

// Keys alone: their scan codes.
constexpr uint8_t SHIFT_TAB = scan::TAB;
constexpr uint8_t F1 = scan::F1, F2 = scan::F2, F3 = scan::F3, F4 = scan::F4, F5 = scan::F5;
constexpr uint8_t F6 = scan::F6, F7 = scan::F7, F8 = scan::F8, F9 = scan::F9, F10 = scan::F10;
constexpr uint8_t HOME = scan::HOME;
constexpr uint8_t UP = scan::UP;
constexpr uint8_t PAGE_UP = scan::PAGE_UP;
constexpr uint8_t LEFT = scan::LEFT;
constexpr uint8_t RIGHT = scan::RIGHT;
constexpr uint8_t END = scan::END;
constexpr uint8_t DOWN = scan::DOWN;
constexpr uint8_t PAGE_DOWN = scan::PAGE_DOWN;
constexpr uint8_t INSERT = scan::INSERT;
constexpr uint8_t DELETE = scan::DELETE;
// Combinations with codes of their own; each run covers F1 to F10 or 1 to 0.
constexpr uint8_t CTRL_2 = 0x03;  // NUL, which cannot come as a character
constexpr uint8_t SHIFT_F1 = 0x54;
constexpr uint8_t CTRL_F1 = 0x5E;
constexpr uint8_t ALT_F1 = 0x68;
constexpr uint8_t ALT_F10 = 0x71;
constexpr uint8_t CTRL_LEFT = 0x73;
constexpr uint8_t CTRL_RIGHT = 0x74;
constexpr uint8_t CTRL_END = 0x75;
constexpr uint8_t CTRL_PAGE_DOWN = 0x76;
constexpr uint8_t CTRL_HOME = 0x77;
constexpr uint8_t ALT_DIGIT_1 = 0x78;
constexpr uint8_t ALT_MINUS = 0x82;
constexpr uint8_t ALT_EQUALS = 0x83;
constexpr uint8_t CTRL_PAGE_UP = 0x84;
// Alt with a letter gives the letter's scan code.

static_assert(ALT_F10 == ALT_F1 + 9);

}  // namespace extended

namespace ascii {

constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t TAB = 9;
constexpr uint8_t LINE_FEED = 10;  // Ctrl+Enter
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESC = 27;
constexpr uint8_t DEL = 127;  // Ctrl+Backspace

}  // namespace ascii

// The characters of the US board by scan code, alone and with Shift; 0 where a key
// types no character of its own.
constexpr std::string_view US_CHARS{
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./",
    scan::SLASH + 1};
constexpr std::string_view US_SHIFTED{
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?",
    scan::SLASH + 1};

static_assert(US_CHARS[scan::DIGIT_1] == '1' && US_CHARS[scan::DIGIT_0] == '0');
static_assert(US_CHARS[scan::Q] == 'q' && US_CHARS[scan::P] == 'p');
static_assert(US_CHARS[scan::A] == 'a' && US_CHARS[scan::L] == 'l');
static_assert(US_CHARS[scan::Z] == 'z' && US_CHARS[scan::M] == 'm');
static_assert(US_CHARS[scan::BACKSLASH] == '\\' && US_CHARS[scan::SLASH] == '/');

// A key by its place on the PC's keyboard: scan code, and whether it is one of the grey
// cursor and editing keys of the enhanced keyboard, which share their scan codes with the
// keypad but never type digits.
struct PcKey {
    uint8_t scan = 0;
    bool grey = false;
};

// The PC key at a place named as the web's KeyboardEvent.code names it ("KeyQ",
// "ArrowUp", "Numpad7", "F1"...), the names the bindings use too; nothing for keys the PC
// did not have.
std::optional<PcKey> pc_key_of_code(std::string_view code);

}  // namespace platform
