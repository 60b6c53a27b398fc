#include "platform/frontend/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/pc/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A name beside `to` that no other starting program uses at the same time.
fs::path partial_name(const fs::path& to) {
    return to.parent_path() / (to.filename().string() + ".partial." + std::to_string(::getpid()));
}

// Writes the bytes to a temporary name beside `to`, whole, then puts them in place: over
// `to` when `replace`, else only while `to` is still free, so a file that appeared in the
// meantime is left as it is. False, with the reason, when the bytes could not be written.
bool put_file(const std::string& bytes, const fs::path& to, bool replace, std::string& error) {
    const fs::path partial = partial_name(to);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.flush();
        if (!out) {
            error = "cannot write " + partial.string();
            std::error_code ignored;
            fs::remove(partial, ignored);
            return false;
        }
    }
    std::error_code ec;
    if (replace) {
        fs::rename(partial, to, ec);
    } else {
        // A hard link makes the name only if it is free; where the file system has none,
        // a rename after one more look serves.
        fs::create_hard_link(partial, to, ec);
        std::error_code look;
        if (ec && ec != std::errc::file_exists && !fs::exists(fs::symlink_status(to, look))) {
            ec.clear();
            fs::rename(partial, to, ec);
        } else {
            ec.clear();
        }
    }
    std::error_code ignored;
    fs::remove(partial, ignored);
    if (ec) error = "cannot make " + to.string() + ": " + ec.message();
    return !ec;
}

// The names DEFAULTS_GIVEN lists, in lower case.
// Hardened: a line that is not a plain file name (a comment, a damaged line) lists nothing
// and is dropped when the list is written again, so at worst an empty slot gets its
// default again; nothing is ever replaced.
std::set<std::string> read_given(const fs::path& path) {
    std::set<std::string> given;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
        }
        const bool plain =
            !line.empty() && line[0] != '.' && std::all_of(line.begin(), line.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                       c == '-';
            });
        if (plain) given.insert(lower(line));
    }
    return given;
}

std::string given_text(const std::set<std::string>& given) {
    std::string text =
        "# The default landscapes orbiment has given this folder, one a line. A file named\n"
        "# here is never given again, so a landscape you delete stays deleted and its slot\n"
        "# empty. To get a default back, delete its file (if you still have one) and its\n"
        "# line here, or this whole file: the next start gives each empty slot that is not\n"
        "# listed its default again.\n";
    for (const auto& name : given) text += name + "\n";
    return text;
}

}  // namespace

std::optional<fs::path> xdg_folder(const Getenv& getenv, const char* variable,
                                   const char* fallback) {
    const char* value = getenv(variable);
    if (value && *value && fs::path(value).is_absolute()) return fs::path(value) / "orbiment";
    const char* home = getenv("HOME");
    if (!home || !*home) return std::nullopt;
    return fs::path(home) / fallback / "orbiment";
}

std::optional<fs::path> player_folder(const Getenv& getenv) {
    return xdg_folder(getenv, "XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> installed_data(const fs::path& program) {
    if (!program.is_absolute()) return std::nullopt;
    const fs::path dir = (program.parent_path().parent_path() / "share" / "orbiment");
    if (!DataDir(dir).exists(GAMEDATA_FILE_NAME)) return std::nullopt;
    return dir;
}

bool fill_player_folder(const fs::path& installed, const fs::path& folder, std::ostream& errors) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::error_code is_dir;
    if (!fs::is_directory(folder, is_dir)) {
        errors << "cannot make the folder " << folder.string()
               << (ec ? ": " + ec.message() : std::string()) << "\n";
        return false;
    }
    const DataDir player(folder);
    const std::set<std::string> given_before = read_given(folder / DEFAULTS_GIVEN);
    std::set<std::string> given = given_before;

    std::vector<fs::path> files;
    for (fs::directory_iterator it(installed, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string key = lower(name);
        if (key == DEFAULTS_GIVEN || name.find(".partial.") != std::string::npos) continue;
        std::string error;
        if (key == lower(GAMEDATA_FILE_NAME)) {
            // The game's own file, never the player's: it follows the installed game.
            const auto installed_bytes = read_all(file);
            const auto existing = player.find(GAMEDATA_FILE_NAME);
            if (!installed_bytes) {
                errors << "cannot read " << file.string() << "\n";
            } else if (!existing || read_all(*existing) != installed_bytes) {
                const fs::path to = existing ? *existing : folder / GAMEDATA_FILE_NAME;
                if (!put_file(*installed_bytes, to, /*replace=*/true, error)) {
                    errors << error << "\n";
                }
            }
            continue;
        }
        if (player.find_entry(name)) {
            given.insert(key);  // there already: the player's, or given before
            continue;
        }
        if (given.contains(key)) continue;  // given once, and deleted since by the player
        const auto bytes = read_all(file);
        if (!bytes) {
            errors << "cannot read " << file.string() << "\n";
        } else if (put_file(*bytes, folder / name, /*replace=*/false, error)) {
            given.insert(key);
        } else {
            errors << error << "\n";
        }
    }
    if (given != given_before) {
        std::string error;
        if (!put_file(given_text(given), folder / DEFAULTS_GIVEN, /*replace=*/true, error)) {
            errors << error << "\n";
        }
    }
    return true;
}

std::optional<fs::path> choose_data_folder(const fs::path& program, const Getenv& getenv,
                                           std::ostream& errors) {
    if (DataDir(".").exists(GAMEDATA_FILE_NAME)) return fs::path(".");
    const auto player = player_folder(getenv);
    if (const auto installed = installed_data(program)) {
        if (!player) {
            errors << "no folder for the player's landscapes: neither XDG_DATA_HOME nor HOME "
                      "is set; name one with --data DIR\n";
            return std::nullopt;
        }
        if (!fill_player_folder(*installed, *player, errors)) return std::nullopt;
        return player;
    }
    if (player && DataDir(*player).exists(GAMEDATA_FILE_NAME)) return player;
    return fs::path(".");
}

std::optional<fs::path> running_program() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return std::nullopt;
    return self;
}

}  // namespace platform
