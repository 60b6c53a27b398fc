#include "platform/frontend/settings.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/frontend/data_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view KEY_PREFIX = "key.";
constexpr std::string_view PAD_PREFIX = "pad.";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t start = s.find_first_not_of(" \t,", at);
        if (start == std::string_view::npos) break;
        const size_t end = s.find_first_of(" \t,", start);
        out.push_back(
            s.substr(start, end == std::string_view::npos ? s.size() - start : end - start));
        at = end == std::string_view::npos ? s.size() : end;
    }
    return out;
}

std::string join(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

std::string pad_list(const std::vector<PadButton>& buttons) {
    std::vector<std::string> names;
    for (const PadButton b : buttons) names.emplace_back(pad_button_name(b));
    return join(names);
}

std::optional<bool> parse_switch(std::string_view value, std::string_view yes,
                                 std::string_view no) {
    if (value == yes || value == "true" || value == "1") return true;
    if (value == no || value == "false" || value == "0") return false;
    return std::nullopt;
}

std::optional<int> parse_number(std::string_view value, int least, int most) {
    if (value.empty() || value.size() > 4) return std::nullopt;
    int n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < least || n > most) return std::nullopt;
    return n;
}

// One line split into its parts: what comes before the value (name, '=' and spaces), the
// value, and what follows it (spaces and a comment).
struct Line {
    std::string_view name;
    std::string_view value;
    size_t value_start = 0, value_end = 0;
};

std::optional<Line> split_line(std::string_view line) {
    const size_t hash = line.find('#');
    const std::string_view body = line.substr(0, hash);
    if (trim(body).empty()) return std::nullopt;
    Line out;
    const size_t eq = body.find('=');
    out.name = trim(body.substr(0, eq));
    if (eq == std::string_view::npos) {
        out.value_start = out.value_end = body.size();
        return out;
    }
    out.value = trim(body.substr(eq + 1));
    const size_t first = body.find_first_not_of(" \t", eq + 1);
    out.value_start = first == std::string_view::npos ? body.size() : first;
    out.value_end = out.value.empty() ? out.value_start : out.value_start + out.value.size();
    return out;
}

// Applies one setting; on a value not understood returns what was expected.
std::optional<std::string> apply(Settings& s, std::string_view name, std::string_view value) {
    if (name.starts_with(KEY_PREFIX)) {
        const auto action = action_by_name(name.substr(KEY_PREFIX.size()));
        if (!action || static_cast<size_t>(*action) >= HELD_ACTION_COUNT) {
            return "a key binding of rotate_left, rotate_right, thrust or bomb";
        }
        std::vector<std::string> keys;
        for (const std::string_view w : words(value)) {
            if (w == "none" && words(value).size() == 1) break;
            const auto key = canonical_key_name(w);
            if (!key) {
                return "key names such as ArrowUp, KeyJ, Numpad8 or ShiftRight, or none (not '" +
                       std::string(w) + "')";
            }
            keys.push_back(*key);
        }
        s.bindings.keys[static_cast<size_t>(*action)] = std::move(keys);
        return std::nullopt;
    }
    if (name.starts_with(PAD_PREFIX)) {
        const auto action = action_by_name(name.substr(PAD_PREFIX.size()));
        if (!action) return "a pad binding such as pad.thrust or pad.menu_start";
        std::vector<PadButton> buttons;
        for (const std::string_view w : words(value)) {
            if (w == "none" && words(value).size() == 1) break;
            const auto button = pad_button_by_name(w);
            if (!button) {
                return "pad buttons such as A, Start, DPadLeft or LeftStickLeft, or none (not '" +
                       std::string(w) + "')";
            }
            buttons.push_back(*button);
        }
        s.bindings.pad[static_cast<size_t>(*action)] = std::move(buttons);
        return std::nullopt;
    }
    if (name == "window") {
        if (value == "auto") {
            s.window_scale = 0;
            return std::nullopt;
        }
        const auto n = parse_number(value, 0, MAX_WINDOW_SCALE);
        if (!n) return "auto or a scale from 1 to " + std::to_string(MAX_WINDOW_SCALE);
        s.window_scale = *n;
        return std::nullopt;
    }
    if (name == "fullscreen") {
        const auto on = parse_switch(value, "yes", "no");
        if (!on) return std::string("yes or no");
        s.fullscreen = *on;
        return std::nullopt;
    }
    if (name == "sound") {
        const auto on = parse_switch(value, "on", "off");
        if (!on) return std::string("on or off");
        s.sound = *on;
        return std::nullopt;
    }
    if (name == "volume") {
        const auto n = parse_number(value, 0, 100);
        if (!n) return std::string("a volume from 0 to 100");
        s.volume = *n;
        return std::nullopt;
    }
    return "a setting such as key.thrust, pad.thrust, window, fullscreen, sound or volume (not '" +
           std::string(name) + "')";
}

}  // namespace

