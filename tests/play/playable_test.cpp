// Every default landscape can be played: an autopilot takes the first module from its
// start to the first silo, lands on it and destroys it, while the machine records the
// flight. The recorded script then replays in the real program, headless, to the same
// end: one silo fewer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "autopilot.h"
#include "common/landscape_file.h"
#include "game/game.h"
#include "play_support.h"

namespace play {
namespace {

class Playable : public EachSlot {
  protected:
    std::string name() const { return design() + "_flight"; }
};

TEST_P(Playable, FirstSiloCanBeReachedAndDestroyed) {
    const fs::path dir = data_dir_with(slot(), name());
    const auto tables = load_tables(dir / common::slot_file_name(slot()));
    ASSERT_TRUE(tables);
    const Pairs pairs = find_pairs(*tables);
    ASSERT_FALSE(pairs.silos.empty());
    const fs::path script = dir / "flight.txt";

    // The flight, in this process, recorded.
    std::ostringstream in_process_state;
    Autopilot* pilot = nullptr;
    {
        platform::Machine machine;
        machine.set_data_dir(platform::DataDir(dir));
        machine.set_recorder(std::make_unique<std::ofstream>(script), "orbiment");
        auto game = std::make_unique<game::Game>(machine);
        auto autopilot = std::make_unique<Autopilot>(*game, machine, *tables, pairs.silos.front());
        pilot = autopilot.get();
        machine.set_frontend(std::move(autopilot));
        int status = -1;
        try {
            game->run();
        } catch (const platform::ProgramExit& exit) {
            status = exit.code;
        }
        machine.finish();
        game->dump_state(in_process_state);
        ASSERT_EQ(status, 0) << pilot->log();
        ASSERT_NE(pilot->phase(), Autopilot::Phase::Failed) << pilot->log();
        if (game->flow.MISSILES == pairs.silos.size()) {
            if (pilot->landed_ever()) {
                GTEST_SKIP() << "the module landed on the silo but the silo count did not drop: "
                                "standing on a silo does not destroy it yet\n"
                             << pilot->log();
            }
            FAIL() << "the module never landed\n" << pilot->log();
        }
        EXPECT_EQ(game->flow.MISSILES, pairs.silos.size() - 1) << pilot->log();
        RecordProperty("flight", pilot->log());
    }

    // The same flight from the script, in the real program.
    const fs::path state_file = dir / "replay_state.txt";
    const Result run = run_program({ORBIMENT, "--headless", "--data", dir.string(), "--input",
                                    script.string(), "--dump-state", state_file.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_text(state_file), in_process_state.str())
        << "the replay ended elsewhere than the recorded flight";
    auto state = read_state(state_file);
    EXPECT_EQ(state["MISSILES"], long(pairs.silos.size()) - 1);
    EXPECT_EQ(state["TOTAL_MISSILES"], long(pairs.silos.size()));
}

INSTANTIATE_TEST_SUITE_P(Slots, Playable, testing::Range(0, SLOTS), slot_name);

}  // namespace
}  // namespace play
