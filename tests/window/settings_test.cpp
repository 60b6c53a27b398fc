// The settings file: its one table, how the file is read and reported, and how a change is
// written back while other programs read and write it too. The faults a player's machine
// brings (a read that fails partway, a file that may not be read, a full disk) are tried
// on settings_probe with the fault shim preloaded.
#include "platform/frontend/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "platform/pc/script.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test_support::read_text;
using test_support::write_text;

Settings parse(std::string_view text, std::vector<std::string>& problems) {
    return parse_settings(text, "settings.conf", problems);
}

Settings parse(std::string_view text) {
    std::vector<std::string> problems;
    return parse(text, problems);
}

// The settings as the file would hold them: each setting's value as the table writes it.
std::map<std::string, std::string> written(const Settings& s) {
    std::map<std::string, std::string> out;
    for (const SettingRow& row : settings_table()) out[row.name] = row.write(s);
    return out;
}

// The names in a folder.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// Whether a message is safe to print: no control byte but its line ends.
bool printable_message(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n') || b == 0x7F;
    });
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

// --- the table

TEST(SettingsTable, TheNewFileIsWrittenFromTheTableAndReadsBackAsTheDefaults) {
    const std::string text = default_settings_text();
    std::vector<std::string> problems;
    const Settings read = parse(text, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(written(read), written(Settings{}));
    for (const SettingRow& row : settings_table()) {
        const std::string line = "\n" + row.name + " = " + row.default_value + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << row.name;
        EXPECT_EQ(text.find(line), text.rfind(line)) << row.name << " stands once";
        EXPECT_EQ(row.default_value, row.write(Settings{})) << row.name;
    }
    // Every setting line has a comment above it, its own or its group's.
    std::istringstream lines(text);
    std::string line;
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
    EXPECT_EQ(settings_lines, static_cast<int>(settings_table().size()));
}

// Each value the program writes reads back to what it holds, for every setting.
TEST(SettingsTable, EveryValueWrittenReadsBackTheSame) {
    std::vector<Settings> variants(4);
    variants[1].fullscreen = true;
    variants[1].sound = false;
    variants[1].volume = 0;
    variants[1].window_scale = MAX_WINDOW_SCALE;
    for (auto& keys : variants[2].bindings.keys) keys.clear();
    for (auto& buttons : variants[2].bindings.pad) buttons.clear();
    variants[2].window_scale = 1;
    variants[3].bindings.keys[0] = {"KeyW", "ShiftRight", "Numpad8"};
    variants[3].bindings.pad[5] = {PadButton::RightTrigger, PadButton::LeftStickUp};
    for (const Settings& values : variants) {
        for (const SettingRow& row : settings_table()) {
            const std::string value = row.write(values);
            Settings back;
            EXPECT_EQ(row.parse(value, back), std::nullopt) << row.name << " = " << value;
            EXPECT_EQ(row.write(back), value) << row.name;
        }
    }
}

TEST(SettingsTable, SwitchesAreWrittenOnOrOffAndReadInEitherPair) {
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case c :
         {Case{"on", true}, Case{"off", false}, Case{"yes", true}, Case{"no", false},
          Case{"true", true}, Case{"false", false}, Case{"1", true}, Case{"0", false}}) {
        for (const char* name : {"fullscreen", "sound"}) {
            const SettingRow* row = find_setting(name);
            ASSERT_NE(row, nullptr);
            Settings s;
            s.fullscreen = !c.on;
            s.sound = !c.on;
            EXPECT_EQ(row->parse(c.value, s), std::nullopt) << name << " = " << c.value;
            EXPECT_EQ(row->write(s), c.on ? "on" : "off") << name << " = " << c.value;
        }
    }
}

// The README's example of the file: every line a setting at its default, and every kind of
// setting shown.
TEST(SettingsTable, TheReadmeShowsEveryKindOfSettingAtItsDefault) {
    const std::string readme = read_text(fs::path(SOURCE_DIR) / "README.md");
    const size_t section = readme.find("### Settings and rebinding");
    ASSERT_NE(section, std::string::npos);
    const size_t end = readme.find("\n#", section + 1);
    std::istringstream lines(readme.substr(section, end - section));
    std::set<std::string> shown;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("    ") || line.find(" = ") == std::string::npos) continue;
        const std::string body = line.substr(0, line.find('#'));
        const std::string name = body.substr(4, body.find(" = ") - 4);
        std::string value = body.substr(body.find(" = ") + 3);
        value.erase(value.find_last_not_of(' ') + 1);
        const SettingRow* row = find_setting(name);
        ASSERT_NE(row, nullptr) << "the README shows a setting the programs do not have: " << line;
        EXPECT_EQ(value, row->default_value) << line;
        shown.insert(name.substr(0, name.find('.')));
    }
    for (const SettingRow& row : settings_table()) {
        EXPECT_TRUE(shown.contains(row.name.substr(0, row.name.find('.'))))
            << "the README shows no " << row.name;
    }
}

