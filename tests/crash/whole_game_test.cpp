// A whole game of the built orbiment, headless, on the first default landscape: five
// modules fall and break, the player goes on after each of the first four, the loss of
// the last one empties the silos and sends up the missiles under the siren, "q" shows the
// report card, and Enter leads to a fresh game. Each stage is a run of the script up to
// that point, judged by the state and the screen it dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/landscape.h"
#include "game/ballistics.h"
#include "game/gamedata.h"
#include "game/missiles.h"
#include "tests/support/dumps.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using game::GameData;
using game::Item;

// One module's end: wait well past the crash and its message delay, hold right Alt for
// the between-modules screen, then right Ctrl for the next module.
const std::string NEXT_MODULE =
    "wait 300\nhold RALT\nwait 5\nrelease RALT\nhold RCTRL\nwait 1\nrelease RCTRL\n";
const std::string START = "key <Enter>\n";

std::string first_modules(int count) {
    std::string script = START;
    for (int i = 0; i < count; ++i) script += NEXT_MODULE;
    return script;
}

const std::string LAST_CRASH = first_modules(4) + "wait 150\n";
const std::string LONG_AFTER = first_modules(4) + "wait 450\n";
const std::string REPORT = LONG_AFTER + "key q\nwait 5\n";
const std::string NEW_GAME = REPORT + "key <Enter>\nwait 5\nkey <Enter>\nwait 100\n";

using Record = test_support::DumpedRecord;

// The left columns of the armed silo pairs in the dumped GUN_TABLE.
std::vector<int> armed_silos(const test_support::HeadlessRun& run) {
    std::vector<int> lefts;
    for (const auto& [column, value] : run.dumped_state().gun_table) {
        if (value != 2 || (!lefts.empty() && lefts.back() == column - 1)) continue;
        lefts.push_back(column);
    }
    return lefts;
}

class WholeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        run.copy_in(GAMEDATA_FILE, "GAMEDATA");
        run.copy_in(fs::path(LANDSCAPES_DIR) / "landscp1", "landscp1");
        ASSERT_TRUE(data_->load(platform::DataDir(run.dir())));
        const std::vector<uint8_t> file = test_support::read_bytes(run.dir() / "landscp1");
        ASSERT_EQ(file.size(), common::LANDSCAPE_BYTES);
        std::copy(file.begin(), file.end(), land_->bytes().begin());
    }

    // The bitmap message block at the top centre shows the message's 9 x 12 bytes.
    void expect_message(Item message) const {
        for (int row = 0; row < 9; ++row) {
            for (int i = 0; i < 12; ++i) {
                ASSERT_EQ(run.screen_byte(row * 80 + 34 + i),
                          data_->byte(message, static_cast<uint32_t>(row * 12 + i)))
                    << "row " << row << " byte " << i;
            }
        }
    }

    // The silo pair whose left column is x, as drawn: 37 rows of two columns from its top.
    void expect_silo_picture(int x, std::span<const uint8_t> left, std::span<const uint8_t> right) {
        const long x0 = 8L * x - run.state("X_OFFSET");
        const long y0 = land_->top(x) - run.state("Y_OFFSET");
        ASSERT_TRUE(x0 >= 0 && x0 + 16 <= 640 && y0 >= 0 && y0 + 37 <= 480) << "silo off screen";
        for (int r = 0; r < 37; ++r) {
            for (int b = 0; b < 16; ++b) {
                const uint8_t row = b < 8 ? left[r] : right[r];
                ASSERT_EQ(run.lit(static_cast<int>(x0 + b), static_cast<int>(y0 + r)),
                          ((row >> (7 - b % 8)) & 1) != 0)
                    << "silo " << x << " row " << r << " pixel " << b;
            }
        }
    }

    bool siren_playing() const {
        const long at = run.state("SOUND_DATA");
        const long first = GameData::offset(Item::SIREN_SOUND);
        return at >= first && at < first + GameData::size(Item::SIREN_SOUND);
    }

    // Missiles launch from the first 14 armed silos within 100 columns of the last crash.
    std::vector<int> launch_silos() const {
        const long k = run.state("CRASH_X") >> 3;
        std::vector<int> chosen;
        for (const int x : armed_silos(run)) {
            if (x >= k - 100 && x <= k + 100 && chosen.size() < game::MOST_MISSILES) {
                chosen.push_back(x);
            }
        }
        return chosen;
    }

    test_support::HeadlessRun run{ORBIMENT};
    std::unique_ptr<GameData> data_ = std::make_unique<GameData>();
    std::unique_ptr<common::Landscape> land_ = std::make_unique<common::Landscape>();
};

TEST_F(WholeGame, FirstCrashWaitsForTheNextModuleWithTheMessage) {
    ASSERT_EQ(run.play(START + "wait 300\n"), 3);
    ASSERT_TRUE(run.graphics());
    EXPECT_EQ(run.state("MODULES"), 4);
    EXPECT_GE(run.state("MODULE_COLLISION_FLAG"), 2);
    EXPECT_EQ(run.state("QUIT_DELAY"), 0);
    EXPECT_EQ(run.state("TOTAL_BALLISTICS"), game::CRASH_BALLISTICS);
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), GameData::offset(Item::RT_ALT_MESSAGE));
    expect_message(Item::RT_ALT_MESSAGE);
    EXPECT_EQ(run.state("MISSILE_STATUS"), 0);
}

