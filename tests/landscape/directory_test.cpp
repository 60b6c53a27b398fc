/*
 * Checks the landscape directory in its game and editor forms against real files in a temporary
 * folder. Each test puts files in place, lets LANDSCAPE_FILES fill a Directory and draw its rows
 * on the machine's text screen, then looks at flags, notices and cells. Where choosing matters,
 * scripted keys are set before SELECTION_LOOP moves the selector. Selector positions count from 0,
 * so slot 5 is index 4.
 */
#include "common/directory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/script.h"
#include "sample_landscape.h"
#include "tests/support/temp_dir.h"

using common::Directory;
using common::DirectoryForm;

namespace {

using test_support::TempDir;

// The game's own empty line comes from its data file; any 78-byte record serves here.
std::vector<uint8_t> game_empty_text() {
    // Two leading bytes and 76 dashes; the dashes are what an empty row of the game's list shows
    // in columns 2 to 77.
    std::vector<uint8_t> record(78, '-');
    record[0] = 76;
    record[1] = 0;
    return record;
}

// Both ends are included: columns 1 to 13 give 13 characters.
std::string line(const platform::Machine& machine, int row, int from, int to) {
    std::string text;
    for (int col = from; col <= to; ++col) text += char(machine.text().cell(row, col).ch);
    return text;
}

class DirectoryScreen : public ::testing::Test {
  protected:
    void SetUp() override { machine.set_data_dir(platform::DataDir(dir.path())); }

    // A sound landscape in the slot (digit 1 to 6), its description "Landscape <digit>".
    void landscape_in(int digit, const std::string& name = "") {
        auto tables = sample::varied();
        const std::string words = "Landscape " + std::to_string(digit);
        // Sets only the first 11 characters; the rest of the description stays as sample::varied
        // made it.
        for (size_t i = 0; i < words.size(); ++i) tables->set_description_char(int(i), words[i]);
        dir.write(name.empty() ? "landscp" + std::to_string(digit) : name, tables->bytes());
    }
    // Turns "<Down> <Enter>" into the script lines "key <Down> <Enter>" and "wait 20". Call it
    // before SELECTION_LOOP, which takes its keys from the machine.
    void keys(const std::string& keys) {
        std::istringstream in("key " + keys + "\nwait 20\n");
        std::string error;
        machine.set_script(*platform::parse_script(in, error), true);
    }

    // Declared before the machine, so it is destroyed after it.
    TempDir dir;
    platform::Machine machine;
    common::RandomState random;
};

}  // namespace

TEST_F(DirectoryScreen, GameListWithSlots3And5StartsOn3AndMovesOnlyBetweenThem) {
    landscape_in(3);
    landscape_in(5);
    Directory directory(DirectoryForm::Game);
    common::LANDSCAPE_FILES(machine, directory, game_empty_text());
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 2);
    // The game's flags are indexed from 0: slots 3 and 5 set entries 2 and 4.
    EXPECT_EQ(directory.FILE_FLAG, (std::array<uint8_t, 7>{0, 0, 1, 0, 1, 0, 0}));

    const auto form = directory.game_form(random);
    // The selector keeps its place between passes, so each expected slot follows from the one
    // before. From 2, down goes to 4 and down again wraps to 2; up from 2 wraps the other way to
    // 4.
    for (const auto& [key, slot] : std::vector<std::pair<std::string, int>>{
             {"<Down>", 4}, {"<Down>", 2}, {"<Up>", 4}, {"<Up>", 2}, {"<Up>", 4}}) {
        keys(key + " <Tab>");
        common::SELECTION_LOOP(machine, directory.FILE_SELECTOR, form);
        EXPECT_EQ(directory.FILE_SELECTOR.current_index, slot) << key;
    }
}

