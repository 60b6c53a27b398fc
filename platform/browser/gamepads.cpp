/*
 * Merges the given pads into one combined pad and reports how it differs from the one before. Each
 * update builds the combined state afresh from all buttons up and all axes at zero, compares it
 * with the state kept from the last call, then keeps the new one. Callers therefore pass every
 * present pad each time; an empty span releases whatever was held.
 */
#include "platform/browser/gamepads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// The standard mapping's buttons by place; the triggers (6 and 7) are read as axes.
constexpr std::array<std::optional<PadButton>, STANDARD_BUTTONS> STANDARD_BUTTON = {
    PadButton::A,
    PadButton::B,
    PadButton::X,
    PadButton::Y,
    PadButton::LeftShoulder,
    PadButton::RightShoulder,
    std::nullopt,
    std::nullopt,  // the triggers
    PadButton::Back,
    PadButton::Start,
    PadButton::LeftStick,
    PadButton::RightStick,
    PadButton::DPadUp,
    PadButton::DPadDown,
    PadButton::DPadLeft,
    PadButton::DPadRight,
    PadButton::Guide,
};
constexpr size_t LEFT_TRIGGER_BUTTON = 6;
constexpr size_t RIGHT_TRIGGER_BUTTON = 7;

constexpr std::array<PadAxis, STANDARD_AXES> STANDARD_AXIS = {PadAxis::LeftX, PadAxis::LeftY,
                                                              PadAxis::RightX, PadAxis::RightY};

// -1 to 1 as -32767 to 32767; whatever a browser reports, never past either end.
int16_t axis_value(double value) {
    // A NaN would pass through the clamp and leave lround without a defined result.
    if (!std::isfinite(value)) return 0;
    // Scaling both sides by 32767 means -32768 never occurs; 0.5 gives 16383.5, which rounds away
    // from zero to 16384.
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
}

}  // namespace

std::vector<PadChange> BrowserPads::update(std::span<const GamepadState> pads) {
    std::array<bool, PAD_BUTTON_COUNT> down{};
    std::array<int16_t, PAD_AXES> axes{};
    auto push = [&](PadAxis axis, int16_t value) {
        int16_t& now = axes[static_cast<size_t>(axis)];
        // The sign survives: -8000 from one pad beats 6000 from another. At equal distance the
        // earlier pad in the span wins.
        if (std::abs(int{value}) > std::abs(int{now})) now = value;
    };
    for (const GamepadState& pad : pads) {
        for (size_t b = 0; b < STANDARD_BUTTONS; ++b) {
            if (STANDARD_BUTTON[b] && pad.pressed[b])
                down[static_cast<size_t>(*STANDARD_BUTTON[b])] = true;
        }
        push(PadAxis::LeftTrigger, axis_value(pad.values[LEFT_TRIGGER_BUTTON]));
        push(PadAxis::RightTrigger, axis_value(pad.values[RIGHT_TRIGGER_BUTTON]));
        for (size_t a = 0; a < STANDARD_AXES; ++a) push(STANDARD_AXIS[a], axis_value(pad.axes[a]));
    }
    std::vector<PadChange> changes;
    for (size_t b = 0; b < PAD_BUTTON_COUNT; ++b) {
        if (down[b] == down_[b]) continue;
        PadChange change;
        change.kind = PadChange::Kind::Button;
        change.button = static_cast<PadButton>(b);
        change.down = down[b];
        changes.push_back(change);
    }
    for (size_t a = 0; a < axes.size(); ++a) {
        // No dead zone is applied here, so even a difference of one is reported.
        if (axes[a] == axes_[a]) continue;
        PadChange change;
        change.kind = PadChange::Kind::Axis;
        change.axis = static_cast<PadAxis>(a);
        change.value = axes[a];
        changes.push_back(change);
    }
    // Stored only after both loops, which still need the previous state.
    down_ = down;
    axes_ = axes;
    return changes;
}

}  // namespace platform
