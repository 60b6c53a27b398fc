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
#include "tests/support/headless_run.h"

namespace game_test {

class GameRun {
  public:
    GameRun() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbiment-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~GameRun() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    void with_gamedata() {
        std::filesystem::copy_file(GAMEDATA_FILE, dir_ / "GAMEDATA",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Saves a flat landscape (or another, built by the caller) in slot 0 to 5.
    void save(int slot, const common::Landscape& land) {
        std::string error;
        ASSERT_TRUE(common::save_landscape(platform::DataDir(dir_), slot, land, error)) << error;
    }
    void save_flat(int slot, uint16_t max_off = 648, uint16_t ground = GROUND_Y,
                   const std::vector<int>& silos = {}, const std::vector<int>& guns = {}) {
        auto land = std::make_unique<common::Landscape>();
        LandscapeBuilder(*land).flat(max_off, ground, silos, guns);
        save(slot, *land);
    }

    // Runs the script; returns the exit status.
    int play(const std::string& script) {
        const int status = test_support::run_headless(ORBIMENT, dir_, script);
        read_state();
        return status;
    }

    long state(const std::string& name) const {
        const auto it = state_.find(name);
        EXPECT_NE(it, state_.end()) << name;
        return it == state_.end() ? -99999 : it->second;
    }

    std::string screen() const {
        std::ifstream in(dir_ / "screen.out", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Text mode: row r's characters (as UTF-8) and its attributes.
    std::string text_row(int r) const { return line(r); }
    int attribute(int r, int c) const {
        return std::stoi(line(26 + r).substr(2 * static_cast<size_t>(c), 2), nullptr, 16);
    }
    // Graphics mode: a pixel of the PBM (lit pixels are 0 bits there).
    bool lit(int x, int y) const {
        const std::string pbm = screen();
        const size_t header = std::string("P4\n640 480\n").size();
        const auto byte = static_cast<uint8_t>(pbm.at(header + y * 80 + x / 8));
        return (byte & (0x80 >> (x & 7))) == 0;
    }

  private:
    std::string line(int n) const {
        std::istringstream in(screen());
        std::string text;
        for (int i = 0; i <= n; ++i) std::getline(in, text);
        return text;
    }
    void read_state() {
        state_.clear();
        std::ifstream in(dir_ / "state.txt");
        std::string text;
        while (std::getline(in, text)) {
            const auto eq = text.find('=');
            if (eq != std::string::npos)
                state_[text.substr(0, eq)] = std::stol(text.substr(eq + 1));
        }
    }

    std::filesystem::path dir_;
    std::map<std::string, long> state_;
};

}  // namespace game_test