// --- reading

TEST(SettingsFile, MissingGivesTheDefaultsAndIsMadeWithComments) {
    const test_support::TempDir temp("settings_missing");
    const fs::path path = temp.path() / "orbiment" / "settings.conf";
    std::ostringstream errors;
    const LoadedSettings loaded = load_settings(path, errors);
    EXPECT_FALSE(fs::exists(path)) << "reading never writes";
    EXPECT_TRUE(loaded.may_write);
    EXPECT_EQ(written(loaded.settings), written(Settings{}));
    make_settings_file(path, errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(read_text(path), default_settings_text());
    EXPECT_EQ(names_in(path.parent_path()),
              (std::set<std::string>{"settings.conf", "settings.conf.lock"}));

    // Read and made again, the file is left as it is.
    const auto made = fs::last_write_time(path);
    load_settings(path, errors);
    make_settings_file(path, errors);
    EXPECT_EQ(read_text(path), default_settings_text());
    EXPECT_EQ(fs::last_write_time(path), made);
    EXPECT_EQ(errors.str(), "");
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
    EXPECT_EQ(controls.pad_down(PadButton::Y, InputContext::Play), std::vector<uint8_t>{});
    EXPECT_EQ(controls.held(InputContext::Play), LALT | RALT);
    EXPECT_EQ(controls.pad_down(PadButton::RightShoulder, InputContext::Play),
              std::vector<uint8_t>{'p'});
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
        {"fullscreen = maybe", "settings.conf:2: expected on or off"},
        {"fullscreen = \rove", "settings.conf:2: expected on or off"},
        {"sound = loud", "settings.conf:2: expected on or off"},
        {"key.thrust = ArrowUp Flubber",
         "settings.conf:2: expected key names such as ArrowUp, KeyJ, Numpad8 or ShiftRight, or "
         "none (not 'Flubber')"},
        // Control bytes of the file are shown escaped, never sent to the terminal.
        {"key.thrust = \x1b[2J\x07",
         "settings.conf:2: expected key names such as ArrowUp, KeyJ, Numpad8 or ShiftRight, or "
         "none (not '\\x1B[2J\\x07')"},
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
        {"col\x9bour = \xff",
         "settings.conf:2: expected a setting such as key.thrust, pad.thrust, "
         "window, fullscreen, sound or volume (not 'col\\x9Bour')"},
        {"just some words", "settings.conf:2: expected 'name = value'"},
        // An '=' in a comment is no separator.
        {"window # thrust = a", "settings.conf:2: expected 'name = value'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const Settings s = parse(std::string("# mine\n") + c.line + "\nvolume = 50\n", problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], c.problem);
        EXPECT_TRUE(printable_message(problems[0])) << problems[0];
        // Everything else is read, and the damaged setting keeps its default.
        Settings expected;
        expected.volume = 50;
        EXPECT_EQ(written(s), written(expected)) << c.line;
    }
}

TEST(SettingsFile, WindowsLineEndsReadAsUnixOnes) {
    const std::string unix_text = "# mine\nfullscreen = yes  # big\nvolume = 20\nwindow = 2\n";
    std::string windows_text;
    for (const char c : unix_text)
        windows_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::vector<std::string> problems;
    const Settings s = parse(windows_text, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(written(s), written(parse(unix_text)));
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.volume, 20);
}

// Only a regular file of at most 64 KiB is read, and without waiting: anything else is
// told once and left as it is, however the program would change it.
TEST(SettingsFile, OnlyAWholeRegularFileOfAtMost64KiBIsRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;  // empty: read
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("gone.conf", p); },
         "a link to nothing"},
        {"300 MB", [](const fs::path& p) { fs::resize_file((write_text(p, "#"), p), 300u << 20); },
         "larger than 64 KiB, so not a settings file"},
        {"64 KiB and a byte",
         [](const fs::path& p) { write_text(p, std::string(MAX_SETTINGS_BYTES + 1, '#')); },
         "larger than 64 KiB, so not a settings file"},
        {"64 KiB", [](const fs::path& p) { write_text(p, std::string(MAX_SETTINGS_BYTES, '#')); },
         ""},
    };
    for (const Case& c : cases) {
        const test_support::TempDir temp("settings_read");
        const fs::path path = temp.path() / "settings.conf";
        c.make(path);
        const auto before = names_in(temp.path());
        std::ostringstream errors;
        const auto started = std::chrono::steady_clock::now();
        const LoadedSettings loaded = load_settings(path, errors);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.what;
        if (*c.reason == '\0') {
            EXPECT_TRUE(loaded.may_write) << c.what;
            EXPECT_EQ(errors.str(), "") << c.what;
            continue;
        }
        EXPECT_FALSE(loaded.may_write) << c.what;
        EXPECT_EQ(errors.str(), "cannot read the settings file " + path.string() + ": " + c.reason +
                                    "; the defaults are used, and the file is left as it is\n")
            << c.what;
        // Nothing is made or changed there, by the first run's file nor by a change.
        make_settings_file(path, errors);
        Settings values;
        values.fullscreen = true;
        EXPECT_FALSE(save_setting(path, "fullscreen", values, errors)) << c.what;
        EXPECT_FALSE(fs::exists(temp.path() / "gone.conf")) << c.what;
        auto after = names_in(temp.path());
        after.erase("settings.conf.lock");
        EXPECT_EQ(after, before) << c.what;
    }
}

