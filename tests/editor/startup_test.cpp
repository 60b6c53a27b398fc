// The description editor: the cursor's wrap, typing, Backspace, and the codes that act as
// arrows.
#include "editor_fixture.h"

namespace editor_test {
namespace {

// The arrow codes are the same bytes as the letters M (0x4D) and K (0x4B), so a key byte alone
// cannot tell them apart.
constexpr uint8_t RIGHT = 0x4D, LEFT = 0x4B, BACKSPACE = 8, ENTER = 13;

struct DescriptionCase {
    const char* name;
    int start;
    std::vector<uint8_t> keys;
    int index;         // the description cursor afterwards
    // Only as many characters as this string holds are compared. For the Z typed at place 75,
    // "abc" shows that it did not wrap round to the start.
    std::string text;  // the description's first characters afterwards
};

void PrintTo(const DescriptionCase& c, std::ostream* out) {
    *out << c.name;
}

class DescriptionTest : public EditorTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, KeysEditTheDescriptionInPlace) {
    const DescriptionCase& c = GetParam();
    for (int i = 0; i < 76; ++i) tables().set_description_char(i, uint8_t('a' + i % 26));
    editor->startup.DESCRIPTION_INDEX = c.start;
    editor->ALTER_CHARACTER(c.start);
    // True means that the edit goes on; Enter is the key tested below that returns false.
    for (const uint8_t key : c.keys) EXPECT_TRUE(editor->edit_description_key(key));
    EXPECT_EQ(editor->startup.DESCRIPTION_INDEX, c.index);
    std::string text;
    for (size_t i = 0; i < c.text.size(); ++i) text += char(tables().description_char(int(i)));
    EXPECT_EQ(text, c.text);
    // Keys replace characters in place, so this byte must still be 76, the number of characters
    // filled in above.
    EXPECT_EQ(tables().DESCRIPTION()[0], 76);
    // The hardware cursor marks the place, on the cell of the character there.
    EXPECT_EQ(machine.text().cursor_row(), 23);
    // Place 0 stands in column 3, so place 75 stands in column 78, still on the 80-column row.
    EXPECT_EQ(machine.text().cursor_col(), c.index + 3);
    const platform::Cell cell = machine.text().cell(23, c.index + 3);
    EXPECT_EQ(cell.ch, tables().description_char(c.index));
    EXPECT_EQ(cell.attr, 2);
}

// Backspace does not close the gap: from place 3 it blanks the "c" at place 2 and leaves the "d"
// where it was. In the M, M, K case the cursor goes 1, 2, 3 and back to 2 with the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionTest,
    ::testing::Values(DescriptionCase{"TypingOverwritesAndMovesOn", 0, {'X', 'y'}, 2, "Xyc"},
                      DescriptionCase{"RightWrapsFromTheEnd", 75, {RIGHT}, 0, "abc"},
                      DescriptionCase{"LeftWrapsFromTheStart", 0, {LEFT}, 75, "abc"},
                      DescriptionCase{"TypingStopsAtTheLastPlace", 75, {'Z'}, 75, "abc"},
                      DescriptionCase{
                          "BackspaceBlanksTheCharacterBefore", 3, {BACKSPACE}, 2, "ab d"},
                      DescriptionCase{"BackspaceAtTheStartDoesNothing", 0, {BACKSPACE}, 0, "abc"},
                      DescriptionCase{"CapitalMAndKMove", 1, {'M', 'M', 'K'}, 2, "abc"},
                      DescriptionCase{"CapitalHAndPAreTyped", 0, {'H', 'P'}, 2, "HPc"},
                      DescriptionCase{"OtherScanCodesAreTyped", 0, {0x3B}, 1, ";bc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, EnterEndsTheDescription) {
    EXPECT_FALSE(editor->edit_description_key(ENTER));
}

}  // namespace
}  // namespace editor_test
