// The player's settings: bindings, the window and the sound, kept in a plain text file in
// the desktop's folder for per-user settings. Read at start-up; written whole only when
// there is none yet, and otherwise changed one line at a time, in place, so that the
// player's own comments and lines stay as they wrote them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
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

// The settings file: $XDG_CONFIG_HOME/orbiment/settings.conf, or ~/.config/... when that
// is not set (as the XDG base directory rules say, a relative XDG_CONFIG_HOME is
// ignored). Nothing when neither gives a place. `getenv` is the environment to look in.
std::optional<std::filesystem::path> settings_path(
    const std::function<const char*(const char*)>& getenv);

// The text of a new settings file: every setting at its default, each explained.
std::string default_settings_text();

// Reads settings from a file's text. Each line that cannot be understood leaves its
// setting at the default and adds one problem, "FILE:LINE: expected ...".
Settings parse_settings(std::string_view text, std::string_view file_name,
                        std::vector<std::string>& problems);

// The text with one setting's value changed: its last line is rewritten, keeping what
// came before the value and any comment after it; a setting with no line gets one at the
// end. Every other line stays as it was.
std::string with_setting(std::string_view text, std::string_view name, std::string_view value);

// The value a setting is written with.
std::string setting_text(bool value);

// Loads the settings at the path; the defaults when there is no file. Problems (lines not
// understood, a file that cannot be read) are written to `errors`, one line each; the
// defaults stand in.
Settings load_settings(const std::filesystem::path& path, std::ostream& errors);

// Writes the file with the defaults, explained, when there is none yet.
void make_settings_file(const std::filesystem::path& path, std::ostream& errors);

// Changes one setting in the file, atomically: the new text goes to a temporary file
// beside it, which then replaces it. False (and a line on `errors`) when that failed.
bool save_setting(const std::filesystem::path& path, std::string_view name, std::string_view value,
                  std::ostream& errors);

}  // namespace platform