std::optional<fs::path> settings_path(const std::function<const char*(const char*)>& getenv) {
    const auto folder = xdg_folder(getenv, "XDG_CONFIG_HOME", ".config");
    if (!folder) return std::nullopt;
    return *folder / "settings.conf";
}

std::string setting_text(bool value) {
    return value ? "yes" : "no";
}

std::string default_settings_text() {
    const Settings d;
    const Bindings& b = d.bindings;
    auto key = [&](Action a) { return join(b.keys[static_cast<size_t>(a)]); };
    auto pad = [&](Action a) { return pad_list(b.pad[static_cast<size_t>(a)]); };
    std::ostringstream out;
    out << "# Settings of orbiment and cragsmith, one 'name = value' a line; '#' starts a\n"
           "# comment. Change what you like: the programs keep your lines and comments, and\n"
           "# when they change a setting themselves they rewrite only that setting's line.\n"
           "# A line they cannot understand is reported when they start, and the default\n"
           "# is used for it. Delete this file to get every default back.\n"
           "\n"
           "# Keys that work as the game's held keys (left Ctrl, left Alt, right Alt and\n"
           "# right Ctrl, which always work themselves). Several keys may be given,\n"
           "# separated by spaces, or none. Keys are named by their place on the board,\n"
           "# whatever your layout prints on them: KeyA to KeyZ, Digit0 to Digit9,\n"
           "# Numpad0 to Numpad9, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Space, Enter,\n"
           "# ShiftLeft, ShiftRight, ControlRight, AltRight, Comma, Period, Slash, and so on.\n"
           "# They act only while the game is in play (the flight and the screen between\n"
           "# modules); on the menus the arrows still choose, and the editor has none.\n"
           "# Rotate anticlockwise (as left Ctrl):\n"
        << "key.rotate_left = " << key(Action::RotateLeft) << "\n"
        << "# Rotate clockwise (as left Alt):\n"
        << "key.rotate_right = " << key(Action::RotateRight) << "\n"
        << "# Thrust (as right Alt); after a crash, press it for the next module:\n"
        << "key.thrust = " << key(Action::Thrust) << "\n"
        << "# Drop bombs (as right Ctrl); then press it to start the next module:\n"
        << "key.bomb = " << key(Action::Bomb) << "\n"
        << "\n"
           "# Game controller buttons: A B X Y Back Guide Start LeftStick RightStick\n"
           "# LeftShoulder RightShoulder DPadUp DPadDown DPadLeft DPadRight, the left stick\n"
           "# pushed to one side LeftStickLeft LeftStickRight LeftStickUp LeftStickDown,\n"
           "# and the triggers LeftTrigger RightTrigger. Several may be given, or none.\n"
           "# In play: held like the keys above,\n"
        << "pad.rotate_left = " << pad(Action::RotateLeft) << "\n"
        << "pad.rotate_right = " << pad(Action::RotateRight) << "\n"
        << "pad.thrust = " << pad(Action::Thrust) << "\n"
        << "pad.bomb = " << pad(Action::Bomb) << "\n"
        << "# and pressed for the typed keys: space (cut the thrust), p (pause), s (sound\n"
           "# off or on) and q (end the game and show the report card).\n"
        << "pad.cut_thrust = " << pad(Action::CutThrust) << "\n"
        << "pad.pause = " << pad(Action::Pause) << "\n"
        << "pad.sound = " << pad(Action::Sound) << "\n"
        << "pad.quit = " << pad(Action::Quit) << "\n"
        << "# On the menus and the report card: Up, Down, Tab (next section), Enter\n"
           "# (start) and q (leave).\n"
        << "pad.menu_up = " << pad(Action::MenuUp) << "\n"
        << "pad.menu_down = " << pad(Action::MenuDown) << "\n"
        << "pad.menu_next = " << pad(Action::MenuNext) << "\n"
        << "pad.menu_start = " << pad(Action::MenuStart) << "\n"
        << "pad.menu_quit = " << pad(Action::MenuQuit) << "\n"
        << "\n"
           "# The window: the picture's whole-number scale, or auto for the largest that\n"
           "# fits the screen.\n"
        << "window = auto\n"
        << "# Start in full screen: yes or no. F11 or Alt+Enter switches, and the programs\n"
           "# remember the choice here.\n"
        << "fullscreen = " << setting_text(d.fullscreen) << "\n"
        << "\n"
           "# Sound: on or off, and its volume from 0 to 100.\n"
        << "sound = on\n"
        << "volume = " << d.volume << "\n";
    return out.str();
}

