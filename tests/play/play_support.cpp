/*
 * Finds the built landscapes and game data for the play tests, reads landscapes into tables that
 * can be searched, and hands out scratch folders. Every folder goes through one list held by a
 * GoogleTest environment, so it outlasts the test that asked for it and its fate is settled once,
 * after the last test.
 */
#include "play_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "common/landscape_file.h"
#include "tests/support/dumps.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tools/mklandscapes/designs.h"

namespace play {

fs::path landscape_file(int slot) {
    return fs::path(LANDSCAPES_DIR) / common::slot_file_name(slot);
}

fs::path gamedata_file() {
    return GAMEDATA_FILE;
}

// A file of any other size gives nullopt, since the copy below checks no bounds; the contents are
// not checked.
std::optional<common::Landscape> load_tables(const fs::path& file) {
    const std::vector<uint8_t> bytes = read_bytes(file);
    if (bytes.size() != common::LANDSCAPE_BYTES) return std::nullopt;
    common::Landscape tables;
    std::copy(bytes.begin(), bytes.end(), tables.bytes().begin());
    return tables;
}

Pairs find_pairs(const common::Landscape& tables) {
    Pairs pairs;
    const int last = std::min(tables.last_column(), common::MAX_LAST_COLUMN);
    for (int c = 0; c <= last; ++c) {
        const uint8_t kind = tables.GUN_TABLE(c);
        if (kind == common::PLAIN_COLUMN) continue;
        (kind == common::SILO_COLUMN ? pairs.silos : pairs.guns).push_back(c);
        // A silo or gun takes two columns and is listed by its left one: with a silo at 40, 40 is
        // recorded, 41 skipped, and the scan goes on at 42.
        ++c;
    }
    return pairs;
}

std::string slot_name(const testing::TestParamInfo<int>& info) {
    return std::string(mklandscapes::designs()[size_t(info.param)].name);
}

std::string EachSlot::design() const {
    return slot_name({slot(), 0});
}

namespace {

// The folders of this run, removed at the end when every test has passed, and kept for a
// look when one has not.
class Folders : public testing::Environment {
  public:
    fs::path add(const std::string& name) {
        dirs_.push_back(std::make_unique<test_support::TempDir>("play_" + name));
        return dirs_.back()->path();
    }
    void TearDown() override {
        // Passed() speaks for the whole run, so one failure keeps every folder; keep() has to come
        // before clear() destroys the owners.
        const bool passed = testing::UnitTest::GetInstance()->Passed();
        for (const auto& dir : dirs_) {
            if (!passed) dir->keep();
        }
        dirs_.clear();
    }

  private:
    std::vector<std::unique_ptr<test_support::TempDir>> dirs_;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it, so nothing here may.
Folders* const folders = static_cast<Folders*>(testing::AddGlobalTestEnvironment(new Folders));

}  // namespace

fs::path fresh_dir(const std::string& name) {
    const fs::path dir = folders->add(name);
    EXPECT_FALSE(dir.empty()) << "no temporary folder for " << name;
    return dir;
}

fs::path data_dir_with(int slot, const std::string& name) {
    const fs::path dir = fresh_dir(name);
    fs::copy_file(gamedata_file(), dir / "GAMEDATA");
    fs::copy_file(landscape_file(slot), dir / common::slot_file_name(slot));
    return dir;
}

std::map<std::string, long> read_state(const fs::path& path) {
    return test_support::StateDump::read(path).scalars;
}

}  // namespace play
