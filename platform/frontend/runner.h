// The command line shared by both programs, and the run around a program: the machine it
// is given, the script it plays, and the dumps written when it ends.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/frontend/settings.h"
#include "platform/frontend/view_settings.h"
#include "platform/pc/machine.h"

namespace platform {

struct Options {
    // Named with --data; otherwise the run looks for its folder (data_folder.h).
    std::optional<std::filesystem::path> data_dir;
    bool headless = false;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> dump_screen;
    std::optional<std::filesystem::path> dump_state;
    std::optional<std::filesystem::path> sound_log;
    bool help = false;
    bool version = false;
};

// Parses the options; on a bad command line returns nothing and sets error.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);
// `held_keys`: the program reads the held keys, so the player's bindings apply to it.
std::string usage(std::string_view program, bool held_keys = false);
// What --version prints: the program's name and the version it was built as.
std::string version_text(std::string_view program);

// A program the runner can run: its routines, and its globals for --dump-state.
class Program {
  public:
    virtual ~Program() = default;
    virtual void run() = 0;
    virtual void dump_state(std::ostream& out) const = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Machine&)>;

// Makes the window (the window backend, defined beside it) or returns nothing after
// saying why on standard error. `name` is the program's (its messages and screenshot
// names), `title` the window's. The player's key and pad bindings apply when the program
// reads held keys; their sound settings always.
std::unique_ptr<Frontend> open_window(std::string_view name, std::string_view title,
                                      const WindowSettings& settings = {},
                                      WindowSettingsChanged changed = {},
                                      const Settings& player = {}, bool held_keys = false);

// Parses the command line, sets up the machine, runs the program and writes the dumps.
// The window's title is `title`, or the program's name when none is given. A run in a
// window reads the player's settings file (and makes it on the first run).
// Returns the exit status: 0 when the program ended itself (or the window was closed), 3
// when a headless script was used up, 1 on a failure that the user is told of.
int run_program(int argc, const char* const* argv, std::string_view name,
                const ProgramFactory& make, std::string_view title = {}, bool held_keys = false);

}  // namespace platform
