// The whole game headless on a recorded flight: a bomb breaks a gun, then a landing
// breaks a silo. The dumped state and page must show both ruins, the counts and the
// champion's message.
#include <fstream>
#include <sstream>

#include "flight_landscape.h"
#include "game/gamedata.h"
#include "run_fixture.h"

namespace weapons_test {
namespace {

using game::GameData;
using game::Item;

constexpr int GUN = flight::GUN;
constexpr int SILO = flight::SILO;
constexpr int GROUND = flight::GROUND;

using test_support::read_text;

struct Flight : ::testing::Test {
    game_test::GameRun run;
    GameData data;

    void SetUp() override {
        run.with_gamedata();
        run.save(0, *flight::landscape());
        ASSERT_TRUE(data.load(platform::DataDir(run.dir())));
    }

    // The page's byte at a screen row and byte column, lit bits set (the PBM has them
    // clear).
    uint8_t page_byte(const std::string& pbm, int row, int byte) const {
        const size_t header = std::string("P4\n640 480\n").size();
        return static_cast<uint8_t>(~pbm.at(header + static_cast<size_t>(row) * 80 + byte));
    }
};

TEST_F(Flight, ABombBreaksTheGunAndALandingBreaksTheSilo) {
    ASSERT_EQ(run.play(read_text(std::filesystem::path(WEAPONS_SCRIPTS) / "bomb_then_silo.script")),
              3);
    EXPECT_EQ(run.state("TOTAL_GUNS"), 1);
    EXPECT_EQ(run.state("GUNS"), 0);
    EXPECT_EQ(run.state("TOTAL_MISSILES"), 1);
    EXPECT_EQ(run.state("MISSILES"), 0);
    EXPECT_EQ(run.state("MISSILES_WASTED"), 1);
    EXPECT_EQ(run.state("MODULES"), 5);
    EXPECT_EQ(run.state("MODULE_COLLISION_FLAG"), 0);
    EXPECT_EQ(run.state("TARGET_MISSILE"), SILO);
    EXPECT_EQ(run.state("LANDED"), 1);  // down again on the rubble
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), GameData::offset(Item::C_MESSAGE));
    EXPECT_EQ(run.state("X_OFFSET"), 0);
    // Neither the gun nor the silo is left in the table.
    const std::string state = read_text(run.dir() / "state.txt");
    EXPECT_EQ(state.find("GUN_TABLE["), std::string::npos);

    const std::string pbm = run.screen();
    const int ground_row = GROUND - static_cast<int>(run.state("Y_OFFSET"));
    ASSERT_GE(ground_row - 8, 9);
    ASSERT_LT(ground_row + 36, 480);
    // The gun's rubble stands on the ground line where the gun stood.
    for (int r = 0; r < 8; ++r) {
        const int row = ground_row - 7 + r;
        EXPECT_EQ(page_byte(pbm, row, GUN), data.byte(Item::RUBBLE, r)) << row;
        EXPECT_EQ(page_byte(pbm, row, GUN + 1), data.byte(Item::RUBBLE, 8 + r)) << row;
    }
    EXPECT_EQ(page_byte(pbm, ground_row - 8, GUN), 0);  // the dome is gone
    // The silo's shaft holds the missile's rubble.
    for (int r = 1; r < 37; ++r) {
        const int row = ground_row + r;
        EXPECT_EQ(page_byte(pbm, row, SILO), data.byte(Item::MISSILE_RUBBLE, r)) << row;
        EXPECT_EQ(page_byte(pbm, row, SILO + 1), data.byte(Item::MISSILE_RUBBLE, 37 + r)) << row;
    }
    // The champion's message at the top of the screen.
    for (int row = 0; row < 9; ++row) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(page_byte(pbm, row, 34 + i), data.byte(Item::C_MESSAGE, row * 12 + i));
        }
    }
}

}  // namespace
}  // namespace weapons_test
