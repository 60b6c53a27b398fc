// The data directory: GAMEDATA and the landscape files. Names are matched without regard
// to case, as DOS did, so "landscp1" and "LANDSCP1" are one file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether a name (in any case) is one of the files the programs keep in the data folder:
// GAMEDATA, the landscape slots landscp1 to landscp6, and the NAME.new a save writes first.
bool is_data_file_name(std::string_view name);
// Those names, in lower case.
std::vector<std::string> data_file_names();

class DataDir {
  public:
    // Somewhere besides the folder that keeps each saved file: the browser page keeps its
    // data folder in the browser's storage, one record a file. Called with the file's name
    // and bytes once the new file is written in full, before it replaces the old one, and
    // the save waits for it; false refuses the save, which leaves the old file, and says
    // why.
    using Keeper = std::function<bool(std::string_view name, std::span<const uint8_t> bytes,
                                      std::string& error)>;

    explicit DataDir(std::filesystem::path dir = ".", Keeper keeper = {})
        : dir_(std::move(dir)), keeper_(std::move(keeper)) {}

    const std::filesystem::path& path() const { return dir_; }

    // The file of that name in any case, if there is one: a regular file, or a symbolic
    // link to one.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name).has_value(); }
    // Anything of that name in any case: also a folder, a device or a broken link, which
    // can be neither read nor replaced as a file.
    std::optional<std::filesystem::path> find_entry(std::string_view name) const;
    // False when the file of that name is read-only: its permission bits allow no write
    // at all, or this user may not write it.
    bool writable(std::string_view name) const;

    // Opens the file for reading only and reads at most max_bytes from its start.
    // Nothing when it cannot be opened.
    std::optional<std::vector<uint8_t>> read(std::string_view name, size_t max_bytes) const;

    // Replaces the file with the bytes, or creates it. The bytes go to a new file beside
    // it, NAME.new, that is renamed over the old one only when the whole write succeeded,
    // so a failed save leaves the old file as it was. A symbolic link is saved through:
    // its target is replaced, in the target's folder, and the link stays. The new file
    // keeps the old one's permission bits. A read-only file, a NAME that is not a file,
    // and a NAME.new already there (perhaps the only copy of an interrupted save) are
    // refused and left alone. The keeper, if any, has the last word before the rename. On
    // failure returns false and says why.
    bool save(std::string_view name, std::span<const uint8_t> bytes, std::string& error) const;

  private:
    std::filesystem::path dir_;
    Keeper keeper_;
};

}  // namespace platform
