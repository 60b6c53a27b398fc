#include "run_fixture.h"

namespace game_test {
namespace {

// A landscape that has gone, or been spoilt, since the directory was read is never
// played: the player is told and the menu comes back.
TEST(LoadData, ALandscapeThatCannotBeLoadedLeavesTheTablesAndTellsThePlayer) {
    GameRun run;
    run.save_flat(2);
    platform::Machine machine;
    machine.set_data_dir(platform::DataDir(run.dir()));
    auto g = std::make_unique<game::Game>(machine);
    g->directory.CURRENT_LANDSCAPE = 2;
    g->landscape.set_max_off(8);

    std::filesystem::remove(run.dir() / "landscp3");
    g->directory.FILE_SELECTOR.current_index = 2;
    const uint8_t key[] = {' '};
    machine.type_keys(key);
    EXPECT_FALSE(g->LOAD_DATA());
    EXPECT_EQ(g->landscape.MAX_OFF(), 8);
    EXPECT_EQ(g->directory.CURRENT_LANDSCAPE, 2);
    std::string top;
    for (int c = 0; c < 30; ++c) top += static_cast<char>(machine.text().cell(0, c).ch);
    EXPECT_EQ(top, "The landscape cannot be played");

    auto spoilt = std::make_unique<common::Landscape>();
    LandscapeBuilder(*spoilt).flat(648, GROUND_Y);
    spoilt->set_row_count(7, 0);
    run.save(2, *spoilt);
    machine.type_keys(key);
    EXPECT_FALSE(g->LOAD_DATA());
    EXPECT_EQ(g->landscape.MAX_OFF(), 8);

    run.save_flat(2);
    EXPECT_TRUE(g->LOAD_DATA());
    EXPECT_EQ(g->landscape.MAX_OFF(), 648);
    EXPECT_EQ(g->directory.CURRENT_LANDSCAPE, 2);
}

}  // namespace
}  // namespace game_test
