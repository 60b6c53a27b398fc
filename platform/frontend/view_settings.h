// What the player chooses about the window and may want kept between runs.
#pragma once

#include <functional>

namespace platform {

struct WindowSettings {
    int scale = 0;  // the windowed picture's whole scale; 0: the largest that fits
    bool full_screen = false;
    bool first_run = false;  // the player's first run in a window: show where the keys are
};

// Called when the player changes them: full screen on or off, the window resized.
using WindowSettingsChanged = std::function<void(const WindowSettings&)>;

}  // namespace platform