TEST_F(DirectoryScreen, AfterAGameOnSlot5TheListStartsThere) {
    landscape_in(1);
    landscape_in(5);
    Directory directory(DirectoryForm::Game);
    // Set before LANDSCAPE_FILES, which picks the starting slot from it.
    directory.CURRENT_LANDSCAPE = 4;
    common::LANDSCAPE_FILES(machine, directory, game_empty_text());
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 4);

    // Once slot 5's file is gone, the list starts on the first landscape left.
    std::filesystem::remove(dir.path() / "landscp5");
    // Filling the same Directory again must drop what the earlier call found: slot 5 was selected,
    // and now the start falls back to index 0.
    common::LANDSCAPE_FILES(machine, directory, game_empty_text());
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 0);
    std::filesystem::remove(dir.path() / "landscp1");
    common::LANDSCAPE_FILES(machine, directory, game_empty_text());
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, common::NO_LANDSCAPE);
}

TEST_F(DirectoryScreen, GameLinesShowTheFirst78BytesOfEachFileInColumns2To77) {
    landscape_in(2, "LANDSCP2");  // the game's spelling is the same slot
    landscape_in(6);
    std::filesystem::permissions(dir.path() / "landscp6", std::filesystem::perms::owner_read);
    Directory directory(DirectoryForm::Game);
    common::LANDSCAPE_FILES(machine, directory, game_empty_text());

    // Slot n is on row 11 + n in the game's list. Column 1 is read as well, to show that the text
    // starts in column 2.
    EXPECT_EQ(line(machine, 13, 1, 13), " Landscape 2 ");
    EXPECT_EQ(machine.text().cell(13, 77).ch, ' ');
    EXPECT_EQ(machine.text().cell(13, 77).attr, common::ITEM_ATTRIBUTE);
    EXPECT_EQ(machine.text().cell(13, 78).attr, 7);      // untouched past the 76 characters
    EXPECT_EQ(line(machine, 17, 2, 12), "Landscape 6");  // read-only, still listed
    EXPECT_EQ(line(machine, 12, 2, 77), std::string(76, '-'));
    EXPECT_EQ(directory.FILE_FLAG[1], 1);
    EXPECT_EQ(directory.FILE_FLAG[5], 1);
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 1);
}

TEST_F(DirectoryScreen, EditorListStartsOnSlot1AndFlagsByDigit) {
    landscape_in(3);
    Directory directory(DirectoryForm::Editor);
    common::LANDSCAPE_FILES(machine, directory, common::EDITOR_EMPTY_TEXT);
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 0);
    // The editor's flags are indexed by the digit itself: slot 3 sets entry 3, where the game
    // would set entry 2, and entry 0 stays 0.
    EXPECT_EQ(directory.FILE_FLAG, (std::array<uint8_t, 7>{0, 0, 0, 1, 0, 0, 0}));
    // "<empty>" centred in 76: 35 spaces before it, from column 3.
    EXPECT_EQ(line(machine, 11, 3, 78), std::string(35, ' ') + "<empty>" + std::string(34, ' '));
    EXPECT_EQ(line(machine, 13, 3, 13), "Landscape 3");
    EXPECT_EQ(machine.text().cell(11, 3).attr, common::ITEM_ATTRIBUTE);

    // The editor's arrows stop on every slot.
    keys("<Down> <Down> <Down> <Enter>");
    common::SELECTION_LOOP(machine, directory.FILE_SELECTOR, directory.editor_form());
    EXPECT_EQ(directory.FILE_SELECTOR.current_index, 3);
}

