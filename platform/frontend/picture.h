// The screen as the window shows it: one 640 x 480 picture for either mode. Text mode
// draws its 25 rows of 16-pixel cells (8 pixels wide, 16 in the 40-column mode) in the 16
// PC colours, centred between black bands; graphics mode shows lit pixels white on black.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/pc/machine.h"

namespace platform {

constexpr int TEXT_TOP = (SCREEN_HEIGHT - TEXT_ROWS * 16) / 2;  // the band above the text
constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;

// The 16 text colours as 0xRRGGBB. An attribute holds the foreground in its low nibble
// and the background in its high one, bit 7 giving the bright backgrounds (no blinking).
extern const std::array<uint32_t, 16> TEXT_PALETTE;
constexpr uint32_t LIT_PIXEL = 0xFFFFFF;
constexpr uint32_t DARK_PIXEL = 0x000000;

// The text cursor: an underline on the cell's scan lines 13 and 14 in the cell's
// foreground colour, as the adapter's default cursor in the 16-line text modes. It
// blinks; `cursor_on` says whether it is in the lit half of the blink.
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;
constexpr int CURSOR_BLINK_MS = 229;  // each half of the blink: 32 frames at 70 Hz in all

// Draws the machine's current screen as 0xRRGGBB pixels, row after row.
void render_screen(const Machine& machine, std::span<uint32_t, SCREEN_PIXELS> pixels,
                   bool cursor_on = false);

}  // namespace platform
