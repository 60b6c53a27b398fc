// The cursor's moves, the erase and the limits, on a fresh editor.
#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::Editor;

// The view centres the cursor's row: 16,000 - 240 = 15,760. One set pixel, 0x80, is the leftmost
// of its row byte.
TEST_F(EditorTest, NewLandscapePutsTheCursorMidScreen) {
    EXPECT_EQ(editor->cursor.X_BYTE, 0);
    EXPECT_EQ(editor->cursor.MAIN_OFFSET, 0);
    EXPECT_EQ(editor->view.X_OFFSET, 0);
    EXPECT_EQ(editor->view.Y_OFFSET, 15760);
    EXPECT_EQ(tables().top(0), 16000);
    EXPECT_EQ(tables().row_count(0), 1);
    EXPECT_EQ(tables().row(0, 0), 0x80);
}

// Each move sets the next lower bit, so BIT 0 to 7 turns 0x80 into 0xFF without leaving the byte.
TEST_F(EditorTest, SevenRightsFillTheRowAndTheEighthOpensAColumnWithAClick) {
    repeat(&Editor::MOVE_RIGHT, 7);
    EXPECT_EQ(tables().row(0, 0), 0xFF);
    EXPECT_EQ(editor->cursor.BIT, 7);
    EXPECT_EQ(clicks(), 0);

    // A record takes four bytes and one more for each row, so the one-row record of column 0 puts
    // the next one at offset 5.
    editor->MOVE_RIGHT();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(editor->cursor.X_BYTE, 1);
    EXPECT_EQ(editor->cursor.BIT, 0);
    EXPECT_EQ(editor->cursor.MAIN_OFFSET, 5);
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(1), 5);
    EXPECT_EQ(tables().LAST_Y_BYTE(0), 0);
    EXPECT_EQ(tables().top(1), 16000);
    EXPECT_EQ(tables().row_count(1), 1);
    EXPECT_EQ(tables().row(1, 0), 0x80);
    EXPECT_TRUE(pool_zero_from(cursor_end()));
}

// The cursor's depth in the column it leaves, LAST_Y_BYTE, sets where the next column begins:
// 16,000 + 5 = 16,005.
TEST_F(EditorTest, DownGrowsTheColumnAndTheNextColumnStartsOnTheCursorRow) {
    open_column(1);
    repeat(&Editor::MOVE_DOWN, 5);
    EXPECT_EQ(tables().row_count(1), 6);
    EXPECT_EQ(editor->cursor.Y_BYTE, 5);
    editor->MOVE_RIGHT();
    EXPECT_EQ(tables().row(1, 5), 0xC0);
    for (int r = 1; r < 5; ++r) EXPECT_EQ(tables().row(1, r), 0x80) << r;

    // BIT is already 1 here, so six moves reach BIT 7 and the seventh opens column 2.
    repeat(&Editor::MOVE_RIGHT, 7);
    EXPECT_EQ(editor->cursor.X_BYTE, 2);
    EXPECT_EQ(tables().LAST_Y_BYTE(1), 5);
    EXPECT_EQ(tables().FIRST_LANDSCAPE_TABLE(2), 5 + 4 + 6);
    EXPECT_EQ(tables().top(2), 16005);
    EXPECT_EQ(editor->view.Y_OFFSET, 16005 - 240);
}

// A row added on top pushes the existing rows one index down. The new row 0 holds only pixel 1
// (0x40), while the old rows, now 1 to 3, hold pixels 0 and 1 (0xC0).
TEST_F(EditorTest, UpGrowsTheColumnUpwardsAndKeepsItsRows) {
    open_column(1);
    repeat(&Editor::MOVE_DOWN, 2);  // rows 0x80 0x80 0x80, cursor on row 2
    editor->MOVE_RIGHT();           // row 2 = 0xC0
    repeat(&Editor::MOVE_UP, 3);    // back to row 0, then one row more
    EXPECT_EQ(tables().top(1), 15999);
    EXPECT_EQ(tables().row_count(1), 4);
    EXPECT_EQ(editor->cursor.Y_BYTE, 0);
    EXPECT_EQ(tables().row(1, 0), 0x40);
    EXPECT_EQ(tables().row(1, 1), 0xC0);
    EXPECT_EQ(tables().row(1, 3), 0xC0);
    // The entry row has not moved.
    EXPECT_EQ(tables().entry_row(1), 16000);
}

