// The player's settings: bindings, the window and the sound, kept in a plain text file in
// the desktop's folder for per-user settings. Read at start-up; written whole only when
// there is none yet, and otherwise changed one line at a time, in place, so that the
// player's own comments and lines stay as they wrote them.
//
// Every setting is one row of one table: its name, the comment that explains it, how its
// value is read and written, and its default. The new file's text, the reader, the
// writer and the messages all come from that table.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/controls.h"
#include "platform/frontend/square_wave.h"

namespace platform {

struct Settings {
    Bindings bindings = Bindings::defaults();
    int window_scale = 0;         // the picture's whole-number scale; 0 is the largest that fits
    bool fullscreen = false;      // start in full screen
    bool sound = true;            // open the sound device at all
    int volume = DEFAULT_VOLUME;  // per cent of the speaker's full level
};

constexpr int MAX_WINDOW_SCALE = 16;
// A settings file is a page of text; anything larger is not one, and is left alone.
constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;

// One line of the settings file.
struct SettingRow {
    std::string name;  // "key.thrust", "window"
    // The comment above its line in a new file, one line of text a line of comment; empty
    // where the comment above the row before covers it too.
    std::string help;
    bool new_section = false;  // a blank line before it in a new file
    // Reads a value into the settings; on a value not understood, returns what was expected
    // and leaves the settings as they were.
    std::function<std::optional<std::string>(std::string_view value, Settings& into)> parse;
    // The value as the file holds it. Reading it back gives the same settings.
    std::function<std::string(const Settings&)> write;
    std::string default_value;  // `write` of the defaults
};

// Every setting, in the order of a new file.
const std::vector<SettingRow>& settings_table();
const SettingRow* find_setting(std::string_view name);

// The words a switch is written with; reading also takes yes and no (and true, false, 1, 0).
constexpr std::string_view SWITCH_ON = "on";
constexpr std::string_view SWITCH_OFF = "off";

// The settings file: $XDG_CONFIG_HOME/orbiment/settings.conf, or ~/.config/... when that
// is not set (as the XDG base directory rules say, a relative XDG_CONFIG_HOME is
// ignored). Nothing when neither gives a place. `getenv` is the environment to look in.
std::optional<std::filesystem::path> settings_path(
    const std::function<const char*(const char*)>& getenv);

// The text of a new settings file: every setting at its default, each explained.
std::string default_settings_text();

// Reads settings from a file's text (lines end in LF or CR LF). Each line that cannot be
// understood leaves its setting as it was and adds one problem, "FILE:LINE: expected ...",
// with any control byte of the file shown escaped.
Settings parse_settings(std::string_view text, std::string_view file_name,
                        std::vector<std::string>& problems);

// The text with one setting's value changed: its last line is rewritten, keeping what
// came before the value and any comment after it; a setting with no line gets one at the
// end. Every other line stays as it was.
std::string with_setting(std::string_view text, std::string_view name, std::string_view value);

// Text from a file or a name that is safe to print: control bytes and bytes that are not
// UTF-8 as \xNN.
std::string printable(std::string_view text);

// What reading the settings file found.
struct SettingsText {
    enum class State { Missing, Read, Failed };
    State state = State::Missing;
    std::string text;     // Read: the whole file
    std::string failure;  // Failed: why, for a message ("not a regular file")
};
// Reads the whole file: only a regular file (a link to one too), opened without waiting,
// and at most MAX_SETTINGS_BYTES.
SettingsText read_settings_text(const std::filesystem::path& path);

// The settings of one run.
struct LoadedSettings {
    Settings settings;
    // The file was read whole, or there is none yet: the program may make it and change
    // its lines. A file read only in part is never written over.
    bool may_write = true;
};

// Loads the settings at the path; the defaults when there is no file. Problems (lines not
// understood, a file that cannot be read whole) are written to `errors`, one line each;
// the defaults stand in.
LoadedSettings load_settings(const std::filesystem::path& path, std::ostream& errors);

// Makes the file with the defaults, explained, when there is none yet. The text goes to a
// new file beside it that takes the name only once it is whole on the disk, so the file
// is never cut short, and one made meanwhile by another program is left as it is.
void make_settings_file(const std::filesystem::path& path, std::ostream& errors);

// Changes one setting in the file to its value in `values`, as the table writes it. Under
// a lock (a file beside it, NAME.lock) the file is read again and only that line changes,
// so a change another program made meanwhile stays; the new text replaces the file
// whole, through a new file that is synced before it takes the name. A link is written
// through to its target, and the file keeps its permission bits. False (and one line on
// `errors`) when that failed; the file is then as it was.
bool save_setting(const std::filesystem::path& path, std::string_view name, const Settings& values,
                  std::ostream& errors);

}  // namespace platform
