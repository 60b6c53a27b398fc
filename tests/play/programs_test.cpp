// Each default landscape in the real programs, headless: the editor opens it and an
// immediate quit adds exactly one column, and the game loads it, counts its guns and
// silos and starts the first module clear above column 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/landscape_file.h"
#include "common/validate.h"
#include "play_support.h"

namespace play {
namespace {

class InThePrograms : public EachSlot {
  protected:
    std::string name() const {
        return design() + "_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_P(InThePrograms, EditorQuitAtOnceAddsOneColumn) {
    const fs::path dir = data_dir_with(slot(), name());
    const fs::path file = dir / common::slot_file_name(slot());
    const auto before = load_tables(file);
    ASSERT_TRUE(before);
    // The slot in the directory, the description as it is, past the instructions, quit.
    std::string keys = "key";
    for (int i = 0; i < slot(); ++i) keys += " <Down>";
    write_text(dir / "quit.txt", keys + " <Enter>\nkey <Enter>\nkey <Esc>\nkey q\nwait 100000\n");
    const Result run = run_program(
        {CRAGSMITH, "--headless", "--data", dir.string(), "--input", (dir / "quit.txt").string()});
    ASSERT_EQ(run.status, 0) << run.output;

    const auto after = load_tables(file);
    ASSERT_TRUE(after);
    EXPECT_TRUE(common::check_landscape(after->bytes()).sound())
        << common::check_landscape(after->bytes()).describe();
    const int last = before->last_column();
    ASSERT_EQ(after->last_column(), last + 1);
    EXPECT_EQ(after->MAX_OFF(), before->MAX_OFF() + 8);
    // Everything before the old closing column stays as it was.
    for (int c = 0; c < last; ++c) {
        ASSERT_EQ(after->FIRST_LANDSCAPE_TABLE(c), before->FIRST_LANDSCAPE_TABLE(c)) << c;
        ASSERT_EQ(after->top(c), before->top(c)) << c;
        ASSERT_EQ(after->row_count(c), before->row_count(c)) << c;
        const auto a = after->rows(c), b = before->rows(c);
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << c;
        ASSERT_EQ(after->GUN_TABLE(c), before->GUN_TABLE(c)) << c;
    }
    // The old closing column gets its whole row, on the same height, and the new one
    // carries the outline on one row further.
    EXPECT_EQ(after->top(last), before->top(last));
    EXPECT_EQ(after->row_count(last), 1);
    EXPECT_EQ(after->row(last, 0), 0xFF);
    EXPECT_EQ(after->top(last + 1), before->top(last));
    EXPECT_EQ(after->row_count(last + 1), 1);
    EXPECT_EQ(after->row(last + 1, 0), 0x80);
    for (int i = 0; i < common::DESCRIPTION_LENGTH; ++i) {
        EXPECT_EQ(after->description_char(i), before->description_char(i));
    }
}

TEST_P(InThePrograms, GameLoadsItAndStartsClear) {
    const fs::path dir = data_dir_with(slot(), name());
    const auto tables = load_tables(dir / common::slot_file_name(slot()));
    ASSERT_TRUE(tables);
    const Pairs pairs = find_pairs(*tables);
    // The only landscape is chosen already: Enter starts it. The module then falls for a
    // second, well short of the ground 200 rows below.
    write_text(dir / "start.txt", "key <Enter>\nwait 60\n");
    const fs::path state_file = dir / "state.txt";
    const Result run =
        run_program({ORBIMENT, "--headless", "--data", dir.string(), "--input",
                     (dir / "start.txt").string(), "--dump-state", state_file.string()});
    ASSERT_EQ(run.status, 3) << "the script should run out in flight\n" << run.output;
    auto state = read_state(state_file);
    EXPECT_EQ(state["TOTAL_MISSILES"], long(pairs.silos.size()));
    EXPECT_EQ(state["MISSILES"], long(pairs.silos.size()));
    EXPECT_EQ(state["TOTAL_GUNS"], long(pairs.guns.size()));
    EXPECT_EQ(state["MAX_WORD_OFFSET"], 2L * tables->last_column());
    EXPECT_EQ(state["MODULE_COLLISION_FLAG"], 0);
    EXPECT_EQ(state["MODULES"], 5);
    // The clear-spot search took its first try: straight above column 10.
    EXPECT_EQ(state["CRASH_X"], 80);
    EXPECT_EQ(state["X_POS"] + state["X_OFFSET"], 80);
    const long y = state["Y_POS"] + state["Y_OFFSET"];
    EXPECT_GT(y, tables->top(10) - 200);
    EXPECT_LT(y + 24, tables->top(10));
}

// The command-line checker says the same of all six at once.
TEST(DefaultLandscapes, LscheckFindsAllSixSound) {
    std::vector<std::string> args{LSCHECK};
    for (int slot = 0; slot < SLOTS; ++slot) args.push_back(landscape_file(slot).string());
    const Result run = run_program(args);
    EXPECT_EQ(run.status, 0) << run.output;
    for (int slot = 0; slot < SLOTS; ++slot) {
        EXPECT_NE(run.output.find(common::slot_file_name(slot) + ": sound"), std::string::npos)
            << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, InThePrograms, testing::Range(0, SLOTS), slot_name);

}  // namespace
}  // namespace play
