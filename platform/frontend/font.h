// The window's text font: the 256 glyphs of code page 437, 8 x 16 pixels, one byte per
// row with the leftmost pixel in the highest bit. Made at build time by tools/mkfont.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int FONT_WIDTH = 8;
constexpr int FONT_HEIGHT = 16;

extern const std::array<std::array<uint8_t, FONT_HEIGHT>, 256> FONT_8X16;

}  // namespace platform
