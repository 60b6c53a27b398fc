/*
 * Exercises common::check_landscape from both sides: sound landscapes must pass, and damaged ones
 * must be refused under the expected rule and, where checked, the expected column. Landscapes come
 * from the builder or the varied sample, are damaged through their setters, and are then flattened
 * by file_of into the bytes the checker takes. A check reports one rule and one column, so the
 * expected values also pin which rule wins when a single change breaks several.
 */
#include "common/validate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/landscape.h"
#include "sample_landscape.h"

using common::Landscape;
using common::LandscapeRule;

namespace {

// Copies the bytes into a vector of its own, so the result outlives a temporary landscape and can
// be lengthened or cut without touching the tables.
std::vector<uint8_t> file_of(const Landscape& tables) {
    return {tables.bytes().begin(), tables.bytes().end()};
}

// The varied sample: gun at columns 5-6, silo at 9-10.
constexpr int GUN_AT = 5;
// Both constants follow the order of calls in varied(): five draws fill columns 0 to 4, the gun
// takes 5 and 6, two draws fill 7 and 8, then the silo starts. Changing those calls moves them.
constexpr int SILO_AT = 9;

}  // namespace

TEST(Validate, SoundLandscapesPass) {
    EXPECT_TRUE(common::check_landscape(file_of(*sample::varied())).sound());
    EXPECT_TRUE(
        common::check_landscape(file_of(*test_support::LandscapeBuilder().close())).sound());
    EXPECT_TRUE(
        common::check_landscape(file_of(*test_support::LandscapeBuilder().gun().close())).sound());
    EXPECT_TRUE(
        common::check_landscape(file_of(*test_support::LandscapeBuilder().close(2239))).sound());
    // Bytes after the tables are never read.
    auto longer = file_of(*sample::varied());
    longer.resize(60000, 0xEE);
    EXPECT_TRUE(common::check_landscape(longer).sound());
    // Free pool bytes are ignored: a placement may leave old bytes behind.
    auto tables = sample::varied();
    tables->set_main_landscape_table(41000, 0x77);
    EXPECT_TRUE(common::check_landscape(file_of(*tables)).sound());
}

TEST(Validate, ANewLandscapeIsNotYetASavedOne) {
    auto tables = std::make_unique<Landscape>();
    tables->START_NEW_LANDSCAPE();
    EXPECT_EQ(common::check_landscape(file_of(*tables)).rule, LandscapeRule::TooNarrow);
}

