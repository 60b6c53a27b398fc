// Screenshots: what the window shows, as a PNG file at the screen's own size: the
// graphics page at 640 x 480 in black and white, or the text screen at its cells' size
// (640 x 400) in its 16 colours.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frontend/painter.h"

namespace platform {

// The picture's size for a screen of that mode.
int screenshot_width(const ShownScreen& shown);
int screenshot_height(const ShownScreen& shown);

// Writes the screen as a PNG to an open file. On failure returns false with the reason.
bool write_png(const ShownScreen& shown, std::FILE* out, std::string& error);

// Saves the screen in `dir` under the first name `stem-NNN.png` that is free, never
// overwriting a file; returns the path, or nothing and the reason.
std::optional<std::filesystem::path> save_screenshot(const ShownScreen& shown,
                                                     const std::filesystem::path& dir,
                                                     std::string_view stem, std::string& error);

}  // namespace platform
