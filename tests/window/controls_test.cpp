// The bindings, without a window: what a bound key or pad button makes the machine see in
// each context. The settings file that holds them is tested in settings_test.cpp.
#include "platform/frontend/controls.h"

#include <gtest/gtest.h>

#include "platform/pc/script.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Controls, DefaultKeysHoldTheGamesKeysInPlayOnly) {
    struct Case {
        const char* key;
        uint8_t held;
    };
    for (const Case c : {Case{"ArrowLeft", LCTRL}, Case{"ArrowRight", LALT}, Case{"ArrowUp", RALT},
                         Case{"ArrowDown", RCTRL}, Case{"KeyJ", LCTRL}, Case{"KeyL", LALT},
                         Case{"KeyI", RALT}, Case{"KeyK", RCTRL}}) {
        Controls controls;
        // In play the key is taken: it holds and types nothing.
        EXPECT_TRUE(controls.key_down(c.key, InputContext::Play)) << c.key;
        EXPECT_EQ(controls.held(InputContext::Play), c.held) << c.key;
        // On a menu it types as ever, and holds nothing there.
        EXPECT_FALSE(controls.key_down(c.key, InputContext::Menus)) << c.key;
        EXPECT_EQ(controls.held(InputContext::Menus), 0) << c.key;
        controls.key_up(c.key);
        EXPECT_EQ(controls.held(InputContext::Play), 0) << c.key;
        // A program without held keys has no bindings at all.
        EXPECT_FALSE(controls.key_down(c.key, InputContext::Off)) << c.key;
        EXPECT_EQ(controls.held(InputContext::Play), 0) << c.key;
    }
    // The keys the game types in play stay free.
    Controls controls;
    for (const char* key : {"KeyP", "KeyQ", "KeyS", "Space", "Enter", "Tab"}) {
        EXPECT_FALSE(controls.key_down(key, InputContext::Play)) << key;
    }
    EXPECT_EQ(controls.held(InputContext::Play), 0);
}

TEST(Controls, KeysHeldTogetherAndLetGo) {
    Controls controls;
    controls.key_down("ArrowUp", InputContext::Play);
    controls.key_down("KeyJ", InputContext::Play);
    controls.key_down("KeyI", InputContext::Play);
    EXPECT_EQ(controls.held(InputContext::Play), RALT | LCTRL);
    controls.key_up("ArrowUp");  // KeyI still thrusts
    EXPECT_EQ(controls.held(InputContext::Play), RALT | LCTRL);
    controls.release_keys();  // the window lost the keyboard
    EXPECT_EQ(controls.held(InputContext::Play), 0);
}

TEST(Controls, PadButtonsHoldInPlayAndTypeOnTheMenus) {
    using P = PadButton;
    struct Case {
        PadButton button;
        InputContext context;
        uint8_t held;
        Bytes typed;
    };
    const Case cases[] = {
        {P::A, InputContext::Play, RALT, {}},
        {P::RightTrigger, InputContext::Play, 0, {}},  // an axis: see below
        {P::B, InputContext::Play, RCTRL, {}},
        {P::DPadLeft, InputContext::Play, LCTRL, {}},
        {P::DPadRight, InputContext::Play, LALT, {}},
        {P::X, InputContext::Play, 0, {' '}},
        {P::Start, InputContext::Play, 0, {'p'}},
        {P::Y, InputContext::Play, 0, {'s'}},
        {P::Back, InputContext::Play, 0, {'q'}},
        {P::DPadUp, InputContext::Menus, 0, {0, 0x48}},
        {P::DPadDown, InputContext::Menus, 0, {0, 0x50}},
        {P::DPadRight, InputContext::Menus, 0, {9}},
        {P::A, InputContext::Menus, 0, {13}},
        {P::Start, InputContext::Menus, 0, {13}},
        {P::Back, InputContext::Menus, 0, {'q'}},
        {P::A, InputContext::Off, 0, {}},
    };
    for (const Case& c : cases) {
        if (c.button == P::RightTrigger) continue;
        Controls controls;
        const std::string name(pad_button_name(c.button));
        EXPECT_EQ(controls.pad_down(c.button, c.context), c.typed) << name;
        EXPECT_EQ(controls.held(c.context), c.held) << name;
        // Held down, a button types once: a second report of the same state is nothing.
        EXPECT_EQ(controls.pad_down(c.button, c.context), Bytes{}) << name;
        controls.pad_up(c.button);
        EXPECT_EQ(controls.held(c.context), 0) << name;
    }
}

