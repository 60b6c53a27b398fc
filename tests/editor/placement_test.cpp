// Guns and silos laid into the tables, taken out again, and the quit's completion.
#include <algorithm>

#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::Editor;

std::vector<uint8_t> rows_of(const common::Landscape& tables, int column) {
    const auto rows = tables.rows(column);
    return {rows.begin(), rows.end()};
}

TEST_F(EditorTest, AGunOnANewLandscapeStandsOnItsFirstRow) {
    editor->ADD_GUN();
    for (const int column : {0, 1}) {
        EXPECT_EQ(tables().top(column), 15982) << column;
        EXPECT_EQ(tables().row_count(column), 19) << column;
        EXPECT_EQ(tables().GUN_TABLE(column), 1) << column;
        EXPECT_EQ(tables().LAST_Y_BYTE(column), 18) << column;
    }
    EXPECT_EQ(rows_of(tables(), 0),
              std::vector<uint8_t>(common::GUN.begin(), common::GUN.begin() + 19));
    EXPECT_EQ(rows_of(tables(), 1),
              std::vector<uint8_t>(common::GUN.begin() + 19, common::GUN.end()));
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(1), 23);
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(2), 46);
    EXPECT_EQ(tables().top(2), 16000);
    EXPECT_EQ(tables().row_count(2), 1);
    EXPECT_EQ(tables().row(2, 0), 0x80);
    EXPECT_EQ(editor->X_BYTE, 2);
    EXPECT_EQ(editor->MAIN_OFFSET, 46);
    EXPECT_EQ(clicks(), 0);

    const std::vector<uint8_t> before(tables().bytes().begin(), tables().bytes().end());
    editor->ADD_GUN();
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(editor->X_BYTE, 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), tables().bytes().begin()));
}

TEST_F(EditorTest, ASiloSinksBelowTheEntryRow) {
    open_column(1);
    editor->ADD_MISSILE();
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(2), 5 + 41);
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(3), 5 + 82);
    for (const int column : {1, 2}) {
        EXPECT_EQ(tables().top(column), 16000) << column;
        EXPECT_EQ(tables().row_count(column), 37) << column;
        EXPECT_EQ(tables().GUN_TABLE(column), 2) << column;
        EXPECT_EQ(tables().LAST_Y_BYTE(column), 0) << column;
    }
    EXPECT_EQ(rows_of(tables(), 1),
              std::vector<uint8_t>(common::MISSILE.begin(), common::MISSILE.begin() + 37));
    EXPECT_EQ(rows_of(tables(), 2),
              std::vector<uint8_t>(common::MISSILE.begin() + 37, common::MISSILE.end()));
    EXPECT_EQ(tables().top(3), 16000);
    EXPECT_EQ(editor->X_BYTE, 3);
    EXPECT_EQ(editor->MAIN_OFFSET, 87);
    EXPECT_EQ(tables().GUN_TABLE(3), 0);

    editor->ADD_GUN();  // right next to the silo
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(editor->X_BYTE, 3);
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
        EXPECT_EQ(editor->X_BYTE, 1);
        EXPECT_EQ(editor->MAIN_OFFSET, 5);
        EXPECT_EQ(editor->Y_BYTE, 0);
        EXPECT_EQ(editor->GUN_FLAG, 1);
        EXPECT_EQ(tables().GUN_TABLE(1), 0);
        EXPECT_EQ(tables().GUN_TABLE(2), 0);
        EXPECT_EQ(tables().top(1), 16000);
        EXPECT_EQ(tables().row_count(1), 1);
        EXPECT_EQ(tables().row(1, 0), 0x80);
        EXPECT_TRUE(pool_zero_from(cursor_end()));
    }
}

TEST_F(EditorTest, APlacementMustLeaveRoomForTheCursorsColumn) {
    editor->X_BYTE = 2237;
    editor->ADD_MISSILE();
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(editor->X_BYTE, 2237);
    EXPECT_EQ(tables().GUN_TABLE(2237), 0);

    editor->X_BYTE = 2236;
    editor->ADD_MISSILE();
    EXPECT_EQ(editor->X_BYTE, 2238);
    EXPECT_EQ(tables().GUN_TABLE(2237), 2);
    EXPECT_EQ(tables().GUN_TABLE(2238), 0);
}

TEST_F(EditorTest, TheQuitIsRefusedBelowColumn80) {
    open_column(79);
    repeat(&Editor::MOVE_RIGHT, 3);
    EXPECT_FALSE(editor->complete_landscape());
    EXPECT_EQ(editor->X_BYTE, 79);
    EXPECT_EQ(editor->BIT, 3);
    EXPECT_EQ(editor->EXIT(), editor::Next::Edit);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(tables().MAX_OFF(), 0);
}

TEST_F(EditorTest, TheQuitDrawsTheRowToItsEndAndOpensTheClosingColumn) {
    open_column(80);
    editor->MOVE_UP();
    ASSERT_TRUE(editor->complete_landscape());
    EXPECT_EQ(editor->X_BYTE, 81);
    EXPECT_EQ(editor->BIT, 0);
    EXPECT_EQ(tables().MAX_OFF(), 8);
    EXPECT_EQ(tables().last_column(), 81);
    EXPECT_EQ(tables().row(80, 0), 0xFF);
    EXPECT_EQ(tables().top(81), 15999);
    EXPECT_TRUE(common::check_landscape(editor->landscape_bytes()).sound())
        << common::check_landscape(editor->landscape_bytes()).describe();
}

TEST_F(EditorTest, AtTheColumnLimitTheQuitClosesOnTheCursorsColumn) {
    editor->X_BYTE = 2238;
    editor->BIT = 2;
    ASSERT_TRUE(editor->complete_landscape());
    EXPECT_EQ(editor->X_BYTE, 2238);
    EXPECT_EQ(editor->BIT, 7);
    EXPECT_EQ(tables().MAX_OFF(), (2238 - 80) * 8);
    EXPECT_EQ(tables().row(0, 0),
              0x9F);  // pixels 3 to 7; column 2,238 shares column 0's record here
    EXPECT_EQ(bells(), 1);
}

}  // namespace
}  // namespace editor_test