TEST_F(WholeGame, RightAltOpensTheScreenBetweenModules) {
    ASSERT_EQ(run.play(START + "wait 300\nhold RALT\nwait 5\n"), 3);
    ASSERT_FALSE(run.graphics());
    const std::string modules = "4" + std::string(data_->dollar_string(Item::MODULE_TEXT));
    EXPECT_EQ(run.text_row(9).substr(7, modules.size()), modules);
    const std::string missiles = std::to_string(run.state("MISSILES")) + " Missiles Left";
    EXPECT_EQ(run.text_row(12).substr(12, missiles.size()), missiles);
    EXPECT_EQ(run.text_row(24).substr(2, 36), "Press Rt-Ctrl to continue, q to quit");
    EXPECT_EQ(run.state("SOUND_DATA"), 0);
}

TEST_F(WholeGame, NextModuleStartsAboveTheCrash) {
    ASSERT_EQ(run.play(first_modules(1)), 3);
    ASSERT_TRUE(run.graphics());
    EXPECT_EQ(run.state("MODULES"), 4);
    EXPECT_EQ(run.state("MODULE_COLLISION_FLAG"), 0);
    EXPECT_EQ(run.state("TOTAL_BALLISTICS"), game::MODULE_BALLISTICS);
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), 0);
    // 200 rows above where the wreck came to rest (its first frame of fall may have
    // taken a pixel).
    EXPECT_NEAR(run.state("Y_POS") + run.state("Y_OFFSET"), run.state("CRASH_Y") - 200, 1);
}

TEST_F(WholeGame, LastModuleLostSendsUpTheMissilesUnderTheSiren) {
    ASSERT_EQ(run.play(LAST_CRASH), 3);
    EXPECT_EQ(run.state("MODULES"), 0);
    EXPECT_GT(run.state("MISSILE_STATUS"), 0);
    EXPECT_TRUE(siren_playing());
    const std::vector<int> launched = launch_silos();
    const std::vector<int> standing = armed_silos(run);
    ASSERT_EQ(standing.size(), 4u) << "the valley's four silos";
    ASSERT_GE(launched.size(), 1u);
    ASSERT_LT(launched.size(), standing.size()) << "some silos stand out of reach";
    EXPECT_EQ(run.state("TOTAL_BALLISTICS"),
              game::CRASH_BALLISTICS + game::RECORD_BYTES * static_cast<long>(launched.size()));
    std::vector<Record> rising;
    for (size_t i = 0; i < launched.size(); ++i) {
        const int o = game::MISSILE_RECORDS + game::RECORD_BYTES * static_cast<int>(i);
        const Record r = run.record(o);
        EXPECT_EQ(r.flags & ~game::B_DRAWN, game::HARMLESS_RECORD) << o;
        EXPECT_EQ(r.x, 8 * launched[i] + 4) << o;
        EXPECT_LT(r.y, land_->top(launched[i]) + 3) << o;
        EXPECT_LT(r.v, 0) << o;
        EXPECT_GE(r.v, -30000) << o;
        EXPECT_EQ(r.shape, game::MISSILE_SHAPE) << o;
        rising.push_back(r);
    }
    // The markers stay: the report card still counts these silos as standing.
    EXPECT_EQ(run.state("MISSILES"), static_cast<long>(standing.size()));

    // Long after: every missile higher (or gone out of the top of the world), none faster
    // upwards than 30,000, the siren still on, and the end message up.
    ASSERT_EQ(run.play(LONG_AFTER), 3);
    for (size_t i = 0; i < launched.size(); ++i) {
        const int o = game::MISSILE_RECORDS + game::RECORD_BYTES * static_cast<int>(i);
        if (!run.has_record(o)) continue;
        EXPECT_LT(run.record(o).y, rising[i].y) << o;
        EXPECT_GE(run.record(o).v, -30000) << o;
    }
    EXPECT_TRUE(siren_playing());
    EXPECT_EQ(run.state("QUIT_DELAY"), 0);
    EXPECT_EQ(run.state("BLOCK_MESSAGE"), GameData::offset(Item::C_MESSAGE));
    expect_message(Item::C_MESSAGE);
    // The silo next to the crash shows empty once its missile is up and away.
    const auto empty = data_->bytes(Item::EMPTY_SILO);
    expect_silo_picture(launched.front(), empty.first(37), empty.subspan(37, 37));
}

TEST_F(WholeGame, QuitShowsTheReportCardAndEnterAFreshGame) {
    ASSERT_EQ(run.play(REPORT), 3);
    ASSERT_FALSE(run.graphics());
    const long total = run.state("TOTAL_MISSILES");
    EXPECT_EQ(run.text_row(1).substr(36, 7), std::string(data_->characters(Item::RESULTS)));
    const std::string silos =
        "0 " + std::string(data_->characters(Item::OUT_OF)) + " " + std::to_string(total);
    EXPECT_EQ(run.text_row(3).substr(24, silos.size()), silos);
    EXPECT_EQ(run.text_row(10).substr(38, 4), "100%");

    ASSERT_EQ(run.play(NEW_GAME), 3);
    ASSERT_TRUE(run.graphics());
    EXPECT_EQ(run.state("MODULES"), 5);
    EXPECT_EQ(run.state("MISSILE_STATUS"), 0);
    EXPECT_EQ(run.state("MODULE_COLLISION_FLAG"), 0);
    EXPECT_EQ(run.state("TOTAL_BALLISTICS"), game::MODULE_BALLISTICS);
    EXPECT_EQ(run.state("MISSILES"), total);
    EXPECT_FALSE(siren_playing());
    // The landscape is loaded afresh: the silo by the start stands armed again.
    const int x = armed_silos(run).front();
    expect_silo_picture(x, std::span(common::MISSILE).first(37),
                        std::span(common::MISSILE).subspan(37, 37));
}

}  // namespace
