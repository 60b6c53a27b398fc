// The window's icon: the game's module, upright, as rows of '#' (hull), 'o' (thruster)
// and '.' (empty), taken at build time from the picture the game data is made from.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

extern const std::vector<std::string_view> ICON_ROWS;

// The icon as 0xAARRGGBB pixels, `size` x `size`: the module lit white on a black
// square with rounded corners, each of its pixels drawn as a block so that it stays sharp.
std::vector<uint32_t> icon_pixels(int size);

}  // namespace platform
