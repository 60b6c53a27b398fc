// A fresh folder under the system's temporary folder for one test's files, its name the
// prefix and six random characters, removed with everything in it (even what a test made
// read-only) when the test ends, unless the test asks to keep it for a look.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace test_support {

class TempDir {
  public:
    explicit TempDir(std::string prefix = "orbiment") {
        std::replace(prefix.begin(), prefix.end(), '/', '_');  // parameterised tests' names
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        if (path_.empty() || keep_) return;
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Leaves the folder and its files in place at the end: a failed run's, to look at.
    void keep() { keep_ = true; }

    void write(const std::string& name, std::span<const uint8_t> bytes) const {
        write_bytes(path_ / name, bytes);
    }
    std::vector<uint8_t> read(const std::string& name) const { return read_bytes(path_ / name); }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace test_support