TEST(SettingsFile, ANameWithControlBytesIsEscapedInTheMessage) {
    const test_support::TempDir temp("settings_name");
    const fs::path folder = temp.path() / "a\x1b]0;title\x07";
    fs::create_directories(folder / "settings.conf");
    std::ostringstream errors;
    load_settings(folder / "settings.conf", errors);
    EXPECT_NE(errors.str().find("a\\x1B]0;title\\x07/settings.conf: not a regular file"),
              std::string::npos)
        << errors.str();
    EXPECT_TRUE(printable_message(errors.str())) << errors.str();
}

// --- changing one line

TEST(SettingsFile, AChangeRewritesOnlyItsOwnLine) {
    const test_support::TempDir temp("settings_change");
    const fs::path path = temp.path() / "settings.conf";
    const std::string mine =
        "# My own settings, kept by hand.\n"
        "key.thrust = KeyW   # W, like every other game\n"
        "\n"
        "colour = green      # not a setting (yet)\n"
        "fullscreen = no  # off on the laptop\n"
        "volume = 40\n"
        "fullscreen = no\n"
        "# the end";
    write_text(path, mine);
    std::ostringstream errors;
    const LoadedSettings before = load_settings(path, errors);
    EXPECT_NE(errors.str().find(path.string() + ":4: expected a setting"), std::string::npos)
        << errors.str();
    EXPECT_EQ(read_text(path), mine) << "reading never writes";

    // The last line of a setting is the one in force, and the one rewritten.
    Settings values = before.settings;
    values.fullscreen = true;
    ASSERT_TRUE(save_setting(path, "fullscreen", values, errors)) << errors.str();
    std::string expected = mine;
    expected.replace(expected.rfind("fullscreen = no"), 15, "fullscreen = on");
    EXPECT_EQ(read_text(path), expected);
    EXPECT_TRUE(parse(read_text(path)).fullscreen);

    // A setting with no line of its own gets one at the end.
    values.sound = false;
    ASSERT_TRUE(save_setting(path, "sound", values, errors));
    EXPECT_EQ(read_text(path), expected + "\nsound = off\n");
    // Nothing is left beside the file but its lock.
    EXPECT_EQ(names_in(temp.path()),
              (std::set<std::string>{"settings.conf", "settings.conf.lock"}));
}

