// Guns and silos laid into the tables, taken out again, and the quit's completion.
#include <algorithm>
#include <span>

#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::Editor;

std::vector<uint8_t> rows_of(const common::Landscape& tables, int column) {
    const auto rows = tables.rows(column);
    return {rows.begin(), rows.end()};
}

// A gun stands on its entry row, its dome above it; a silo sinks below it. Either takes
// two columns, and the cursor goes on in a fresh column behind them at ground level.
struct Placed {
    const char* what;
    void (Editor::*place)();
    int column;  // where the cursor's column is when it is placed
    std::span<const uint8_t> shape;
    uint16_t rows;
    uint16_t top;
    uint8_t marker;
    uint8_t last_y;
    uint16_t record;  // the cursor column's record before the placement
};
const Placed PLACED[] = {
    {"a gun on a new landscape", &Editor::ADD_GUN, 0, common::GUN, 19, 15982, 1, 18, 0},
    {"a silo", &Editor::ADD_MISSILE, 1, common::MISSILE, 37, 16000, 2, 0, 5},
};

TEST_F(EditorTest, AGunOrASiloTakesTwoColumnsAndTheCursorGoesOnBehindIt) {
    for (const Placed& c : PLACED) {
        SCOPED_TRACE(c.what);
        reset();
        if (c.column > 0) open_column(c.column);
        const int clicks_before = clicks();
        (editor.get()->*c.place)();
        const int left = c.column;
        const int next = c.column + 2;
        const auto record = static_cast<uint16_t>(4 + c.rows);
        for (const int column : {left, left + 1}) {
            EXPECT_EQ(tables().top(column), c.top) << column;
            EXPECT_EQ(tables().row_count(column), c.rows) << column;
            EXPECT_EQ(tables().GUN_TABLE(column), c.marker) << column;
            EXPECT_EQ(tables().LAST_Y_BYTE(column), c.last_y) << column;
        }
        EXPECT_EQ(rows_of(tables(), left),
                  std::vector<uint8_t>(c.shape.begin(), c.shape.begin() + c.rows));
        EXPECT_EQ(rows_of(tables(), left + 1),
                  std::vector<uint8_t>(c.shape.begin() + c.rows, c.shape.end()));
        EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(left + 1), c.record + record);
        EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(next), c.record + 2 * record);
        EXPECT_EQ(tables().top(next), 16000);
        EXPECT_EQ(tables().row_count(next), 1);
        EXPECT_EQ(tables().row(next, 0), 0x80);
        EXPECT_EQ(tables().GUN_TABLE(next), 0);
        EXPECT_EQ(editor->cursor.X_BYTE, next);
        EXPECT_EQ(editor->cursor.MAIN_OFFSET, c.record + 2 * record);
        EXPECT_EQ(clicks(), clicks_before) << "a placement makes no click";

        // A gun right next to it is refused with the bell, and nothing changes.
        const std::vector<uint8_t> before(tables().bytes().begin(), tables().bytes().end());
        editor->ADD_GUN();
        EXPECT_EQ(bells(), 1);
        EXPECT_EQ(editor->cursor.X_BYTE, next);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), tables().bytes().begin()));
    }
}

TEST_F(EditorTest, APlacementStandsOnTheEntryRowAndDropsWhatWasDrawnInTheColumn) {
    open_column(1);
    repeat(&Editor::MOVE_DOWN, 60);
    repeat(&Editor::MOVE_RIGHT, 5);
    editor->ADD_GUN();
    EXPECT_EQ(tables().top(1), 16000 - 18);
    EXPECT_EQ(tables().top(3), 16000);
    EXPECT_EQ(tables().row_count(3), 1);
    // The old record's rows are gone: the pool after the cursor's column is blank, and a
    // Down grows the column over blank rows.
    EXPECT_TRUE(pool_zero_from(cursor_end()));
    repeat(&Editor::MOVE_DOWN, 60);
    for (int r = 0; r <= 60; ++r) EXPECT_EQ(tables().row(3, r), 0x80) << r;
}

TEST_F(EditorTest, OneBackspaceTakesAWholeGunOrSilo) {
    for (const auto place : {&Editor::ADD_GUN, &Editor::ADD_MISSILE}) {
        open_column(1);
        (editor.get()->*place)();
        editor->MOVE_DOWN();
        editor->act_on_key(8);
        EXPECT_EQ(editor->cursor.X_BYTE, 1);
        EXPECT_EQ(editor->cursor.MAIN_OFFSET, 5);
        EXPECT_EQ(editor->cursor.Y_BYTE, 0);
        EXPECT_EQ(editor->cursor.GUN_FLAG, 1);
        EXPECT_EQ(tables().GUN_TABLE(1), 0);
        EXPECT_EQ(tables().GUN_TABLE(2), 0);
        EXPECT_EQ(tables().top(1), 16000);
        EXPECT_EQ(tables().row_count(1), 1);
        EXPECT_EQ(tables().row(1, 0), 0x80);
        EXPECT_TRUE(pool_zero_from(cursor_end()));
    }
}

TEST_F(EditorTest, APlacementMustLeaveRoomForTheCursorsColumn) {
    editor->cursor.X_BYTE = 2237;
    editor->ADD_MISSILE();
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(editor->cursor.X_BYTE, 2237);
    EXPECT_EQ(tables().GUN_TABLE(2237), 0);

    editor->cursor.X_BYTE = 2236;
    editor->ADD_MISSILE();
    EXPECT_EQ(editor->cursor.X_BYTE, 2238);
    EXPECT_EQ(tables().GUN_TABLE(2237), 2);
    EXPECT_EQ(tables().GUN_TABLE(2238), 0);
}

TEST_F(EditorTest, TheQuitIsRefusedBelowColumn80) {
    open_column(79);
    repeat(&Editor::MOVE_RIGHT, 3);
    EXPECT_FALSE(editor->complete_landscape());
    EXPECT_EQ(editor->cursor.X_BYTE, 79);
    EXPECT_EQ(editor->cursor.BIT, 3);
    EXPECT_EQ(editor->EXIT(), editor::Next::Edit);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(tables().MAX_OFF(), 0);
}

TEST_F(EditorTest, TheQuitDrawsTheRowToItsEndAndOpensTheClosingColumn) {
    open_column(80);
    editor->MOVE_UP();
    ASSERT_TRUE(editor->complete_landscape());
    EXPECT_EQ(editor->cursor.X_BYTE, 81);
    EXPECT_EQ(editor->cursor.BIT, 0);
    EXPECT_EQ(tables().MAX_OFF(), 8);
    EXPECT_EQ(tables().last_column(), 81);
    EXPECT_EQ(tables().row(80, 0), 0xFF);
    EXPECT_EQ(tables().top(81), 15999);
    EXPECT_TRUE(common::check_landscape(editor->landscape_bytes()).sound())
        << common::check_landscape(editor->landscape_bytes()).describe();
}

TEST_F(EditorTest, AtTheColumnLimitTheQuitClosesOnTheCursorsColumn) {
    editor->cursor.X_BYTE = 2238;
    editor->cursor.BIT = 2;
    ASSERT_TRUE(editor->complete_landscape());
    EXPECT_EQ(editor->cursor.X_BYTE, 2238);
    EXPECT_EQ(editor->cursor.BIT, 7);
    EXPECT_EQ(tables().MAX_OFF(), (2238 - 80) * 8);
    EXPECT_EQ(tables().row(0, 0),
              0x9F);  // pixels 3 to 7; column 2,238 shares column 0's record here
    EXPECT_EQ(bells(), 1);
}

}  // namespace
}  // namespace editor_test
