// Where a run finds GAMEDATA and the landscapes when the command line names no folder.
//
// The current folder when it holds GAMEDATA, as a folder prepared by hand or by `make run`
// does. Otherwise the player's own folder, $XDG_DATA_HOME/orbiment: an installed game keeps
// its data in PREFIX/share/orbiment, found from the program's own place (../share/orbiment
// from bin/ or games/), and the player's folder is made and given that data on the first
// run. The game's data file follows the installed one; each other file (a default
// landscape) is given once, and the folder's list of what was given (DEFAULTS_GIVEN) keeps
// a landscape the player deleted from coming back.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

constexpr std::string_view GAMEDATA_FILE_NAME = "GAMEDATA";
// In the player's folder: the defaults already given, one file name a line.
constexpr std::string_view DEFAULTS_GIVEN = "defaults-given";

using Getenv = std::function<const char*(const char*)>;

// $VARIABLE/orbiment, or ~/FALLBACK/orbiment when the variable is not set (as the XDG base
// directory rules say, a relative value is ignored). Nothing when neither gives a place.
std::optional<std::filesystem::path> xdg_folder(const Getenv& getenv, const char* variable,
                                                const char* fallback);

// $XDG_DATA_HOME/orbiment, or ~/.local/share/orbiment.
std::optional<std::filesystem::path> player_folder(const Getenv& getenv);

// The installed data beside the program: share/orbiment beside the program's folder
// (/usr/bin/orbiment, or /usr/games/orbiment, finds /usr/share/orbiment), when it holds
// GAMEDATA. `program` is the program file's own path.
std::optional<std::filesystem::path> installed_data(const std::filesystem::path& program);

// Makes the player's folder if need be and gives it what it lacks from the installed data.
// GAMEDATA is copied when it is missing or differs from the installed one. Every other file
// is given once: only when the folder has no file of that name in any case and
// DEFAULTS_GIVEN does not list it; then it is listed. A file already there is never
// replaced. Each copy goes to a temporary name first, so an interrupted copy never leaves
// half a file under a real name. What cannot be given is said on `errors`; false when the
// folder cannot be made.
bool fill_player_folder(const std::filesystem::path& installed, const std::filesystem::path& folder,
                        std::ostream& errors);

// The folder a run without --data uses: the current folder when it holds GAMEDATA; the
// player's folder, made and filled, when the game is installed; the player's folder when it
// already holds GAMEDATA; otherwise the current folder, where the game will report GAMEDATA
// missing. Nothing, after saying why on `errors`, when the player's folder is needed and
// cannot be made.
std::optional<std::filesystem::path> choose_data_folder(const std::filesystem::path& program,
                                                        const Getenv& getenv, std::ostream& errors);

// The running program's own file, where the system tells it.
std::optional<std::filesystem::path> running_program();

}  // namespace platform