Settings parse_settings(std::string_view text, std::string_view file_name,
                        std::vector<std::string>& problems) {
    Settings settings;
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++number;
        const auto line = split_line(raw);
        if (!line) continue;
        std::optional<std::string> expected;
        if (line->value_start == line->value_end && raw.find('=') == std::string_view::npos) {
            expected = "'name = value'";
        } else {
            // Hardened: a setting is applied to a copy, so that a damaged line keeps the
            // default and the rest of the file still counts.
            Settings changed = settings;
            expected = apply(changed, line->name, line->value);
            if (!expected) settings = std::move(changed);
        }
        if (expected) {
            problems.push_back(std::string(file_name) + ":" + std::to_string(number) +
                               ": expected " + *expected);
        }
    }
    return settings;
}

std::string with_setting(std::string_view text, std::string_view name, std::string_view value) {
    // The last line of that name is the one in force.
    size_t found_start = std::string_view::npos;
    Line found;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const auto line = split_line(text.substr(at, end - at));
        if (line && line->name == name &&
            text.substr(at, end - at).find('=') != std::string::npos) {
            found_start = at;
            found = *line;
        }
        at = end + 1;
    }
    std::string out(text);
    if (found_start == std::string_view::npos) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += std::string(name) + " = " + std::string(value) + "\n";
        return out;
    }
    const size_t value_at = found_start + found.value_start;
    std::string replacement(value);
    // A comment right after the old value stays apart from the new one.
    if (found.value_start == found.value_end && value_at < out.size() && out[value_at] == '#') {
        replacement += ' ';
    }
    out.replace(value_at, found.value_end - found.value_start, replacement);
    return out;
}

void make_settings_file(const fs::path& path, std::ostream& errors) {
    std::error_code ec;
    if (fs::exists(path, ec)) return;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << default_settings_text();
    out.flush();
    if (!out) errors << "cannot write the settings file " << path.string() << "\n";
}

Settings load_settings(const fs::path& path, std::ostream& errors) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return Settings{};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        errors << "cannot read the settings file " << path.string() << ": using the defaults\n";
        return Settings{};
    }
    std::vector<std::string> problems;
    Settings settings = parse_settings(text.str(), path.string(), problems);
    for (const std::string& p : problems) errors << p << "\n";
    return settings;
}

bool save_setting(const fs::path& path, std::string_view name, std::string_view value,
                  std::ostream& errors) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream read;
        if (in) read << in.rdbuf();
        text = read.str();
    }
    const std::string changed = with_setting(text, name, value);
    if (changed == text) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temporary = path;
    temporary += ".new" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary);
        out << changed;
        out.flush();
        if (!out) {
            errors << "cannot write the settings file " << path.string() << "\n";
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        errors << "cannot write the settings file " << path.string() << ": " << ec.message()
               << "\n";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace platform
