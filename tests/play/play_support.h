// What the play tests share: the built files, a landscape's silos and guns, child
// programs run with a time limit, and --dump-state files read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/landscape.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"

namespace play {

namespace fs = std::filesystem;

constexpr int SLOTS = 6;

using test_support::read_bytes;
using test_support::read_text;
using test_support::write_text;

// The built default landscape of slot s (0 to 5) and the built GAMEDATA.
fs::path landscape_file(int slot);
fs::path gamedata_file();
std::optional<common::Landscape> load_tables(const fs::path& file);

// Pairs of a landscape, by their left column.
struct Pairs {
    std::vector<int> silos;
    std::vector<int> guns;
};
Pairs find_pairs(const common::Landscape& tables);

// A test run once for each slot's default landscape, 0 to SLOTS - 1, and named after
// the landscape's design.
class EachSlot : public testing::TestWithParam<int> {
  protected:
    int slot() const { return GetParam(); }
    std::string design() const;
};
std::string slot_name(const testing::TestParamInfo<int>& info);

// A fresh folder for one test, named after it, under the temporary folder; removed at the
// end of the run when every test has passed.
fs::path fresh_dir(const std::string& name);

// A data folder holding GAMEDATA and the slot's landscape under its own name.
fs::path data_dir_with(int slot, const std::string& name);

// Child programs with settings of their own and a time limit.
using test_support::Result;
using test_support::run_program;

// NAME=value lines of a --dump-state file.
std::map<std::string, long> read_state(const fs::path& path);

}  // namespace play
