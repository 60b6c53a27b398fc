// Runs the built orbiment headless in a fresh data directory: GAMEDATA, the landscapes a
// test saves, a script; then reads back the dumped state and screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/landscape_file.h"
#include "game_fixture.h"
#include "tests/support/headless_run.h"

namespace game_test {

class GameRun : public test_support::HeadlessRun {
  public:
    GameRun() : HeadlessRun(ORBIMENT) {}

    void with_gamedata() { copy_in(GAMEDATA_FILE, "GAMEDATA"); }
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
};

}  // namespace game_test
