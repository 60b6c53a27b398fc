// The six default landscapes as files: sound by every rule of a saved landscape, drawn
// the same again, a clear start, landable silos, a quiet first silo, and each one true to
// its character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/validate.h"
#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "play_support.h"
#include "tools/mklandscapes/designs.h"

namespace play {
namespace {

constexpr int START_COLUMN = 10;
constexpr int START_HEIGHT = 200;  // the first module starts this far above column 10
constexpr int MODULE_SIZE = 24;
constexpr int GUN_REACH = 40;  // guns fire on a module within 40 columns

// What makes each landscape what it is.
struct Character {
    int min_last, max_last;    // the closing column L
    int min_silos, max_silos;  //
    int min_guns, max_guns;    //
    int min_relief;            // rows from the highest to the lowest outline point
    int max_steepness;         // the most rows one column may span, -1 for any
    int min_steepness;         // at least one column spans this many rows
    int min_pool;              // bytes of the pool in use
};

constexpr Character CHARACTERS[SLOTS] = {
    // valley: small, gentle, a few silos and guns
    {200, 400, 3, 5, 1, 3, 200, 24, 0, 0},
    // mountains: high peaks
    {500, 1200, 4, 8, 4, 12, 1800, -1, 40, 0},
    // canyons: deep gorges with steep walls
    {300, 700, 4, 8, 4, 12, 600, -1, 50, 0},
    // the long plain: wide and level, many guns
    {1200, 2000, 8, 14, 30, 80, 0, 40, 0, 0},
    // caverns: sheer walls, deep down
    {300, 800, 6, 12, 6, 16, 1500, -1, 200, 0},
    // the gauntlet: near every limit
    {2200, common::LAST_OPEN_COLUMN, 12, 20, 40, 120, 5000, -1, 0, 40000},
};

class DefaultLandscape : public EachSlot {
  protected:
    void SetUp() override {
        const auto loaded = load_tables(landscape_file(slot()));
        ASSERT_TRUE(loaded) << landscape_file(slot()) << " is missing or not 51,040 bytes";
        tables_ = *loaded;
    }
    int last() const { return tables_.last_column(); }

    common::Landscape tables_;
};

TEST_P(DefaultLandscape, KeepsEveryRuleOfASavedLandscape) {
    const common::LandscapeCheck check = common::check_landscape(tables_.bytes());
    EXPECT_TRUE(check.sound()) << check.describe();
    EXPECT_EQ(tables_.MAX_OFF() % 8, 0);
    // The description is the design's, padded with spaces.
    const std::string_view want = mklandscapes::designs()[size_t(slot())].description;
    ASSERT_LE(want.size(), size_t(common::DESCRIPTION_LENGTH));
    for (int i = 0; i < common::DESCRIPTION_LENGTH; ++i) {
        const char ch = i < int(want.size()) ? want[size_t(i)] : ' ';
        EXPECT_EQ(tables_.description_char(i), uint8_t(ch)) << "character " << i;
    }
}

TEST_P(DefaultLandscape, IsWhatTheDesignDrawsToday) {
    platform::Machine machine;
    auto editor = std::make_unique<editor::Editor>(machine);
    mklandscapes::draw_landscape(slot(), *editor);
    const auto drawn = editor->landscape_bytes();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), tables_.bytes().begin()))
        << "the built file differs from the design";
}

// No outline comes near the box of the first module, 200 rows above column 10, nor the
// places 12 pixels either side that the start's clear-spot search would try next.
TEST_P(DefaultLandscape, LeavesTheStartClear) {
    const int box_bottom = tables_.top(START_COLUMN) - START_HEIGHT + MODULE_SIZE;
    for (int c = 0; c <= (START_COLUMN * 8 + 12 + MODULE_SIZE) / 8; ++c) {
        EXPECT_GT(tables_.top(c), box_bottom + 100) << "column " << c;
        EXPECT_EQ(tables_.GUN_TABLE(c), common::PLAIN_COLUMN) << "column " << c;
    }
}

// A module standing on a silo stands on its top row and the ground either side, so every
// silo has level ground, on its own row, two columns to the left and to the right.
TEST_P(DefaultLandscape, SetsEverySiloOnALevelPad) {
    const Pairs pairs = find_pairs(tables_);
    ASSERT_FALSE(pairs.silos.empty());
    for (const int s : pairs.silos) {
        const uint16_t row = tables_.top(s);
        for (const int c : {s - 2, s - 1, s + 2, s + 3}) {
            EXPECT_EQ(tables_.GUN_TABLE(c), common::PLAIN_COLUMN)
                << "silo " << s << ", column " << c;
            EXPECT_EQ(tables_.top(c), row) << "silo " << s << ", column " << c;
            EXPECT_EQ(tables_.row_count(c), 1) << "silo " << s << ", column " << c;
            EXPECT_EQ(tables_.row(c, 0), 0xFF) << "silo " << s << ", column " << c;
        }
    }
}

// The first silo is the one to learn on: no gun reaches the start or that silo.
TEST_P(DefaultLandscape, KeepsGunsAwayFromTheStartAndTheFirstSilo) {
    const Pairs pairs = find_pairs(tables_);
    ASSERT_FALSE(pairs.silos.empty());
    const int first = pairs.silos.front();
    for (const int g : pairs.guns) {
        EXPECT_GT(g, first + GUN_REACH + 2) << "gun at column " << g << ", first silo at " << first;
    }
}

TEST_P(DefaultLandscape, IsTrueToItsCharacter) {
    const Character& want = CHARACTERS[slot()];
    const Pairs pairs = find_pairs(tables_);
    int highest = 1 << 30, lowest = 0, steepest = 0;
    for (int c = 0; c <= last(); ++c) {
        highest = std::min<int>(highest, tables_.top(c));
        lowest = std::max<int>(lowest, tables_.top(c) + tables_.row_count(c) - 1);
        if (tables_.GUN_TABLE(c) == common::PLAIN_COLUMN) {
            steepest = std::max<int>(steepest, tables_.row_count(c));
        }
    }
    const int pool =
        tables_.FIRST_LANDSCAPE_TABLE(last()) + common::RECORD_HEADER + tables_.row_count(last());
    EXPECT_GE(last(), want.min_last);
    EXPECT_LE(last(), want.max_last);
    EXPECT_GE(int(pairs.silos.size()), want.min_silos);
    EXPECT_LE(int(pairs.silos.size()), want.max_silos);
    EXPECT_GE(int(pairs.guns.size()), want.min_guns);
    EXPECT_LE(int(pairs.guns.size()), want.max_guns);
    EXPECT_GE(lowest - highest, want.min_relief);
    if (want.max_steepness >= 0) {
        EXPECT_LE(steepest, want.max_steepness);
    }
    EXPECT_GE(steepest, want.min_steepness);
    EXPECT_GE(pool, want.min_pool);
    // Still below the point where the editor calls the pool full, so it can be edited.
    EXPECT_LT(tables_.FIRST_LANDSCAPE_TABLE(last()), common::POOL_FULL_OFFSET);
}

INSTANTIATE_TEST_SUITE_P(Slots, DefaultLandscape, testing::Range(0, SLOTS), slot_name);

}  // namespace
}  // namespace play
