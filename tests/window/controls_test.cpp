// The bindings and the settings file, without a window: what a bound key or pad button
// makes the machine see in each context, and how the file is read, reported and kept.
#include "platform/frontend/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/frontend/settings.h"
#include "platform/pc/script.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using test_support::read_text;

Settings parse(const std::string& text, std::vector<std::string>& problems) {
    return parse_settings(text, "settings.conf", problems);
}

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

TEST(SettingsPath, FollowsTheXdgRules) {
    struct Case {
        const char* config;
        const char* home;
        std::optional<fs::path> path;
    };
    const Case cases[] = {
        {"/cfg", "/home/p", fs::path("/cfg/orbiment/settings.conf")},
        {nullptr, "/home/p", fs::path("/home/p/.config/orbiment/settings.conf")},
        {"", "/home/p", fs::path("/home/p/.config/orbiment/settings.conf")},
        {"relative/cfg", "/home/p", fs::path("/home/p/.config/orbiment/settings.conf")},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto path = settings_path([&](const char* name) -> const char* {
            return std::string_view(name) == "XDG_CONFIG_HOME" ? c.config
                   : std::string_view(name) == "HOME"          ? c.home
                                                               : nullptr;
        });
        EXPECT_EQ(path, c.path) << (c.config ? c.config : "(unset)");
    }
}

TEST(SettingsFile, MissingGivesTheDefaultsAndIsWrittenWithComments) {
    const test_support::TempDir temp("controls_test_missing");
    const fs::path& dir = temp.path();
    const fs::path path = dir / "orbiment" / "settings.conf";
    std::ostringstream errors;
    const Settings settings = load_settings(path, errors);
    EXPECT_FALSE(fs::exists(path)) << "reading never writes";
    make_settings_file(path, errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(settings.bindings.keys, Bindings::defaults().keys);
    EXPECT_EQ(settings.bindings.pad, Bindings::defaults().pad);
    EXPECT_EQ(settings.window_scale, 0);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_TRUE(settings.sound);
    EXPECT_EQ(settings.volume, 100);

    // The file written reads back as the defaults, and every setting line has a comment
    // above it.
    const std::string text = read_text(path);
    ASSERT_FALSE(text.empty());
    std::vector<std::string> problems;
    const Settings again = parse(text, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(again.bindings.keys, settings.bindings.keys);
    std::istringstream lines(text);
    std::string line, previous;
    int settings_lines = 0;
    bool comment_seen = false;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            comment_seen = false;
        } else if (line[0] == '#') {
            comment_seen = true;
        } else {
            ++settings_lines;
            EXPECT_TRUE(comment_seen) << "no comment explains: " << line;
        }
    }
    EXPECT_EQ(settings_lines, 4 + 13 + 4);

    // Read and made again, the file is left as it is.
    const auto written = fs::last_write_time(path);
    load_settings(path, errors);
    make_settings_file(path, errors);
    EXPECT_EQ(read_text(path), text);
    EXPECT_EQ(fs::last_write_time(path), written);
}

TEST(SettingsFile, ARebindingTakesEffect) {
    std::vector<std::string> problems;
    const Settings s = parse(
        "key.thrust = KeyW ShiftRight   # my thrust\n"
        "key.bomb = none\n"
        "  key.rotate_left=keya\n"  // names are matched without regard to case
        "pad.thrust = Y\n"
        "pad.sound = none\n"
        "pad.pause = rightshoulder\n"
        "window = 3\nfullscreen = yes\nsound = off\nvolume = 40\n",
        problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(s.window_scale, 3);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.sound);
    EXPECT_EQ(s.volume, 40);

    Controls controls(s.bindings);
    EXPECT_TRUE(controls.key_down("KeyW", InputContext::Play));
    EXPECT_EQ(controls.held(InputContext::Play), RALT);
    controls.key_up("KeyW");
    EXPECT_TRUE(controls.key_down("ShiftRight", InputContext::Play));
    controls.key_up("ShiftRight");
    EXPECT_TRUE(controls.key_down("KeyA", InputContext::Play));
    EXPECT_EQ(controls.held(InputContext::Play), LCTRL);
    controls.key_up("KeyA");
    // What the new lines replaced no longer holds anything, and types again.
    for (const char* key : {"ArrowUp", "KeyI", "ArrowDown", "KeyK", "ArrowLeft"}) {
        EXPECT_FALSE(controls.key_down(key, InputContext::Play)) << key;
    }
    EXPECT_EQ(controls.held(InputContext::Play), 0);
    // Lines not given keep their defaults.
    EXPECT_TRUE(controls.key_down("ArrowRight", InputContext::Play));
    EXPECT_EQ(controls.pad_down(PadButton::Y, InputContext::Play), Bytes{});
    EXPECT_EQ(controls.held(InputContext::Play), LALT | RALT);
    EXPECT_EQ(controls.pad_down(PadButton::RightShoulder, InputContext::Play), Bytes{'p'});
}

