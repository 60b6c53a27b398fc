/*
 * Pins down the byte layout of the 51,040-byte landscape block and how its accessors behave at the
 * edges. The layout tests put values in through the named setters and look for them in the raw
 * bytes() or pool() view, so a setter and getter that agree on a wrong offset still fail. A column
 * is reached in two steps: its entry in FIRST_LANDSCAPE_TABLE gives a pool offset, and the record
 * there holds the top, the row count and the rows. The bounds tests then use indexes and offsets
 * that lie outside those tables.
 */
#include "common/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sample_landscape.h"

using common::Landscape;

namespace {

std::unique_ptr<Landscape> blank() {
    return std::make_unique<Landscape>();
}

// Joins two bytes low byte first, whatever the host's own byte order; at + 1 must still lie inside
// the block.
uint16_t word_at(const Landscape& tables, size_t at) {
    return uint16_t(tables.bytes()[at] | (tables.bytes()[at + 1] << 8));
}

}  // namespace

TEST(LandscapeLayout, EveryFieldLandsAtItsFileOffsetLittleEndian) {
    auto tables = blank();
    // Each table gets a different value in its first and last element, so a wrong start or a wrong
    // length shows up. The last gun entry, for example, belongs at 2320 + 2239 = 4559, right
    // before the word table at 4560.
    tables->set_max_off(0x1234);
    tables->set_last_y_byte(0, 0x11);
    tables->set_last_y_byte(2239, 0x12);
    tables->set_gun_table(0, 1);
    tables->set_gun_table(2239, 2);
    tables->set_first_landscape_table(0, 0xA1B2);
    tables->set_first_landscape_table(2239, 0xC3D4);
    tables->set_main_landscape_table(0, 0x55);
    tables->set_main_landscape_table(41999, 0x66);
    tables->set_description_char(0, 'A');
    tables->set_description_char(75, 'Z');

    const auto bytes = tables->bytes();
    ASSERT_EQ(bytes.size(), 51040u);
    EXPECT_EQ(bytes[2], 'A');
    EXPECT_EQ(bytes[77], 'Z');
    EXPECT_EQ(bytes[78], 0x34);  // MAX_OFF low byte first
    EXPECT_EQ(bytes[79], 0x12);
    EXPECT_EQ(bytes[80], 0x11);    // LAST_Y_BYTE[0]
    EXPECT_EQ(bytes[2319], 0x12);  // LAST_Y_BYTE[2239]
    EXPECT_EQ(bytes[2320], 1);     // GUN_TABLE[0]
    EXPECT_EQ(bytes[4559], 2);     // GUN_TABLE[2239]
    EXPECT_EQ(word_at(*tables, 4560), 0xA1B2);
    EXPECT_EQ(bytes[4560], 0xB2);
    EXPECT_EQ(word_at(*tables, 4560 + 2 * 2239), 0xC3D4);
    EXPECT_EQ(bytes[9040], 0x55);
    EXPECT_EQ(bytes[51039], 0x66);
}

TEST(LandscapeLayout, ColumnRecordIsTopThenRowCountThenRows) {
    auto tables = blank();
    tables->set_first_landscape_table(7, 100);
    tables->set_record_top(100, 16000);
    // The count has to be in place before the rows, because set_row drops a write at or past the
    // column's row count. Rows start 4 bytes into the record, so row 2 lands at 100 + 4 + 2 = 106.
    tables->set_record_row_count(100, 3);
    tables->set_row(7, 0, 0x80);
    tables->set_row(7, 2, 0x01);
    const auto pool = tables->pool();
    EXPECT_EQ(pool[100], 0x80);  // 16,000 = 0x3E80
    EXPECT_EQ(pool[101], 0x3E);
    EXPECT_EQ(pool[102], 3);
    EXPECT_EQ(pool[103], 0);
    EXPECT_EQ(pool[104], 0x80);
    EXPECT_EQ(pool[106], 0x01);
    EXPECT_EQ(tables->top(7), 16000);
    EXPECT_EQ(tables->row_count(7), 3);
    EXPECT_EQ(tables->rows(7).size(), 3u);
    EXPECT_EQ(tables->row(7, 2), 0x01);
}

TEST(LandscapeLayout, NewLandscapeIsABlankDescriptionAndOnePixelAt16000) {
    auto tables = blank();
    // Filling with a non-zero pattern first proves that START_NEW_LANDSCAPE clears the whole block
    // and does not rely on zeroed memory.
    std::fill(tables->bytes().begin(), tables->bytes().end(), uint8_t(0xAA));
    tables->START_NEW_LANDSCAPE();

    std::vector<uint8_t> expected(51040, 0);
    expected[0] = 76;
    std::fill(expected.begin() + 2, expected.begin() + 78, uint8_t(' '));
    expected[9040] = 0x80;  // top 16,000
    expected[9041] = 0x3E;
    expected[9042] = 1;  // one row
    expected[9044] = 0x80;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), tables->bytes().begin()));
    EXPECT_EQ(tables->last_column(), 80);
}

