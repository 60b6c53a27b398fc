// The browser's game controllers as the controls see them: pads in the web's "standard"
// mapping, read as the Gamepad API shows them (buttons and axes by their place in that
// mapping), turned into the portable pad changes that the window's controllers give. Plain
// code, so that it is tested without a browser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/frontend/paced_frontend.h"

namespace platform {

constexpr size_t STANDARD_BUTTONS = 17;  // A B X Y, shoulders, triggers, Back Start, sticks,
                                         // the pad's four ways and the Guide button
constexpr size_t STANDARD_AXES = 4;      // left stick X and Y, right stick X and Y
constexpr size_t PAD_AXES = static_cast<size_t>(PadAxis::RightTrigger) + 1;

// One standard pad as the browser shows it now.
struct GamepadState {
    std::array<bool, STANDARD_BUTTONS> pressed{};
    std::array<double, STANDARD_BUTTONS> values{};  // 0 to 1; the triggers are pulled so far
    std::array<double, STANDARD_AXES> axes{};       // -1 to 1, up and left negative
};

// The pads plugged in, taken together as the window takes them: a button is down while
// any pad holds it down, a stick or trigger stands where the pad that pushes it farthest
// has it. A pad pulled out lets go of what only it held.
class BrowserPads {
  public:
    // The pads as they are now; returns what changed since the last look, in the order
    // buttons first, then the sticks and triggers.
    std::vector<PadChange> update(std::span<const GamepadState> pads);

  private:
    std::array<bool, PAD_BUTTON_COUNT> down_{};
    std::array<int16_t, PAD_AXES> axes_{};  // by PadAxis
};

}  // namespace platform