TEST(SettingsFile, ADamagedLineIsReportedAndItsDefaultKept) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"volume = loud", "settings.conf:2: expected a volume from 0 to 100"},
        {"volume = 101", "settings.conf:2: expected a volume from 0 to 100"},
        {"window = 17", "settings.conf:2: expected auto or a scale from 1 to 16"},
        {"fullscreen = maybe", "settings.conf:2: expected yes or no"},
        {"sound = loud", "settings.conf:2: expected on or off"},
        {"key.thrust = ArrowUp Flubber",
         "settings.conf:2: expected key names such as ArrowUp, KeyJ, Numpad8 or ShiftRight, or "
         "none (not 'Flubber')"},
        {"key.pause = KeyP",
         "settings.conf:2: expected a key binding of rotate_left, rotate_right, thrust or bomb"},
        {"pad.thrust = Z",
         "settings.conf:2: expected pad buttons such as A, Start, DPadLeft or "
         "LeftStickLeft, or none (not 'Z')"},
        {"pad.fly = A",
         "settings.conf:2: expected a pad binding such as pad.thrust or "
         "pad.menu_start"},
        {"colour = green",
         "settings.conf:2: expected a setting such as key.thrust, pad.thrust, "
         "window, fullscreen, sound or volume (not 'colour')"},
        {"just some words", "settings.conf:2: expected 'name = value'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const Settings s = parse(std::string("# mine\n") + c.line + "\nvolume = 50\n", problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], c.problem);
        EXPECT_EQ(problems[0].find('\n'), std::string::npos);
        // Everything else is read, and the damaged setting keeps its default.
        EXPECT_EQ(s.volume, 50) << c.line;
        EXPECT_EQ(s.bindings.keys, Bindings::defaults().keys) << c.line;
        EXPECT_EQ(s.bindings.pad, Bindings::defaults().pad) << c.line;
        EXPECT_EQ(s.window_scale, 0) << c.line;
        EXPECT_FALSE(s.fullscreen) << c.line;
        EXPECT_TRUE(s.sound) << c.line;
    }
}

TEST(SettingsFile, AChangeRewritesOnlyItsOwnLine) {
    const test_support::TempDir temp("controls_test_change");
    const fs::path& dir = temp.path();
    const fs::path path = dir / "settings.conf";
    const std::string mine =
        "# My own settings, kept by hand.\n"
        "key.thrust = KeyW   # W, like every other game\n"
        "\n"
        "colour = green      # not a setting (yet)\n"
        "fullscreen = no  # off on the laptop\n"
        "volume = 40\n"
        "fullscreen = no\n"
        "# the end";
    std::ofstream(path, std::ios::binary) << mine;
    std::ostringstream errors;
    const Settings before = load_settings(path, errors);
    EXPECT_NE(errors.str().find(path.string() + ":4: expected a setting"), std::string::npos)
        << errors.str();
    EXPECT_EQ(read_text(path), mine) << "reading never writes";

    // The last line of a setting is the one in force, and the one rewritten.
    ASSERT_TRUE(save_setting(path, "fullscreen", setting_text(!before.fullscreen), errors));
    std::string expected = mine;
    expected.replace(expected.rfind("fullscreen = no"), 15, "fullscreen = yes");
    EXPECT_EQ(read_text(path), expected);
    std::vector<std::string> problems;
    EXPECT_TRUE(parse(read_text(path), problems).fullscreen);

    // A setting with no line of its own gets one at the end.
    ASSERT_TRUE(save_setting(path, "sound", "off", errors));
    EXPECT_EQ(read_text(path), expected + "\nsound = off\n");
    // Nothing is left beside the file.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
}

TEST(SettingsFile, ChangingAValueKeepsItsComment) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"fullscreen = no # on the laptop\n", "fullscreen = yes # on the laptop\n"},
        {"  fullscreen=no\n", "  fullscreen=yes\n"},
        {"fullscreen =\n", "fullscreen =yes\n"},
        {"fullscreen = #empty\n", "fullscreen = yes #empty\n"},
        {"# fullscreen = no\n", "# fullscreen = no\nfullscreen = yes\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_setting(c.before, "fullscreen", "yes"), c.after) << c.before;
    }
}

}  // namespace
}  // namespace platform