TEST(SettingsFile, ChangingAValueKeepsItsCommentAndItsLineEnd) {
    struct Case {
        const char* before;
        const char* name;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"fullscreen = no # on the laptop\n", "fullscreen", "on",
         "fullscreen = on # on the laptop\n"},
        {"  fullscreen=no\n", "fullscreen", "on", "  fullscreen=on\n"},
        {"fullscreen =\n", "fullscreen", "on", "fullscreen =on\n"},
        {"fullscreen = #empty\n", "fullscreen", "on", "fullscreen = on #empty\n"},
        {"# fullscreen = no\n", "fullscreen", "on", "# fullscreen = no\nfullscreen = on\n"},
        {"fullscreen = no\r\n", "fullscreen", "on", "fullscreen = on\r\n"},
        {"volume = 3\r\n", "fullscreen", "on", "volume = 3\r\nfullscreen = on\r\n"},
        {"volume = 3\r", "fullscreen", "on", "volume = 3\r\nfullscreen = on\n"},
        // What the settings fuzzer found: a CR before the value, and an '=' only in a
        // comment. Each was rewritten into a line that did not read back.
        {"fullscreen = \rove", "fullscreen", "on", "fullscreen = on"},
        {"window #.bomb = a", "window", "3", "window #.bomb = a\nwindow = 3\n"},
    };
    for (const Case& c : cases) {
        const std::string after = with_setting(c.before, c.name, c.value);
        EXPECT_EQ(after, c.after) << c.before;
        const SettingRow* row = find_setting(c.name);
        Settings wanted;
        ASSERT_EQ(row->parse(c.value, wanted), std::nullopt);
        EXPECT_EQ(row->write(parse(after)), row->write(wanted)) << c.before;
    }
}

// A text of a settings file as a player or damage might leave it: settings, near-misses,
// comments with '=' and '#', CR, control bytes and stray blanks, with LF, CR LF or no end.
std::string random_settings_text(std::mt19937& random) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SettingRow& row : settings_table()) out.push_back(row.name);
        for (const char* other : {"Window", "fullscreen ", "key.pause", "pad", "=", "", "#"}) {
            out.emplace_back(other);
        }
        return out;
    }();
    static const std::vector<std::string> values = {
        "on",  "off",          "yes",  "maybe",   "auto",  "3",     "17", "0",
        "100", "ArrowUp KeyI", "none", "A Start", "\rove", "a = b", "#",  "",
        " ",   "\t",           "\x1b", "KeyW\r",  "=",     "Y,B"};
    static const std::vector<std::string> glue = {" = ", "=", "\t=  ", " ", " # x = y ", " =\r"};
    static const std::vector<std::string> tails = {"", "  # note", "#", " #= on", "\r", " \t"};
    static const std::vector<std::string> ends = {"\n", "\r\n", "\n", "\r", "\n\n"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    std::string text;
    const int lines = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < lines; ++i) {
        if (random() % 6 == 0) {
            text += "#" + pick(names) + pick(glue) + pick(values);
        } else {
            text += (random() % 5 == 0 ? " " : "") + pick(names) + pick(glue) + pick(values) +
                    pick(tails);
        }
        if (i + 1 < lines || random() % 2) text += pick(ends);
    }
    return text;
}

// The lines of a text, each with its end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// What the program writes reads back to the values it holds, whatever the file held: the
// changed setting has its new value, every other setting keeps the value it had, no new
// problem appears, and only the setting's own line changes (or one is added).
TEST(SettingsFile, WhatIsWrittenReadsBackToTheValuesHeld) {
    std::mt19937 random(2024);
    const auto& table = settings_table();
    std::vector<Settings> held(3);
    held[1].fullscreen = true;
    held[1].sound = false;
    held[1].volume = 7;
    held[1].window_scale = 12;
    held[1].bindings.keys[2] = {"KeyW"};
    held[1].bindings.pad[0].clear();
    held[2].window_scale = 0;
    held[2].bindings.keys[1] = {"Numpad6", "KeyD"};
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random_settings_text(random);
        const SettingRow& row = table[random() % table.size()];
        const Settings& values = held[random() % held.size()];
        const std::string value = row.write(values);
        const std::string changed = with_setting(text, row.name, value);

        std::vector<std::string> problems_before, problems_after;
        const Settings before = parse(text, problems_before);
        const Settings after = parse(changed, problems_after);
        auto expected = written(before);
        expected[row.name] = value;
        ASSERT_EQ(written(after), expected) << "[" << text << "] with " << row.name << " = "
                                            << value << " gave [" << changed << "]";
        for (const std::string& p : problems_after) {
            ASSERT_NE(std::find(problems_before.begin(), problems_before.end(), p),
                      problems_before.end())
                << "[" << text << "] gave the new problem " << p;
        }
        const auto old_lines = lines_of(text), new_lines = lines_of(changed);
        size_t differ = 0;
        for (size_t i = 0; i < std::min(old_lines.size(), new_lines.size()); ++i) {
            differ += old_lines[i] != new_lines[i];
        }
        differ += std::max(old_lines.size(), new_lines.size()) -
                  std::min(old_lines.size(), new_lines.size());
        ASSERT_LE(differ, 2u) << "[" << text << "] became [" << changed << "]";
        ASSERT_LE(new_lines.size(), old_lines.size() + 1) << "[" << text << "]";
    }
}