TEST(Validate, NamesTheRuleAndTheColumnThatBreaks) {
    struct Case {
        const char* name;
        std::function<void(Landscape&)> damage;
        LandscapeRule rule;
        // -1 stands for a rule about the landscape as a whole, with no column to name.
        int column;
    };
    // The widths 0, 17280 and 0xFFF8 are all multiples of 8, so they get past the whole-column
    // rule and fail on width alone. A broken pair is named by its first column even when the
    // second was changed. The column named can also differ from the one damaged: the entry row set
    // in column 60 is reported at 61. Moving column 40's record to 41998 counts as not
    // consecutive, so the pool's limit needs its own test below.
    const std::vector<Case> cases = {
        {"description count", [](Landscape& t) { t.DESCRIPTION()[0] = 77; },
         LandscapeRule::DescriptionLength, -1},
        {"MAX_OFF not whole columns", [](Landscape& t) { t.set_max_off(t.MAX_OFF() + 4); },
         LandscapeRule::MaxOffNotMultipleOf8, -1},
        {"L below 81", [](Landscape& t) { t.set_max_off(0); }, LandscapeRule::TooNarrow, -1},
        {"L past 2,239", [](Landscape& t) { t.set_max_off(17280); }, LandscapeRule::TooWide, -1},
        {"L far past 2,239", [](Landscape& t) { t.set_max_off(0xFFF8); }, LandscapeRule::TooWide,
         -1},
        {"first record moved", [](Landscape& t) { t.set_first_landscape_table(0, 4); },
         LandscapeRule::FirstRecordNotAtZero, 0},
        {"row count 0", [](Landscape& t) { t.set_row_count(30, 0); },
         LandscapeRule::RowCountOutOfRange, 30},
        {"row count 256", [](Landscape& t) { t.set_row_count(30, 256); },
         LandscapeRule::RowCountOutOfRange, 30},
        {"record past the pool", [](Landscape& t) { t.set_first_landscape_table(40, 41998); },
         LandscapeRule::RecordsNotConsecutive, 40},
        {"record out of order",
         [](Landscape& t) { t.set_first_landscape_table(40, t.FIRST_LANDSCAPE_TABLE(40) + 1); },
         LandscapeRule::RecordsNotConsecutive, 40},
        {"GUN_TABLE 3", [](Landscape& t) { t.set_gun_table(50, 3); },
         LandscapeRule::BadGunTableValue, 50},
        {"lone gun column", [](Landscape& t) { t.set_gun_table(50, 1); }, LandscapeRule::BrokenPair,
         50},
        {"gun and silo halves", [](Landscape& t) { t.set_gun_table(GUN_AT + 1, 2); },
         LandscapeRule::BrokenPair, GUN_AT},
        {"pair at the closing column",
         [](Landscape& t) {
             // The two halves match, but the second is the closing column, 120, so the pair is
             // refused at 119.
             t.set_gun_table(t.last_column() - 1, 1);
             t.set_gun_table(t.last_column(), 1);
         },
         LandscapeRule::BrokenPair, 119},
        {"pairs side by side", [](Landscape& t) { t.set_gun_table(GUN_AT + 2, 1); },
         LandscapeRule::AdjacentPairs, GUN_AT + 2},
        {"gun halves told apart by their first rows",
         [](Landscape& t) { t.set_row(GUN_AT, 0, 0xF0); }, LandscapeRule::BadPairRecord, GUN_AT},
        {"silo row count", [](Landscape& t) { t.set_last_y_byte(SILO_AT + 1, 3); },
         LandscapeRule::BadPairRecord, SILO_AT + 1},
        {"gun lifted off the ground",
         [](Landscape& t) {
             // Both halves move up by one row, so they still agree with each other and only their
             // height against the ground is wrong.
             t.set_top(GUN_AT, t.top(GUN_AT) - 1);
             t.set_top(GUN_AT + 1, t.top(GUN_AT + 1) - 1);
         },
         LandscapeRule::BadPairRecord, GUN_AT},
        {"top above the world", [](Landscape& t) { t.set_top(0, 478); },
         LandscapeRule::TopOutOfRange, 0},
        {"top below the world", [](Landscape& t) { t.set_top(0, 32253); },
         LandscapeRule::TopOutOfRange, 0},
        {"top with the sign bit", [](Landscape& t) { t.set_top(0, 0x8000); },
         LandscapeRule::TopOutOfRange, 0},
        {"entry row below the rows", [](Landscape& t) { t.set_last_y_byte(60, 3); },
         LandscapeRule::EntryRowOutsideRecord, 61},
        {"outline broken", [](Landscape& t) { t.set_row(61, 0, 0x40); },
         LandscapeRule::EntryPixelNotSet, 61},
    };
    for (const Case& c : cases) {
        // A new sample for each case keeps one case's damage out of the next.
        auto tables = sample::varied();
        c.damage(*tables);
        const auto check = common::check_landscape(file_of(*tables));
        EXPECT_EQ(check.rule, c.rule) << c.name << ": " << check.describe();
        EXPECT_EQ(check.column, c.column) << c.name << ": " << check.describe();
    }
}

TEST(Validate, ARecordReachingPastThePoolIsNamed) {
    // 164 columns of 251 rows fill the pool to 41,820 bytes; the closing column's record
    // then has room for 176 rows and no more.
    test_support::LandscapeBuilder builder;
    // Alternating +250 and -250 brings the ground back after every two columns, so the tops stay
    // in range while the records grow large.
    for (int i = 0; i < 164; ++i) builder.draw(i % 2 ? -250 : 250);
    auto tables = builder.close(164);
    ASSERT_TRUE(common::check_landscape(file_of(*tables)).sound());
    ASSERT_EQ(tables->FIRST_LANDSCAPE_TABLE(164), 41820);
    // The offset 41820 is 164 records of 255 bytes, four more than their 251 rows. With the same
    // four, the closing record ends at 41820 + 4 + 176 = 42000, and a 177th row would end at
    // 42001.
    tables->set_row_count(164, 176);
    EXPECT_TRUE(common::check_landscape(file_of(*tables)).sound());
    tables->set_row_count(164, 177);
    const auto check = common::check_landscape(file_of(*tables));
    EXPECT_EQ(check.rule, LandscapeRule::RecordOutsidePool);
    EXPECT_EQ(check.column, 164);
    EXPECT_EQ(check.describe(), "record outside the pool in column 164");
}

TEST(Validate, ShortFilesAreRefusedWhateverTheirLength) {
    const auto full = file_of(*sample::varied());
    for (const size_t size : {size_t(0), size_t(1), size_t(77), size_t(78), size_t(51039)}) {
        // Each part is a prefix of a sound file, so its length is the only thing wrong with it;
        // size 0 gives an empty vector.
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(size));
        EXPECT_EQ(common::check_landscape(part).rule, LandscapeRule::Short) << size;
    }
}
