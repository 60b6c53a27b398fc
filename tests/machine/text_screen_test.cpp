/*
 * Checks the text screen by what its cells, cursor and dump hold after each kind of write. A test
 * first calls reset with a column count, then writes through print_string, write_char_attr or
 * teletype and reads the result back, row before column, both from 0. The writers differ in
 * whether they set the attribute, move the cursor and obey control codes.
 */
#include "platform/pc/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// The span borrows the string's storage. A temporary made from a literal lives until the calling
// statement ends, so the span must not be kept.
std::span<const uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string row_text(const TextScreen& screen, int row) {
    std::string out;
    for (int c = 0; c < screen.columns(); ++c) out += static_cast<char>(screen.cell(row, c).ch);
    return out;
}

TEST(TextScreen, PrintStringWritesWithOneAttributeAndLeavesTheCursorAfter) {
    TextScreen screen;
    screen.reset(80);
    screen.print_string(3, 10, 0x20, bytes("Orb"));
    EXPECT_EQ(screen.cell(3, 10).ch, 'O');
    EXPECT_EQ(screen.cell(3, 12).attr, 0x20);
    EXPECT_EQ(screen.cell(3, 13).attr, 7);
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_col(), 13);
}

TEST(TextScreen, ControlCodesActAsTheBiosDoes) {
    TextScreen screen;
    screen.reset(80);
    // Slot numbers as one record: LF CR between lines print a column.
    const int bells = screen.print_string(11, 0, 9, bytes("1.\n\r2.\x07\n\r3.ab\bX"));
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(row_text(screen, 11).substr(0, 3), "1. ");
    // "1." leaves the cursor at column 2; LF goes down in that column and CR returns to column 0.
    EXPECT_EQ(row_text(screen, 12).substr(0, 3), "2. ");
    EXPECT_EQ(row_text(screen, 13).substr(0, 5), "3.aX ");  // BS steps back without erasing
    EXPECT_EQ(screen.cell(12, 2).ch, ' ');                  // the bell is not shown
}

TEST(TextScreen, TextWrapsAtTheRowEndAndScrollsAtTheBottom) {
    TextScreen screen;
    screen.reset(40);
    screen.print_string(0, 38, 2, bytes("abc"));
    EXPECT_EQ(screen.cell(0, 39).ch, 'b');
    EXPECT_EQ(screen.cell(1, 0).ch, 'c');
    // Row 24 is the last, so this LF moves the text up to row 23 and brings in a blank row.
    screen.print_string(24, 0, 2, bytes("top\n"));
    EXPECT_EQ(row_text(screen, 23).substr(0, 3), "top");
    EXPECT_EQ(row_text(screen, 24).substr(0, 3), "   ");
}

TEST(TextScreen, WriteCharAttrRepeatsWithoutMovingTheCursor) {
    TextScreen screen;
    screen.reset(80);
    screen.set_cursor(5, 78);
    // Three cells from column 78 are 78 and 79 of row 5, then column 0 of row 6.
    screen.write_char_attr(0xC4, 0x1F, 3);
    EXPECT_EQ(screen.cell(5, 79).ch, 0xC4);
    EXPECT_EQ(screen.cell(6, 0).attr, 0x1F);
    EXPECT_EQ(screen.cursor_row(), 5);
    EXPECT_EQ(screen.cursor_col(), 78);
    screen.set_cursor(0, 0);
    screen.write_char_attr(BEL, 7);  // shown as a glyph, not rung
    EXPECT_EQ(screen.cell(0, 0).ch, BEL);
}

TEST(TextScreen, TeletypeKeepsTheCellAttribute) {
    TextScreen screen;
    screen.reset(80);
    screen.print_string(0, 0, 0x4E, bytes("    "));
    screen.set_cursor(0, 1);
    EXPECT_FALSE(screen.teletype('Z'));
    EXPECT_TRUE(screen.teletype(BEL));
    EXPECT_EQ(screen.cell(0, 1).ch, 'Z');
    EXPECT_EQ(screen.cell(0, 1).attr, 0x4E);
    EXPECT_EQ(screen.cursor_col(), 2);
}

TEST(TextScreen, DumpShowsCodePage437AndAttributes) {
    TextScreen screen;
    screen.reset(40);
    screen.print_string(0, 0, 0x20, bytes("\xC9\xCD\xBB"));
    const std::string dump = screen.dump();
    // Each of the three box characters takes three bytes in UTF-8, hence 9.
    EXPECT_EQ(dump.substr(0, 9), "\u2554\u2550\u2557");
    const auto attrs = dump.find("\n\n") + 2;
    // Two hex digits a cell: three printed cells of 20, then an untouched one of 07.
    EXPECT_EQ(dump.substr(attrs, 8), "20202007");
    // 25 rows of text, a blank line, 25 rows of attributes, each row its full width.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 51);
    EXPECT_EQ(dump.find('\n', attrs) - attrs, 80u);
}

}  // namespace
}  // namespace platform