// --- writing back, with other writers about

// A program in the middle of its change holds the lock: a second one waits for it, then
// reads the file again, so the first one's change stays beside its own.
TEST(SettingsWrite, ASecondWriterWaitsForTheFirstAndKeepsItsChange) {
    const test_support::TempDir temp("settings_two_writers");
    const fs::path path = temp.path() / "settings.conf";
    write_text(path, "fullscreen = off\nvolume = 100\n");

    const int lock = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::atomic<bool> done = false;
    std::ostringstream errors;
    std::thread second([&] {
        Settings values;
        values.volume = 40;
        EXPECT_TRUE(save_setting(path, "volume", values, errors));
        done = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done) << "the second writer did not wait for the lock";
    // The first program finishes its change, then lets go.
    write_text(temp.path() / "first", "fullscreen = on\nvolume = 100\n");
    fs::rename(temp.path() / "first", path);
    ::flock(lock, LOCK_UN);
    second.join();
    ::close(lock);
    EXPECT_EQ(read_text(path), "fullscreen = on\nvolume = 40\n") << errors.str();
}

// A lock never let go (a program stopped in its change): the change is given up after a
// while, said, and the file is left as it is.
TEST(SettingsWrite, ALockNeverLetGoIsToldAndTheFileLeftAlone) {
    const test_support::TempDir temp("settings_stuck");
    const fs::path path = temp.path() / "settings.conf";
    write_text(path, "fullscreen = off\n");
    const int lock = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::ostringstream errors;
    std::atomic<bool> saved = true;
    std::thread other([&] {
        Settings values;
        values.fullscreen = true;
        saved = save_setting(path, "fullscreen", values, errors);
    });
    other.join();
    ::close(lock);
    EXPECT_FALSE(saved);
    EXPECT_EQ(errors.str(), "cannot write the settings file " + path.string() +
                                ": another program holds its lock settings.conf.lock and does "
                                "not let go\n");
    EXPECT_EQ(read_text(path), "fullscreen = off\n");
}

TEST(SettingsWrite, ALinkIsWrittenThroughAndTheModeKept) {
    const test_support::TempDir temp("settings_link");
    fs::create_directories(temp.path() / "dotfiles");
    fs::create_directories(temp.path() / "config");
    const fs::path target = temp.path() / "dotfiles" / "orbiment.conf";
    const fs::path path = temp.path() / "config" / "settings.conf";
    write_text(target, "# mine\nfullscreen = off\n");
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink("../dotfiles/orbiment.conf", path);

    Settings values;
    values.fullscreen = true;
    std::ostringstream errors;
    ASSERT_TRUE(save_setting(path, "fullscreen", values, errors)) << errors.str();
    EXPECT_TRUE(fs::is_symlink(path)) << "the link was replaced by a copy";
    EXPECT_EQ(read_text(target), "# mine\nfullscreen = on\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(names_in(temp.path() / "config"), std::set<std::string>{"settings.conf"});
    EXPECT_EQ(names_in(temp.path() / "dotfiles"),
              (std::set<std::string>{"orbiment.conf", "orbiment.conf.lock"}));
}

// What a change stopped before it finished left beside the file is removed by the next
// one; a link planted at the new file's name is removed, never written through.
TEST(SettingsWrite, LeftoversAreRemovedAndALinkAtTheNewNameIsNotFollowed) {
    const test_support::TempDir temp("settings_leftovers");
    const fs::path path = temp.path() / "settings.conf";
    write_text(path, "fullscreen = off\n");
    write_text(temp.path() / "victim", "precious\n");
    fs::create_symlink("victim", temp.path() / ("settings.conf.new" + std::to_string(::getpid())));
    write_text(temp.path() / "settings.conf.new999999", "fullscreen = o");
    write_text(temp.path() / "settings.conf.newer", "not ours\n");

    Settings values;
    values.fullscreen = true;
    std::ostringstream errors;
    ASSERT_TRUE(save_setting(path, "fullscreen", values, errors)) << errors.str();
    EXPECT_EQ(read_text(path), "fullscreen = on\n");
    EXPECT_EQ(read_text(temp.path() / "victim"), "precious\n");
    EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"settings.conf", "settings.conf.lock",
                                                            "settings.conf.newer", "victim"}));
}

