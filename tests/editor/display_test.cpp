// The editing window, the scrolls and the overview, checked on the page.
#include "editor/overview.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::Editor;

// Counting the whole page lets a test prove that nothing is lit beyond the pixels it names.
int lit_pixels(const platform::Vga& vga) {
    int count = 0;
    for (const uint8_t byte : vga.page()) count += std::popcount(byte);
    return count;
}

// The cursor's column is part of each case because it limits the scroll to the right; the want
// fields hold the view expected after one step.
struct ScrollCase {
    const char* name;
    int16_t x_byte;
    int16_t x_offset;
    uint16_t y_offset;
    void (Editor::*scroll)();
    int16_t want_x;
    uint16_t want_y;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the case's name.
void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollTest : public EditorTest, public ::testing::WithParamInterface<ScrollCase> {};

// The cursor and view are set directly, with no columns drawn, since the limits depend on these
// numbers alone.
TEST_P(ScrollTest, ScrollsStopAtTheirLimits) {
    const ScrollCase& c = GetParam();
    editor->cursor.X_BYTE = c.x_byte;
    editor->view.X_OFFSET = c.x_offset;
    editor->view.Y_OFFSET = c.y_offset;
    (editor.get()->*c.scroll)();
    EXPECT_EQ(editor->view.X_OFFSET, c.want_x);
    EXPECT_EQ(editor->view.Y_OFFSET, c.want_y);
}

// A step is 2 columns or 16 rows. With the cursor in column 180 the view stops at 180 - 79 = 101,
// short of 102. Up from 10 must stop at 0, as 10 - 16 would wrap round in the unsigned offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollTest,
    ::testing::Values(ScrollCase{"RightWhileNarrow", 30, 0, 100, &Editor::SCROLL_RIGHT, 0, 100},
                      ScrollCase{"RightOpen", 300, 100, 100, &Editor::SCROLL_RIGHT, 102, 100},
                      ScrollCase{"RightToTheCursor", 180, 100, 100, &Editor::SCROLL_RIGHT, 101,
                                 100},
                      ScrollCase{"LeftAtZero", 300, 0, 100, &Editor::SCROLL_LEFT, 0, 100},
                      ScrollCase{"LeftToZero", 300, 1, 100, &Editor::SCROLL_LEFT, 0, 100},
                      ScrollCase{"DownToTheBottom", 0, 0, 31750, &Editor::SCROLL_DOWN, 0, 31760},
                      ScrollCase{"Down", 0, 0, 100, &Editor::SCROLL_DOWN, 0, 116},
                      ScrollCase{"UpToTheTop", 0, 0, 10, &Editor::SCROLL_UP, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Five scrolls take the view to 15,840 without moving the cursor; the key then moves the cursor
// one pixel and centres its row again.
TEST_F(EditorTest, TheNextMoveBringsTheViewBackToTheCursor) {
    repeat(&Editor::SCROLL_DOWN, 5);
    editor->act_on_key(0x4D);
    EXPECT_EQ(editor->cursor.BIT, 1);
    EXPECT_EQ(editor->view.Y_OFFSET, 15760);
}

TEST_F(EditorTest, TheEditingWindowShowsTheOutlineUpToTheCursor) {
    editor->DRAW_EDIT_WINDOW();
    EXPECT_TRUE(machine.vga().pixel(0, 240));
    EXPECT_EQ(lit_pixels(machine.vga()), 1);

    // Column 100 lands in the last of the 80 screen columns, so the view starts at 100 - 79 = 21.
    open_column(100);  // the view follows: the cursor's column is the rightmost
    repeat(&Editor::MOVE_DOWN, 3);
    editor->DRAW_EDIT_WINDOW();
    EXPECT_EQ(editor->view.X_OFFSET, 21);
    for (int y = 237; y <= 240; ++y) EXPECT_TRUE(machine.vga().pixel(79 * 8, y)) << y;
    EXPECT_TRUE(machine.vga().pixel(0, 237));  // column 21's row
    // Columns 21 to 99 give 79 full bytes on one row, and the cursor's column adds one pixel on
    // each of its four rows.
    EXPECT_EQ(lit_pixels(machine.vga()), 79 * 8 + 4);
}

TEST_F(EditorTest, TheEditingWindowClipsRecordsAtItsEdges) {
    repeat(&Editor::MOVE_DOWN, 9);  // rows at world Y 16,000 to 16,009
    // The first three rows fall above the window, which leaves 16,003 to 16,009 on screen rows 0
    // to 6.
    editor->view.Y_OFFSET = 16003;
    editor->DRAW_EDIT_WINDOW();
    for (int y = 0; y <= 6; ++y) EXPECT_TRUE(machine.vga().pixel(0, y)) << y;
    EXPECT_EQ(lit_pixels(machine.vga()), 7);

    editor->view.Y_OFFSET = 15521;  // the first row on screen row 479, the rest below
    editor->DRAW_EDIT_WINDOW();
    EXPECT_TRUE(machine.vga().pixel(0, 479));
    EXPECT_EQ(lit_pixels(machine.vga()), 1);

    // Each offset is one row too far: at 16,010 the last row, 16,009, is just above the window,
    // and at 15,520 the first would fall on row 480.
    for (const uint16_t away : {uint16_t(16010), uint16_t(15520)}) {
        editor->view.Y_OFFSET = away;
        editor->DRAW_EDIT_WINDOW();
        EXPECT_EQ(lit_pixels(machine.vga()), 0) << away;
    }
}

class OverviewTest : public EditorTest {
  protected:
    // The keys are queued before the call, because OVERVIEW reads them until the Tab added here
    // ends it. An arrow is sent as a zero byte and then its scan code, as the keyboard delivers
    // extended keys.
    void overview(std::string_view keys) {
        std::vector<uint8_t> bytes;
        for (const char c : keys) {
            if (c == 'v' || c == '^') bytes.push_back(0);
            bytes.push_back(c == 'v' ? 0x50 : c == '^' ? 0x48 : uint8_t(c));
        }
        bytes.push_back('\t');
        machine.type_keys(bytes);
        EXPECT_EQ(editor->OVERVIEW(), editor::Next::Edit);
    }
    bool lit(int x, int y) const { return machine.vga().pixel(x, y); }
};

// One overview pixel stands for 4 columns or 32 rows. The view's top, 15,760 / 32 = 492, less 250
// gives the offset 242. Overview row 492 is drawn at 492 - 242 + 34 = 284, and the cursor's row,
// 16,000 / 32 = 500, at 292.
TEST_F(OverviewTest, ANewLandscapeShowsTheFrameAndTheCursorsDot) {
    overview("");
    EXPECT_EQ(editor->view.OVERVIEW_Y_OFFSET, 242);
    EXPECT_EQ(editor->view.NO_CHECK, 0);
    for (int x = 40; x <= 60; ++x) {
        EXPECT_TRUE(lit(x, 284)) << x;
        EXPECT_TRUE(lit(x, 299)) << x;
    }
    for (int y = 284; y <= 299; ++y) {
        EXPECT_TRUE(lit(40, y)) << y;
        EXPECT_TRUE(lit(60, y)) << y;
    }
    EXPECT_FALSE(lit(40, 283));
    EXPECT_TRUE(lit(40, 292));
    // The sides of the world, and no top or bottom while they are out of view.
    for (int y = 33; y <= 479; ++y) {
        EXPECT_TRUE(lit(39, y)) << y;
        EXPECT_TRUE(lit(600, y)) << y;
    }
    EXPECT_FALSE(lit(300, 33));
    EXPECT_FALSE(lit(300, 479));
}

TEST_F(OverviewTest, TheMeterOfAnEmptyPoolIsOneColumn) {
    overview("");
    EXPECT_EQ(editor->view.BLOCK_MESSAGE, editor::METER);
    for (int row = 0; row < 9; ++row) {
        for (int b = 0; b < 12; ++b) {
            EXPECT_EQ(machine.vga().peek(row * 80 + 34 + b),
                      editor::METER_MESSAGE[size_t(row * 12 + b)]);
        }
    }
    for (int y = 11; y <= 29; ++y) {
        EXPECT_TRUE(lit(238, y)) << y;
        EXPECT_TRUE(lit(402, y)) << y;
    }
    for (int x = 238; x <= 402; ++x) {
        EXPECT_TRUE(lit(x, 11)) << x;
        EXPECT_TRUE(lit(x, 29)) << x;
    }
    for (int y = 12; y <= 20; ++y) EXPECT_FALSE(lit(239, y)) << y;
    // The box is 164 pixels wide, so the quarter marks stand 41 apart: 238 + 41 = 279, then 320
    // and 361. They start higher than the eighth marks between them.
    for (const int x : {279, 320, 361}) {
        EXPECT_TRUE(lit(x, 24) && lit(x, 28)) << x;
        EXPECT_FALSE(lit(x, 23)) << x;
    }
    for (const int x : {258, 299, 340, 381}) {
        EXPECT_TRUE(lit(x, 26) && lit(x, 28)) << x;
        EXPECT_FALSE(lit(x, 25)) << x;
    }
}

TEST_F(OverviewTest, AFullPoolFillsTheMeterToColumn400) {
    // The offset alone drives the meter, so no records are needed. Column 401 stays dark between
    // the bar and the box's edge at 402.
    editor->cursor.MAIN_OFFSET = common::POOL_FULL_OFFSET;
    overview("");
    for (int y = 12; y <= 20; ++y) {
        EXPECT_TRUE(lit(400, y)) << y;
        EXPECT_FALSE(lit(401, y)) << y;
    }
}

// The world's bottom, 32,000 / 32 = 1,000, is drawn at 1,000 - 555 + 34 = 479, the last screen
// row, so 555 is the furthest offset.
TEST_F(OverviewTest, DownReachesTheBottomOfTheWorldAndStops) {
    editor->view.Y_OFFSET = 25280;  // 790 overview rows: the overview starts at 540
    overview("v");
    EXPECT_EQ(editor->view.OVERVIEW_Y_OFFSET, 555);
    for (int x = 39; x <= 600; ++x) EXPECT_TRUE(lit(x, 479)) << x;
    overview("vv");
    EXPECT_EQ(editor->view.OVERVIEW_Y_OFFSET, 555);
}

TEST_F(OverviewTest, UpReachesTheTopOfTheWorld) {
    // Six presses are enough to go from 242 to 0. The frame's top would then be at 492 + 34 = 526,
    // below the screen.
    overview("^^^^^^");
    EXPECT_EQ(editor->view.OVERVIEW_Y_OFFSET, 0);
    for (int x = 39; x <= 600; ++x) EXPECT_TRUE(lit(x, 33)) << x;
    // The frame lies far below the area now, and is clipped away.
    EXPECT_FALSE(lit(50, 479));
}

TEST_F(OverviewTest, AColumnIsAMarkFromItsTopOverItsRows) {
    open_column(9);
    repeat(&Editor::MOVE_DOWN, 200);  // rows 16,000 to 16,200: 6 overview rows more
    // The moves down took the view along to 15,960; setting it back gives the same offset, 242, as
    // for a new landscape.
    editor->view.Y_OFFSET = 15760;
    overview("");
    // Column 9 falls on x = 40 + 9 / 4 = 42, and its last row, 16,200 / 32 = 506, on y = 298. The
    // frame's own bottom line lights y = 299, so the dark pixel is looked for at 300.
    for (int y = 292; y <= 292 + 6; ++y) EXPECT_TRUE(lit(42, y)) << y;
    EXPECT_FALSE(lit(42, 299 + 1));
    EXPECT_FALSE(lit(43, 292));
}

TEST_F(OverviewTest, EscShowsTheInstructionsAndDrawsTheOverviewAgain) {
    // Queued ahead of the Tab from the helper, which therefore ends the overview only after these
    // keys are used up.
    machine.type_keys(std::vector<uint8_t>{0x1B, 'x', 0x1B});
    overview("");
    EXPECT_EQ(machine.mode(), platform::VideoMode::Graphics);
    EXPECT_TRUE(lit(40, 284));
    EXPECT_TRUE(lit(238, 11));
}

TEST_F(OverviewTest, ARefusedQuitGoesBackToTheEditingWindow) {
    // The helper is passed over here because its Tab would also end the overview and hide whether
    // the refused quit did. A new landscape is narrower than 80 columns, so it cannot be saved
    // yet.
    machine.type_keys(std::vector<uint8_t>{'q'});
    EXPECT_EQ(editor->OVERVIEW(), editor::Next::Edit);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(tables().MAX_OFF(), 0);
}

}  // namespace
}  // namespace editor_test