// A damaged file is never chosen: the game passes over it, the editor refuses it (so an
// empty landscape cannot be saved over it), and its line says what is wrong.
TEST_F(DirectoryScreen, DamagedFilesShowWhyAndCannotBeChosen) {
    landscape_in(1);
    auto damaged = sample::varied();
    // The file keeps its full length, so the row count is the rule that fails, not the size.
    damaged->set_row_count(12, 0);
    dir.write("landscp2", damaged->bytes());
    dir.write("landscp3", damaged->bytes().first(40));  // shorter than a description
    // A file of no bytes is still a file: its slot counts as damaged, not as empty.
    dir.write("landscp4", std::span<const uint8_t>());

    Directory game(DirectoryForm::Game);
    common::LANDSCAPE_FILES(machine, game, game_empty_text());
    EXPECT_EQ(game.FILE_FLAG, (std::array<uint8_t, 7>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.check[1].rule, common::LandscapeRule::RowCountOutOfRange);
    EXPECT_EQ(game.check[2].rule, common::LandscapeRule::Short);
    // occupied counts slots from 0 and is true for a damaged file, though the game's FILE_FLAG
    // leaves that slot at 0.
    EXPECT_TRUE(game.occupied(1));
    EXPECT_FALSE(game.occupied(4));
    const std::string notice = "<damaged: row count 0 or above 255 in column 12>";
    // An odd spare space goes to the left. This notice has 48 characters, so (76 - 48 + 1) / 2 =
    // 14 spaces come first and it starts in column 16.
    const int start = 2 + (76 - int(notice.size()) + 1) / 2;
    EXPECT_EQ(line(machine, 13, start, start + int(notice.size()) - 1), notice);
    EXPECT_EQ(line(machine, 14, 2, 77).find("<damaged: shorter than 51,040 bytes>"), 20u);
    // Slot 1 is the only one the game can choose, so the arrow comes back to it.
    keys("<Down> <Enter>");
    common::SELECTION_LOOP(machine, game.FILE_SELECTOR, game.game_form(random));
    EXPECT_EQ(game.FILE_SELECTOR.current_index, 0);

    Directory editor(DirectoryForm::Editor);
    common::LANDSCAPE_FILES(machine, editor, common::EDITOR_EMPTY_TEXT);
    // Unlike the game's, the editor's flags are set for damaged files too.
    EXPECT_EQ(editor.FILE_FLAG, (std::array<uint8_t, 7>{0, 1, 1, 1, 1, 0, 0}));
    // The first <Enter> falls on damaged slot 2. Had it been accepted, the index would end at 1;
    // refused, three more steps reach index 4.
    keys("<Down> <Enter> <Down> <Down> <Down> <Enter>");
    common::SELECTION_LOOP(machine, editor.FILE_SELECTOR, editor.editor_form());
    EXPECT_EQ(editor.FILE_SELECTOR.current_index, 4);  // slot 5, empty
}

// A folder, or a link to nowhere, under a slot's name is neither a landscape nor an
// empty slot: the editor would draw there and never be able to save.
TEST_F(DirectoryScreen, AFolderOrABrokenLinkInASlotIsUnusableNotEmpty) {
    std::filesystem::create_directory(dir.path() / "landscp1");
    // The target does not exist, so a check that follows links would report nothing there and take
    // the slot for empty.
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "LANDSCP2");
    for (const auto form : {DirectoryForm::Game, DirectoryForm::Editor}) {
        Directory directory(form);
        common::LANDSCAPE_FILES(machine, directory, common::EDITOR_EMPTY_TEXT);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(directory.check[s].rule, common::LandscapeRule::NotAFile) << s;
            EXPECT_EQ(directory.damaged[s], 1) << s;
        }
        // The editor's list sits one row higher and one column further right than the game's.
        const int column = form == DirectoryForm::Game ? 2 : 3;
        const int row = form == DirectoryForm::Game ? 12 : 11;
        EXPECT_NE(line(machine, row, column, column + 75).find("<damaged: not a file>"),
                  std::string::npos);
        // Slot 3 has nothing under its name, so it is plainly empty and not damaged.
        EXPECT_EQ(directory.damaged[2], 0);
    }
    Directory editor(DirectoryForm::Editor);
    common::LANDSCAPE_FILES(machine, editor, common::EDITOR_EMPTY_TEXT);
    // An <Enter> is tried on each slot in turn; acceptance of either unusable one would leave the
    // index at 0 or 1.
    keys("<Enter> <Down> <Enter> <Down> <Enter>");
    common::SELECTION_LOOP(machine, editor.FILE_SELECTOR, editor.editor_form());
    EXPECT_EQ(editor.FILE_SELECTOR.current_index, 2);  // slots 1 and 2 refused
}
