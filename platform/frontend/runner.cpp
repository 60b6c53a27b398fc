#include "platform/frontend/runner.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/frontend/data_folder.h"

namespace platform {

std::string usage(std::string_view program, bool held_keys) {
    std::ostringstream out;
    out << "usage: " << program << " [options]\n"
        << "  --data DIR          directory of GAMEDATA and the landscape files (default: the\n"
        << "                      current folder when it holds GAMEDATA, else the player's\n"
        << "                      folder, $XDG_DATA_HOME/orbiment or ~/.local/share/orbiment)\n"
        << "  --headless          run without a window or sound, on a virtual clock\n"
        << "  --input FILE        read keys from a script\n"
        << "  --record FILE       write every key and wait of the run as a script\n"
        << "  --dump-screen FILE  at the end, write the screen (text, or a PBM in graphics)\n"
        << "  --dump-state FILE   at the end, write the program's variables\n"
        << "  --sound-log FILE    write each speaker change with its tick\n"
        << "  --help              show this\n"
        << "  --version           show the version\n";
    if (held_keys) {
        out << "\nIn the window the arrow keys (or I, J, K, L) and a game controller play too:\n"
               "Left and Right rotate, Up thrusts, Down drops bombs; after a crash press Up,\n"
               "then Down, for the next module.\n";
    }
    out << "\nSettings (bindings, window, sound) are kept in "
        << "$XDG_CONFIG_HOME/orbiment/settings.conf\n"
           "(~/.config/orbiment/settings.conf when XDG_CONFIG_HOME is not set); the file\n"
           "explains each line. Headless runs do not read it.\n";
    return out.str();
}

std::string version_text(std::string_view program) {
    return std::string(program) + " " + ORB_VERSION + "\n";
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::filesystem::path> {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return std::filesystem::path(argv[++i]);
        };
        std::optional<std::filesystem::path>* target = nullptr;
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--data") {
            const auto dir = value();
            if (!dir) return std::nullopt;
            options.data_dir = *dir;
            continue;
        }
        if (arg == "--input") target = &options.input;
        if (arg == "--record") target = &options.record;
        if (arg == "--dump-screen") target = &options.dump_screen;
        if (arg == "--dump-state") target = &options.dump_state;
        if (arg == "--sound-log") target = &options.sound_log;
        if (!target) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        *target = value();
        if (!*target) return std::nullopt;
    }
    return options;
}

namespace {

namespace fs = std::filesystem;

// Where a path leads: links followed as far as they go, and relative parts resolved.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    const fs::path out = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : out;
}

// Whether two paths name one file: the same file where both are there, else the same
// place. A device or a pipe may be named twice (/dev/null for all that is not wanted).
bool one_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const auto status_a = fs::status(a, ec);
    const auto status_b = fs::status(b, ec);
    if (fs::exists(status_a) && fs::exists(status_b)) {
        return fs::is_regular_file(status_a) && fs::equivalent(a, b, ec);
    }
    return resolved(a) == resolved(b);
}

// Why the run's outputs cannot be written as asked, or nothing: an output would write
// over a file of the run's data folder, or over the script, or two options name one file.
std::optional<std::string> outputs_clash(const Options& options, const fs::path& data_dir) {
    struct Named {
        const char* option;
        const std::optional<fs::path>& path;
        bool output;
    };
    const Named named[] = {{"--input", options.input, false},
                           {"--record", options.record, true},
                           {"--dump-screen", options.dump_screen, true},
                           {"--dump-state", options.dump_state, true},
                           {"--sound-log", options.sound_log, true}};
    const DataDir data(data_dir);
    const fs::path data_folder = resolved(data_dir);
    for (size_t i = 0; i < std::size(named); ++i) {
        if (!named[i].path) continue;
        const fs::path& path = *named[i].path;
        const std::string said = std::string(named[i].option) + " " + path.string();
        if (named[i].output) {
            const fs::path where = resolved(path);
            std::optional<std::string> data_file;
            if (where.parent_path() == data_folder &&
                is_data_file_name(where.filename().string())) {
                data_file = where.filename().string();
            }
            for (const std::string& name : data_file_names()) {
                const auto found = data.find_entry(name);
                if (!data_file && found && one_file(*found, path)) {
                    data_file = found->filename().string();
                }
            }
            if (data_file) {
                return said + " would write over " + *data_file +
                       " of the data folder; choose another file";
            }
        }
        for (size_t j = 0; j < i; ++j) {
            if (named[j].path && one_file(*named[j].path, path)) {
                return std::string(named[j].option) + " and " + named[i].option +
                       " name one file, " + path.string() + "; give each its own";
            }
        }
    }
    return std::nullopt;
}

