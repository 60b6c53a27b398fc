// Runs the built orbiment headless in a fresh data directory: GAMEDATA, the landscapes a
// test saves, a script; then reads back the dumped state and screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/landscape_file.h"
#include "game_fixture.h"
#include "tests/support/dumps.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"

namespace game_test {

class GameRun {
  public:
    const std::filesystem::path& dir() const { return temp_.path(); }

    void with_gamedata() {
        std::filesystem::copy_file(GAMEDATA_FILE, dir() / "GAMEDATA",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Saves a flat landscape (or another, built by the caller) in slot 0 to 5.
    void save(int slot, const common::Landscape& land) {
        std::string error;
        ASSERT_TRUE(common::save_landscape(platform::DataDir(dir()), slot, land, error)) << error;
    }
    void save_flat(int slot, uint16_t max_off = 648, uint16_t ground = GROUND_Y,
                   const std::vector<int>& silos = {}, const std::vector<int>& guns = {}) {
        auto land = std::make_unique<common::Landscape>();
        LandscapeBuilder(*land).flat(max_off, ground, silos, guns);
        save(slot, *land);
    }

    // Runs the script; returns the exit status.
    int play(const std::string& script) {
        const int status = test_support::run_headless(ORBIMENT, dir(), script);
        state_ = test_support::StateDump::read(dir() / "state.txt");
        screen_ = test_support::ScreenDump::read(dir() / "screen.out");
        return status;
    }

    long state(const std::string& name) const {
        const auto it = state_.scalars.find(name);
        EXPECT_NE(it, state_.scalars.end()) << name;
        return it == state_.scalars.end() ? -99999 : it->second;
    }

    std::string screen() const { return test_support::read_text(dir() / "screen.out"); }
    // Text mode: row r's characters (as UTF-8) and its attributes.
    std::string text_row(int r) const { return screen_.text_row(r); }
    int attribute(int r, int c) const { return screen_.attribute(r, c); }
    // Graphics mode: a lit pixel of the page.
    bool lit(int x, int y) const { return screen_.lit(x, y); }

  private:
    test_support::TempDir temp_;
    test_support::StateDump state_;
    test_support::ScreenDump screen_;
};

}  // namespace game_test
