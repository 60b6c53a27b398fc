// The pilot that measures the landscapes sees what it needs to from the screen alone: on
// the learner's landscape it finds its module, follows the view, finds the first silo,
// lands on it and sees it destroyed, without a crash.
#include "screen_pilot.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "play_support.h"

namespace play {
namespace {

TEST(ScreenPilot, LandsOnTheFirstSiloOfTheValleyAndDestroysIt) {
    const fs::path dir = data_dir_with(0, "screen_pilot");
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(dir));
    auto game = std::make_unique<game::Game>(machine);
    const std::vector<uint8_t> gamedata = read_bytes(gamedata_file());
    // The first silo goes at about frame 700; the game ends at 900.
    auto pilot = std::make_unique<ScreenPilot>(gamedata, 0, 1, 900);
    const ScreenPilot* seen = pilot.get();
    machine.set_frontend(std::move(pilot));
    int status = -1;
    try {
        game->run();
    } catch (const platform::ProgramExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 0) << seen->log();
    EXPECT_EQ(seen->crashes(), 0) << seen->log();
    EXPECT_EQ(game->flow.TOTAL_MISSILES - game->flow.MISSILES, 1) << seen->log();
    EXPECT_NE(seen->log().find("silo at 344 is gone"), std::string::npos) << seen->log();
}

}  // namespace
}  // namespace play