std::unique_ptr<std::ofstream> open_output(const std::filesystem::path& path,
                                           std::string_view what) {
    auto out = std::make_unique<std::ofstream>(path, std::ios::binary);
    if (!*out) {
        std::cerr << "cannot write the " << what << " " << path.string() << "\n";
        return nullptr;
    }
    return out;
}

bool write_file(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
    out.flush();
    if (!out) std::cerr << "cannot write " << path.string() << "\n";
    return static_cast<bool>(out);
}

// The window with the player's settings; what the player changes in it (full screen, the
// window's size) is written back to the settings file, one line each, unless the file
// could not be read whole at the start.
std::unique_ptr<Frontend> open_window_with_settings(std::string_view name, std::string_view title,
                                                    bool held_keys) {
    const auto path = settings_path([](const char* variable) { return std::getenv(variable); });
    const LoadedSettings player = path ? load_settings(*path, std::cerr) : LoadedSettings{};
    const bool write_back = path && player.may_write;
    // No settings file yet: the player's first run in a window.
    std::error_code ec;
    const bool first_run = path && !std::filesystem::exists(*path, ec) && !ec;
    const WindowSettings window{player.settings.window_scale, player.settings.fullscreen,
                                first_run};
    WindowSettingsChanged changed;
    if (write_back) {
        changed = [path = *path, last = window](const WindowSettings& now) mutable {
            Settings values;
            values.fullscreen = now.full_screen;
            values.window_scale = std::min(now.scale, MAX_WINDOW_SCALE);
            if (now.full_screen != last.full_screen) {
                // Going to full screen or back also reports the scale the window has, which
                // is no choice of the player's: "auto" stays.
                save_setting(path, "fullscreen", values, std::cerr);
            } else if (!now.full_screen && now.scale != last.scale) {
                save_setting(path, "window", values, std::cerr);
            }
            last = now;
        };
    }
    auto frontend =
        open_window(name, title, window, std::move(changed), player.settings, held_keys);
    // Made on the first run that gets a window, for the player to find and edit.
    if (frontend && write_back) make_settings_file(*path, std::cerr);
    return frontend;
}

// The folder of a run that names none: see data_folder.h. What stood in the way is told
// on standard error, a line each.
std::optional<std::filesystem::path> find_data_folder(std::string_view name) {
    std::ostringstream said;
    const auto folder = choose_data_folder(
        running_program().value_or(std::filesystem::path()),
        [](const char* variable) { return std::getenv(variable); }, said);
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) std::cerr << name << ": " << line << "\n";
    return folder;
}

// A run made ready to start: its options read and checked, its script read, its outputs
// open, and its machine set up with them.
struct ReadyRun {
    Options options;
    Machine machine;
    // The machine writes to these; whether every write reached the file is asked at the end.
    std::vector<std::pair<std::ofstream*, std::string>> outputs;
};