// --- faults of the machine, on the probe with the shim preloaded

struct Probe {
    int status = -1;
    std::string errors;
};

// Runs settings_probe on the file with the faults given, e.g. {"FAULT_READ_LIMIT=600"}.
Probe probe(const fs::path& path, const std::vector<std::string>& faults,
            const std::string& change = "") {
    std::string command =
        "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + std::string(FAULTS_SHIM) +
        " FAULT_PATH=settings.conf";
    for (const std::string& f : faults) command += " " + f;
    const fs::path log = path.parent_path() / "probe.log";
    command += " " + std::string(SETTINGS_PROBE) + " '" + path.string() + "' " + change + " 2> '" +
               log.string() + "'";
    Probe out;
    const int status = std::system(command.c_str());
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.errors = read_text(log);
    fs::remove(log);
    return out;
}

// The player's file: 2.6 KB of bindings and comments.
std::string players_file() {
    std::string text = default_settings_text();
    text.replace(text.find("key.thrust = ArrowUp KeyI"), 25, "key.thrust = KeyW KeyI");
    return text + "# my own notes\nvolume = 60\n";
}

// A file that cannot be read whole is told once, in one line with the file and the
// reason, and a change in that run (F11) leaves it as it is.
TEST(SettingsFaults, AFileNotReadWholeIsToldOnceAndNeverWrittenOver) {
    struct Case {
        const char* what;
        const char* fault;
        const char* reason;
    };
    for (const Case c : {Case{"a read error partway", "FAULT_READ_LIMIT=600", "Input/output error"},
                         Case{"no read permission", "FAULT_OPEN_ERRNO=13", "Permission denied"}}) {
        const test_support::TempDir temp("settings_faults");
        const fs::path path = temp.path() / "settings.conf";
        const std::string mine = players_file();
        ASSERT_GT(mine.size(), 2000u);
        write_text(path, mine);
        const Probe run = probe(path, {c.fault}, "fullscreen on");
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.errors, "cannot read the settings file " + path.string() + ": " + c.reason +
                                  "; the defaults are used, and the file is left as it is\n")
            << c.what;
        EXPECT_EQ(read_text(path), mine) << c.what;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644)) << c.what;
    }
}

// A full disk never leaves a file cut short: not the first run's, not a change's.
TEST(SettingsFaults, AFullDiskLeavesNoFileCutShort) {
    const test_support::TempDir temp("settings_full_disk");
    const fs::path path = temp.path() / "settings.conf";
    const Probe first = probe(path, {"FAULT_WRITE_LIMIT=100"});
    EXPECT_TRUE(first.errors.starts_with("cannot make the settings file " + path.string() +
                                         ": cannot write settings.conf.new"))
        << first.errors;
    EXPECT_TRUE(first.errors.ends_with(": No space left on device\n")) << first.errors;
    EXPECT_EQ(std::count(first.errors.begin(), first.errors.end(), '\n'), 1) << first.errors;
    EXPECT_FALSE(fs::exists(path)) << "a cut first file: " << read_text(path).size() << " bytes";
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"settings.conf.lock"});

    // The next run makes it whole; a change on a full disk then leaves it as it was.
    EXPECT_EQ(probe(path, {}).errors, "");
    EXPECT_EQ(read_text(path), default_settings_text());
    const Probe change = probe(path, {"FAULT_WRITE_LIMIT=100"}, "fullscreen on");
    EXPECT_NE(change.errors.find("No space left on device"), std::string::npos) << change.errors;
    EXPECT_EQ(read_text(path), default_settings_text());
    EXPECT_EQ(names_in(temp.path()),
              (std::set<std::string>{"settings.conf", "settings.conf.lock"}));
}

}  // namespace
}  // namespace platform