TEST(LandscapeDerived, LastColumnWordOffsetAndEntryRow) {
    struct Case {
        uint16_t max_off;
        int last;
        uint16_t word;
    };
    // The last column is 80 + MAX_OFF / 8: 17272 / 8 = 2159, which gives 2239, the highest column
    // the tables hold.
    for (const Case c :
         {Case{0, 80, 160}, Case{8, 81, 162}, Case{17264, 2238, 4476}, Case{17272, 2239, 4478}}) {
        auto tables = blank();
        tables->set_max_off(c.max_off);
        EXPECT_EQ(tables->last_column(), c.last) << c.max_off;
        EXPECT_EQ(tables->MAX_WORD_OFFSET(), c.word) << c.max_off;
        EXPECT_EQ(tables->MAX_WORD_OFFSET(), 2 * tables->last_column());
    }

    auto tables = test_support::LandscapeBuilder().draw(5).draw(-3).close();
    // Column 1 is entered 5 rows below column 0's top, column 2 from row 0 of column 1,
    // which grew 3 rows up.
    EXPECT_EQ(tables->entry_row(1), 16005);
    EXPECT_EQ(tables->top(1), 16002);
    EXPECT_EQ(tables->entry_row(2), 16002);
}

// A damaged table must never send an access outside the block: reads give 0, writes
// are dropped, and a column's rows stop at the end of the pool.
TEST(LandscapeBounds, AccessesOutsideTheTablesReadZeroAndWriteNothing) {
    auto tables = sample::varied();
    const std::vector<uint8_t> before(tables->bytes().begin(), tables->bytes().end());

    // An unchecked index can stay inside the block and hit a neighbour: gun entry -1 would be byte
    // 2319, the last LAST_Y_BYTE. That is why the whole block is compared at the end.
    for (const int column : {-1, 2240, 100000, -100000}) {
        EXPECT_EQ(tables->LAST_Y_BYTE(column), 0);
        EXPECT_EQ(tables->GUN_TABLE(column), 0);
        EXPECT_EQ(tables->FIRST_LANDSCAPE_TABLE(column), 0);
        EXPECT_TRUE(tables->rows(column).empty());
        EXPECT_EQ(tables->row(column, 0), 0);
        tables->set_last_y_byte(column, 9);
        tables->set_gun_table(column, 9);
        tables->set_first_landscape_table(column, 9);
        tables->set_top(column, 9);
        tables->set_row_count(column, 9);
        tables->set_row(column, 0, 9);
    }
    for (const int offset : {-1, -4, 42000, 41999, 70000}) {
        EXPECT_EQ(tables->pool_word(offset), 0) << offset;
        EXPECT_TRUE(tables->record_rows(offset).empty()) << offset;
        tables->set_pool_word(offset, 0x0909);
        // 41999 is out of range for a word, which needs two bytes, but is a valid byte offset, so
        // the byte write uses -7 in its place.
        tables->set_main_landscape_table(offset == 41999 ? -7 : offset, 9);
    }
    for (const int i : {-1, 76}) tables->set_description_char(i, 9);
    tables->set_row(5, tables->row_count(5), 9);  // one past the column's last row
    EXPECT_TRUE(std::equal(before.begin(), before.end(), tables->bytes().begin()));
}

TEST(LandscapeBounds, RowsOfARecordNearTheEndOfThePoolStopAtThePool) {
    auto tables = blank();
    struct Case {
        uint16_t offset;
        uint16_t count;
        size_t rows;
    };
    // Rows are limited to what follows the 4-byte header: at 41990 they start at 41994, leaving 6
    // of the 255 claimed. At 41996 the header fits but no row does.
    for (const Case c : {Case{41990, 255, 6}, Case{41996, 1, 0}, Case{41997, 5, 0},
                         Case{0xFFFF, 5, 0}, Case{41000, 0xFFFF, 996}}) {
        tables->set_first_landscape_table(3, c.offset);
        tables->set_record_row_count(c.offset, c.count);
        const auto rows = tables->rows(3);
        EXPECT_EQ(rows.size(), c.rows) << c.offset;
        if (!rows.empty()) {
            EXPECT_EQ(&rows.back(), &tables->bytes().back()) << c.offset;
        }
    }
}