// Reads the options and makes the run ready; or ends it here (a fault, --help, --version),
// giving no run and setting `status`. Never written into its caller: see run_checked.
[[gnu::noinline]] std::unique_ptr<ReadyRun> ready_run(int argc, const char* const* argv,
                                                      std::string_view name, std::string_view title,
                                                      bool held_keys, int& status) {
    status = 1;
    std::string error;
    auto options = parse_options(argc, argv, error);
    if (!options) {
        std::cerr << name << ": " << error << "\n" << usage(name, held_keys);
        return nullptr;
    }
    if (options->help) {
        std::cout << usage(name, held_keys);
        status = 0;
        return nullptr;
    }
    if (options->version) {
        std::cout << version_text(name);
        status = 0;
        return nullptr;
    }
    std::error_code ec;
    if (options->data_dir && !std::filesystem::is_directory(*options->data_dir, ec)) {
        std::cerr << name << ": the data directory " << options->data_dir->string()
                  << " does not exist\n";
        return nullptr;
    }
    const auto data_dir = options->data_dir ? options->data_dir : find_data_folder(name);
    if (!data_dir) return nullptr;

    // Mended: an output never replaces what the programs read, nor another output; told
    // before anything is opened.
    if (const auto clash = outputs_clash(*options, *data_dir)) {
        std::cerr << name << ": " << *clash << "\n";
        return nullptr;
    }

    // From here a closing signal (Ctrl+C too) is taken at the program's next wait, as a
    // closed window is, before any output is opened.
    close_on_signals();

    auto run = std::make_unique<ReadyRun>();
    run->options = std::move(*options);
    const Options& asked = run->options;
    Machine& machine = run->machine;
    machine.set_data_dir(DataDir(*data_dir));

    Script script;
    if (asked.input) {
        // Hardened: a folder given as the script is refused before anything reads it.
        if (std::filesystem::is_directory(*asked.input, ec)) {
            std::cerr << name << ": " << asked.input->string()
                      << ": line 1: a folder, not a script\n";
            return nullptr;
        }
        std::ifstream in(*asked.input);
        if (!in) {
            std::cerr << name << ": cannot read the script " << asked.input->string() << "\n";
            return nullptr;
        }
        auto parsed = parse_script(in, error);
        if (!parsed) {
            std::cerr << name << ": " << asked.input->string() << ": " << error << "\n";
            return nullptr;
        }
        if (!parsed->program.empty() && parsed->program != name) {
            std::cerr << name << ": " << asked.input->string() << ": a recording of "
                      << printable(parsed->program) << ", not of " << name << "\n";
            return nullptr;
        }
        script = std::move(*parsed);
    }
    if (asked.record) {
        auto out = open_output(*asked.record, "recording");
        if (!out) return nullptr;
        run->outputs.emplace_back(out.get(), "the recording " + asked.record->string());
        machine.set_recorder(std::move(out), name);
    }
    if (asked.sound_log) {
        auto out = open_output(*asked.sound_log, "sound log");
        if (!out) return nullptr;
        run->outputs.emplace_back(out.get(), "the sound log " + asked.sound_log->string());
        machine.set_sound_log(std::move(out));
    }
    if (!asked.headless) {
        auto window = open_window_with_settings(name, title.empty() ? name : title, held_keys);
        if (!window) return nullptr;
        machine.set_data_dir(DataDir(*data_dir, window->file_keeper()));
        machine.set_frontend(std::move(window));
    }
    machine.set_script(std::move(script), asked.headless);
    status = 0;
    return run;
}

// The program's run to its end, and its exit status.
int play(Machine& machine, const ProgramFactory& make, std::unique_ptr<Program>& program) {
    try {
        program = make(machine);
        program->run();
    } catch (const ScriptEnded&) {
        return 3;
    } catch (const WindowClosed&) {
        return 0;
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

// After the run: its outputs closed and its dumps written. The status, or 1 where a file
// could not be written whole. Never written into its caller: see run_checked.
[[gnu::noinline]] int end_run(ReadyRun& run, const Program* program, std::string_view name,
                              int status) {
    run.machine.finish();
    for (const auto& [out, what] : run.outputs) {
        out->close();
        if (out->fail()) {
            std::cerr << name << ": cannot write " << what << "\n";
            status = 1;
        }
    }
    const Options& asked = run.options;
    if (asked.dump_screen && !write_file(*asked.dump_screen, run.machine.screen_dump())) status = 1;
    if (asked.dump_state && program) {
        std::ostringstream state;
        program->dump_state(state);
        if (!write_file(*asked.dump_state, state.str())) status = 1;
    }
    return status;
}

// The frames under a running program stay small: in the browser a program that waits
// leaves its frames and is resumed in them at every wake, so the browser runs (and, once
// they are run often, compiles) the frames on the stack again and again. Making the run
// ready and ending it are calls of their own for that.
int run_checked(int argc, const char* const* argv, std::string_view name,
                const ProgramFactory& make, std::string_view title, bool held_keys) {
    int status = 0;
    const std::unique_ptr<ReadyRun> run = ready_run(argc, argv, name, title, held_keys, status);
    if (!run) return status;
    std::unique_ptr<Program> program;
    status = play(run->machine, make, program);
    return end_run(*run, program.get(), name, status);
}

}  // namespace

int run_program(int argc, const char* const* argv, std::string_view name,
                const ProgramFactory& make, std::string_view title, bool held_keys) {
    // The last catch: whatever goes wrong is told in one line, and the run fails.
    try {
        return run_checked(argc, argv, name, make, title, held_keys);
    } catch (const std::exception& failure) {
        std::cerr << name << ": " << failure.what() << "\n";
    } catch (...) {
        std::cerr << name << ": an unexpected error ended the run\n";
    }
    return 1;
}

}  // namespace platform
