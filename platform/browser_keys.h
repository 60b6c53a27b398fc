// The browser's keyboard as the PC's: a key event (its `key` and `code` strings and its
// modifier flags) becomes what the keyboard BIOS would put in the buffer, and the four
// held keys come from their `code`s. No browser is needed here, so the table is tested
// natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/script.h"
#include "platform/window_keys.h"

namespace platform {

// A key by its place on the PC's keyboard: scan code (set 1), and whether it is one of
// the grey cursor and editing keys.
struct BrowserPcKey {
    uint8_t scan = 0;
    bool grey = false;
};

// The PC key of a browser `code` (the key's place on the board: "KeyQ", "ArrowUp",
// "Numpad7", "F1"...), or nothing for keys the PC did not have.
std::optional<BrowserPcKey> pc_key_of_code(std::string_view code);

// The held key (LCTRL, LALT, RCTRL, RALT) of a browser `code`, or 0.
uint8_t held_key_of_code(std::string_view code);

struct BrowserKeyEvent {
    std::string_view key;   // KeyboardEvent.key: the character typed, or a name
    std::string_view code;  // KeyboardEvent.code: the key's place
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The bytes the BIOS puts in the buffer for a key press. A key that types a US ASCII
// character is found by that character, so "q" is "q" on any layout and a shifted
// character comes out as typed; other keys by their place. Nothing for keys that give
// nothing (the held keys alone among them).
std::vector<uint8_t> browser_key_bytes(const BrowserKeyEvent& event);

}  // namespace platform
