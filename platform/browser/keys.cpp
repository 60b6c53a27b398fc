#include "platform/browser/keys.h"

#include <array>
#include <string_view>

#include "platform/frontend/controls.h"
#include "platform/pc/scan_codes.h"

namespace platform {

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
