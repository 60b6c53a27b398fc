// The browser's standard pads turned into pad changes, without a browser: each button in
// its place, the triggers and sticks as axes, several pads as one, pads pulled out.
#include "platform/browser/gamepads.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform {
namespace {

std::string text(const std::vector<PadChange>& changes) {
    std::string out;
    for (const PadChange& c : changes) {
        if (c.kind == PadChange::Kind::Button) {
            out += std::string(pad_button_name(c.button)) + (c.down ? "+ " : "- ");
        } else {
            out += "axis" + std::to_string(static_cast<int>(c.axis)) + "=" +
                   std::to_string(c.value) + " ";
        }
    }
    return out;
}

GamepadState pressing(size_t button) {
    GamepadState pad;
    pad.pressed[button] = true;
    pad.values[button] = 1.0;
    return pad;
}

TEST(BrowserPads, EachStandardButtonIsItsPadButton) {
    struct Case {
        size_t standard;
        const char* button;
    };
    for (const Case c :
         {Case{0, "A"}, Case{1, "B"}, Case{2, "X"}, Case{3, "Y"}, Case{4, "LeftShoulder"},
          Case{5, "RightShoulder"}, Case{8, "Back"}, Case{9, "Start"}, Case{10, "LeftStick"},
          Case{11, "RightStick"}, Case{12, "DPadUp"}, Case{13, "DPadDown"}, Case{14, "DPadLeft"},
          Case{15, "DPadRight"}, Case{16, "Guide"}}) {
        BrowserPads pads;
        const GamepadState pad = pressing(c.standard);
        EXPECT_EQ(text(pads.update({&pad, 1})), std::string(c.button) + "+ ") << c.standard;
        // Still held: nothing new.
        EXPECT_EQ(text(pads.update({&pad, 1})), "") << c.standard;
        const GamepadState let_go;
        EXPECT_EQ(text(pads.update({&let_go, 1})), std::string(c.button) + "- ") << c.standard;
    }
}

TEST(BrowserPads, TriggersAndSticksAreAxesKeptInRange) {
    BrowserPads pads;
    GamepadState pad;
    pad.values[6] = 0.5;  // left trigger half way; its pressed flag does not count
    pad.pressed[6] = true;
    pad.values[7] = 1.0;  // right trigger
    pad.axes[0] = -1.0;   // left stick fully left
    pad.axes[1] = 2.5;    // a browser's value past the end is held at it
    pad.axes[3] = 0.25;
    EXPECT_EQ(text(pads.update({&pad, 1})),
              "axis0=-32767 axis1=32767 axis3=8192 axis4=16384 axis5=32767 ");
    pad.axes[0] = std::numeric_limits<double>::quiet_NaN();  // nor does a broken one go anywhere
    EXPECT_EQ(text(pads.update({&pad, 1})), "axis0=0 ");
}

TEST(BrowserPads, SeveralPadsActAsOneAndAPadPulledOutLetsGo) {
    BrowserPads pads;
    GamepadState first = pressing(0);
    first.axes[0] = -0.6;
    GamepadState second;
    second.axes[0] = 0.9;
    // The stick pushed farthest wins, and A is down.
    EXPECT_EQ(text(pads.update(std::vector{first, second})), "A+ axis0=29490 ");
    // A pressed on the second pad too, then let go there: the first still holds it.
    second.pressed[0] = true;
    EXPECT_EQ(text(pads.update(std::vector{first, second})), "");
    second.pressed[0] = false;
    EXPECT_EQ(text(pads.update(std::vector{first, second})), "");
    // The second pad pulled out: its stick goes, the first's counts.
    EXPECT_EQ(text(pads.update(std::vector{first})), "axis0=-19660 ");
    // Every pad gone: all let go.
    EXPECT_EQ(text(pads.update({})), "A- axis0=0 ");
}

// Through the controls, a standard pad plays as the window's: A thrusts, the stick
// rotates, and on a menu A starts.
TEST(BrowserPads, PlayThroughTheControlsAsTheWindowsPadDoes) {
    BrowserPads pads;
    Controls controls;
    GamepadState pad = pressing(0);
    pad.axes[0] = -1.0;
    std::vector<uint8_t> typed;
    auto apply = [&](InputContext context) {
        for (const PadChange& c : pads.update({&pad, 1})) {
            std::vector<uint8_t> bytes;
            if (c.kind == PadChange::Kind::Button && c.down)
                bytes = controls.pad_down(c.button, context);
            if (c.kind == PadChange::Kind::Button && !c.down) controls.pad_up(c.button);
            if (c.kind == PadChange::Kind::Axis)
                bytes = controls.pad_axis(c.axis, c.value, context);
            typed.insert(typed.end(), bytes.begin(), bytes.end());
        }
    };
    apply(InputContext::Play);
    EXPECT_EQ(controls.held(InputContext::Play), RALT | LCTRL);
    EXPECT_TRUE(typed.empty());
    pad = GamepadState{};
    apply(InputContext::Menus);
    pad = pressing(0);
    apply(InputContext::Menus);
    EXPECT_EQ(typed, (std::vector<uint8_t>{ascii::ENTER}));
}

}  // namespace
}  // namespace platform
