// What the keyboard BIOS puts in the key buffer for a key press, as DOS function 6 then
// hands it over: one character code, or 0 and the scan code for a key without one. The
// table is the PC's with the US layout; the window maps its key events to these scan
// codes first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/scan_codes.h"

namespace platform {

// The shift states that decide what a key gives.
struct KeyShifts {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// A key press by its PC scan code (set 1, platform/pc/scan_codes.h). `grey` marks the separate
// cursor and editing keys of the enhanced keyboard, which share their scan codes with the keypad
// but never type digits. Returns nothing for keys that put nothing in the buffer (modifiers alone,
// combinations the BIOS ignores).
std::vector<uint8_t> bios_key_bytes(uint8_t key, bool grey, const KeyShifts& shifts);

// The PC key of a window's key event: `code` its place, named as the bindings name keys
// ("KeyQ", "ArrowUp"), and `symbol` the character the user's layout gives it unshifted
// (or a larger number for keys without one). A key that types a character of the US
// board is found by that character, so "q" is "q" wherever it lies; letters, digits and
// the keys that type nothing by their place. A punctuation key that types a character
// the US board lacks gives nothing. Nothing too for keys the PC did not have.
std::optional<PcKey> window_pc_key(std::string_view code, int32_t symbol);

// The typematic timings that int 16h function 3 sets: the delay before the first repeat
// (code 0-3: 250 to 1,000 ms) and the time between repeats (code 0-31: 30 down to 2
// characters a second).
int repeat_delay_ms(uint8_t delay);
double repeat_period_ms(uint8_t rate);

}  // namespace platform
