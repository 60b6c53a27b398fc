// The browser's keyboard as the PC's: a key event (its `key` and `code` strings and its
// modifier flags) becomes what the keyboard BIOS would put in the buffer. No browser is
// needed here, so the table is tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/bios_keys.h"
#include "platform/pc/scan_codes.h"
#include "platform/pc/script.h"

namespace platform {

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