// Setting the record's top directly puts the column at a limit without thousands of moves.
TEST_F(EditorTest, TheWorldsTopAndBottomStopTheCursorSilently) {
    tables().set_record_top(0, 480);
    editor->MOVE_UP();
    EXPECT_EQ(tables().top(0), 479);
    EXPECT_EQ(tables().row_count(0), 2);
    editor->MOVE_UP();
    // The Down only steps onto the existing second row. The Up after it is refused although the
    // cursor is not on the top row, because the limit goes by the column's top, and so Y_BYTE
    // stays 1.
    editor->MOVE_DOWN();
    editor->MOVE_UP();  // anywhere in the column
    EXPECT_EQ(tables().top(0), 479);
    EXPECT_EQ(editor->cursor.Y_BYTE, 1);

    tables().set_record_top(0, 32000);
    editor->MOVE_DOWN();
    EXPECT_EQ(editor->cursor.Y_BYTE, 1);
    EXPECT_EQ(tables().row_count(0), 2);
    EXPECT_EQ(bells(), 0);
}

// The first row is there from the start, so 253 moves make 254 rows. The refused move rings the
// bell and leaves both the cursor and the count alone.
TEST_F(EditorTest, AColumnGrowsDownTo254RowsAndUpTo255) {
    repeat(&Editor::MOVE_DOWN, 253);
    EXPECT_EQ(tables().row_count(0), 254);
    EXPECT_EQ(bells(), 0);
    editor->MOVE_DOWN();
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(tables().row_count(0), 254);
    EXPECT_EQ(editor->cursor.Y_BYTE, 253);

    // From row 253, 253 moves climb over existing rows without a bell, and the 254th adds the one
    // row that only upward growth may still add.
    repeat(&Editor::MOVE_UP, 254);  // to row 0, then one row higher
    EXPECT_EQ(tables().row_count(0), 255);
    EXPECT_EQ(bells(), 1);
    editor->MOVE_UP();
    EXPECT_EQ(bells(), 2);
    EXPECT_EQ(tables().row_count(0), 255);
    EXPECT_EQ(editor->cursor.Y_BYTE, 0);
    EXPECT_EQ(tables().top(0), 15999);
}

// BIT 7 matters: only a move out of the byte needs a new column, and after 2238 there is none to
// open.
TEST_F(EditorTest, TheLastColumnCannotBeLeft) {
    editor->cursor.X_BYTE = 2238;
    editor->cursor.BIT = 7;
    editor->MOVE_RIGHT();
    EXPECT_EQ(editor->cursor.X_BYTE, 2238);
    EXPECT_EQ(editor->cursor.BIT, 7);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(clicks(), 0);
}

// The vertical move comes before the right one. In the other order the new top row would hold
// pixel 2 alone, 0x20 and not 0x60.
TEST_F(EditorTest, DiagonalKeysMoveRightEvenWhenTheVerticalMoveIsRefused) {
    tables().set_record_top(0, 32000);
    editor->act_on_key(0x51);  // PageDown
    EXPECT_EQ(editor->cursor.BIT, 1);
    EXPECT_EQ(editor->cursor.Y_BYTE, 0);
    tables().set_record_top(0, 16000);
    editor->act_on_key(0x49);  // PageUp
    EXPECT_EQ(editor->cursor.BIT, 2);
    EXPECT_EQ(tables().top(0), 15999);
    EXPECT_EQ(tables().row(0, 0), 0x60);  // pixel 1 from the Up, pixel 2 from the Right
}

TEST_F(EditorTest, BackspaceInColumnZeroDoesNothing) {
    repeat(&Editor::MOVE_DOWN, 3);
    // The span looks into the live table, so the bytes must be copied before the key for the
    // comparison to mean anything.
    const auto before = tables().bytes();
    const std::vector<uint8_t> copy(before.begin(), before.end());
    editor->act_on_key(8);
    EXPECT_EQ(editor->cursor.Y_BYTE, 3);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), tables().bytes().begin()));
}

// The erase goes back a whole column and starts that one again as a single pixel on its entry row.
// Column 0 was left on its row 4, so column 1 restarts at 16,004, whatever was drawn in it.
TEST_F(EditorTest, BackspaceTakesBackTheColumnBeforeAndTheCursorsColumn) {
    repeat(&Editor::MOVE_DOWN, 4);
    open_column(1);
    repeat(&Editor::MOVE_DOWN, 7);
    open_column(2);
    repeat(&Editor::MOVE_UP, 9);
    const int second = tables().FIRST_LANDSCAPE_TABLE(1);

    editor->act_on_key(8);
    EXPECT_EQ(editor->cursor.X_BYTE, 1);
    EXPECT_EQ(editor->cursor.MAIN_OFFSET, second);
    EXPECT_EQ(editor->cursor.Y_BYTE, 0);
    EXPECT_EQ(editor->cursor.BIT, 0);
    EXPECT_EQ(tables().top(1), 16004);  // its entry row
    EXPECT_EQ(tables().row_count(1), 1);
    EXPECT_EQ(tables().row(1, 0), 0x80);
    EXPECT_TRUE(pool_zero_from(cursor_end()));

    // Column 0 restarts as a one-row record of five bytes, so the pool must be zero from offset 5
    // on.
    editor->act_on_key(8);
    EXPECT_EQ(editor->cursor.X_BYTE, 0);
    EXPECT_EQ(tables().top(0), 16000);
    EXPECT_EQ(tables().row_count(0), 1);
    EXPECT_EQ(tables().row(0, 0), 0x80);
    EXPECT_TRUE(pool_zero_from(5));
}