TEST(Controls, SticksAndTriggersPressPastAThresholdAndReleaseInsideALowerOne) {
    Controls controls;
    const auto play = InputContext::Play;
    controls.pad_axis(PadAxis::LeftX, AXIS_PRESS - 1, play);
    EXPECT_EQ(controls.held(play), 0);
    controls.pad_axis(PadAxis::LeftX, AXIS_PRESS, play);
    EXPECT_EQ(controls.held(play), LALT);
    controls.pad_axis(PadAxis::LeftX, AXIS_RELEASE + 1, play);  // still pushed
    EXPECT_EQ(controls.held(play), LALT);
    controls.pad_axis(PadAxis::LeftX, AXIS_RELEASE, play);
    EXPECT_EQ(controls.held(play), 0);
    controls.pad_axis(PadAxis::LeftX, -32768, play);
    EXPECT_EQ(controls.held(play), LCTRL);
    controls.pad_axis(PadAxis::RightTrigger, 32767, play);
    EXPECT_EQ(controls.held(play), LCTRL | RALT);
    // The stick pushed down walks a menu, once per push.
    EXPECT_EQ(controls.pad_axis(PadAxis::LeftY, 30000, InputContext::Menus), (Bytes{0, 0x50}));
    EXPECT_EQ(controls.pad_axis(PadAxis::LeftY, 31000, InputContext::Menus), Bytes{});
    // The pad unplugged lets everything go.
    controls.release_pad();
    EXPECT_EQ(controls.held(play), 0);
}

}  // namespace
TEST(Controls, ActionsByNameHoldInPlayAndTypeOnlyInTheirOwnContext) {
    // What a touch button of each action makes the machine see in each context.
    struct Case {
        Action action;
        InputContext context;
        uint8_t held;
        Bytes typed;
    };
    const Case cases[] = {
        {Action::RotateLeft, InputContext::Play, LCTRL, {}},
        {Action::RotateRight, InputContext::Play, LALT, {}},
        {Action::Thrust, InputContext::Play, RALT, {}},
        {Action::Bomb, InputContext::Play, RCTRL, {}},
        {Action::CutThrust, InputContext::Play, 0, {' '}},
        {Action::Pause, InputContext::Play, 0, {'p'}},
        {Action::Sound, InputContext::Play, 0, {'s'}},
        {Action::Quit, InputContext::Play, 0, {'q'}},
        {Action::MenuUp, InputContext::Menus, 0, {0, 0x48}},
        {Action::MenuDown, InputContext::Menus, 0, {0, 0x50}},
        {Action::MenuNext, InputContext::Menus, 0, {9}},
        {Action::MenuStart, InputContext::Menus, 0, {13}},
        {Action::MenuQuit, InputContext::Menus, 0, {'q'}},
        // Out of their context they type and hold nothing: a menu's Enter in flight, the
        // pause on a menu, thrust on a menu, anything in the editor.
        {Action::MenuStart, InputContext::Play, 0, {}},
        {Action::Pause, InputContext::Menus, 0, {}},
        {Action::Thrust, InputContext::Menus, 0, {}},
        {Action::Thrust, InputContext::Off, 0, {}},
        {Action::Quit, InputContext::Off, 0, {}},
    };
    for (const Case& c : cases) {
        Controls controls;
        const std::string name(action_name(c.action));
        EXPECT_EQ(controls.action_down(c.action, c.context), c.typed) << name;
        EXPECT_EQ(controls.held(c.context), c.held) << name;
        // A press still down types once, however often it is reported.
        EXPECT_EQ(controls.action_down(c.action, c.context), Bytes{}) << name;
        controls.action_up(c.action);
        EXPECT_EQ(controls.held(c.context), 0) << name;
    }
}

TEST(Controls, ActionsKeysAndPadHoldTogetherAndLetGoApart) {
    Controls controls;
    const auto play = InputContext::Play;
    controls.action_down(Action::Thrust, play);
    controls.action_down(Action::RotateLeft, play);
    controls.pad_down(PadButton::A, play);  // thrust too
    EXPECT_EQ(controls.held(play), RALT | LCTRL);
    controls.action_up(Action::Thrust);  // the pad still thrusts
    EXPECT_EQ(controls.held(play), RALT | LCTRL);
    controls.release_pad();
    EXPECT_EQ(controls.held(play), LCTRL);
    controls.release_keys();  // the keyboard's loss is not the touch screen's
    EXPECT_EQ(controls.held(play), LCTRL);
    controls.release_actions();
    EXPECT_EQ(controls.held(play), 0);
}

}  // namespace platform