// The value in full serves twice, as the expected FULL_FLAG and as the expected number of bells.
struct FullCase {
    const char* name;
    uint16_t offset;
    uint8_t full;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FullCase& c, std::ostream* out) {
    *out << c.name;
}

class FullTest : public EditorTest, public ::testing::WithParamInterface<FullCase> {};

// The second check must keep the flag but not ring again, so a full pool gives one bell and not
// two.
TEST_P(FullTest, ThePoolIsFullFrom41492AndWarnsOnce) {
    editor->cursor.MAIN_OFFSET = GetParam().offset;
    editor->CHECK_IF_FULL();
    editor->CHECK_IF_FULL();
    EXPECT_EQ(editor->cursor.FULL_FLAG, GetParam().full);
    EXPECT_EQ(bells(), GetParam().full);
}

// 41,491 and 41,492 pin the limit from both sides. The lambda turns each name into the test's
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Offsets, FullTest,
                         ::testing::Values(FullCase{"Empty", 0, 0}, FullCase{"JustBelow", 41491, 0},
                                           FullCase{"AtTheLimit", 41492, 1},
                                           FullCase{"Beyond", 41600, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cursor in column 200 whose record starts at the pool's full mark.
class FullPoolTest : public EditorTest {
  protected:
    // Only the records around the cursor are filled in. Column 199 has one row, so its five bytes
    // end exactly where the record of column 200 begins, and an erase has a column to go back to.
    void SetUp() override {
        editor->cursor.X_BYTE = 200;
        editor->cursor.MAIN_OFFSET = common::POOL_FULL_OFFSET;
        tables().set_last_y_byte(198, 0);
        tables().set_first_landscape_table(199, common::POOL_FULL_OFFSET - 5);
        tables().set_record_top(common::POOL_FULL_OFFSET - 5, 16000);
        tables().set_record_row_count(common::POOL_FULL_OFFSET - 5, 1);
        tables().set_first_landscape_table(200, common::POOL_FULL_OFFSET);
        tables().set_record_top(common::POOL_FULL_OFFSET, 16000);
        tables().set_record_row_count(common::POOL_FULL_OFFSET, 1);
        editor->CHANGE_LANDSCAPE();
    }
};

TEST_F(FullPoolTest, AFullPoolOpensNoColumnAndAnEraseClearsTheWarning) {
    // Seven moves fill the byte, the eighth is refused with a bell, and the ninth is refused in
    // silence.
    repeat(&Editor::MOVE_RIGHT, 9);
    EXPECT_EQ(editor->cursor.X_BYTE, 200);
    EXPECT_EQ(editor->cursor.BIT, 7);
    EXPECT_EQ(editor->cursor.FULL_FLAG, 1);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(clicks(), 0);

    // The erase goes back to column 199, five bytes below the mark, and rearms the bell. The check
    // after it then finds the pool no longer full.
    editor->ERASER();
    EXPECT_EQ(editor->cursor.ALREADY_BEEPED, 0);
    editor->CHECK_IF_FULL();
    EXPECT_EQ(editor->cursor.FULL_FLAG, 0);
}

TEST_F(FullPoolTest, AFullPoolStopsTheDrawingKeysButNotTheOthers) {
    // The keys are judged by FULL_FLAG, so it has to be set before the first of them.
    editor->CHECK_IF_FULL();
    const std::vector<uint8_t> before(tables().bytes().begin(), tables().bytes().end());
    for (const uint8_t key :
         std::initializer_list<uint8_t>{'q', 0x4D, 0x50, 0x48, 0x49, 0x51, 'g', 'm'}) {
        EXPECT_EQ(editor->act_on_key(key), editor::Next::Edit) << int(key);
        EXPECT_EQ(editor->cursor.BIT, 0) << int(key);
        EXPECT_EQ(editor->cursor.Y_BYTE, 0) << int(key);
        EXPECT_EQ(editor->cursor.X_BYTE, 200) << int(key);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), tables().bytes().begin()));
    // Scrolling and erasing still work, and the erase is the way out of a full pool. The view
    // starts at 200 - 79 = 121, with the cursor's column at the right edge.
    editor->act_on_key('j');
    EXPECT_EQ(editor->view.X_OFFSET, 121 - 2);
    editor->act_on_key(8);
    EXPECT_EQ(editor->cursor.X_BYTE, 199);
}

}  // namespace
}  // namespace editor_test
