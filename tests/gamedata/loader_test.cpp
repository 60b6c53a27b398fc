/*
 * Tests how game data gets from a folder into one fixed-size block, and how reads of that block
 * stay inside it. The loading tests put a whole, cut, lengthened or empty copy of the built file
 * into a temporary folder and point a fresh GameData at that folder. The accessor tests skip
 * loading and fill the block by hand, so damaged counts and offsets can be planted directly. The
 * rest pin the startup error texts and the offsets and sizes that the accessors' limits are
 * measured against.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/gamedata.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using game::GameData;
using game::GAMEDATA_SIZE;
using game::Item;

// Reads the file anew at each call, so a test may resize its copy without touching another's.
std::vector<uint8_t> built_file() {
    return test_support::read_bytes(ORB_GAMEDATA_FILE);
}

class LoaderTest : public ::testing::Test {
  protected:
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        temp_.write(name, bytes);
    }
    test_support::TempDir temp_{"gamedata_loader"};
    // Must stay declared after temp_: members are initialised in that order, and this one calls
    // temp_.path().
    const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(LoaderTest, MissingFileIsReportedAndLeavesTheBlockZero) {
    GameData data;
    EXPECT_FALSE(data.load(platform::DataDir(dir_)));
    EXPECT_TRUE(
        std::all_of(data.block.begin(), data.block.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(LoaderTest, ExactAndLongerFilesLoadTheSame) {
    const std::vector<uint8_t> file = built_file();
    // Checked first because std::equal below gets no end for the block; a larger file would run
    // the comparison past it.
    ASSERT_EQ(file.size(), GAMEDATA_SIZE);
    write("GAMEDATA", file);
    GameData exact;
    ASSERT_TRUE(exact.load(platform::DataDir(dir_)));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), exact.block.begin()));

    std::vector<uint8_t> longer = file;
    // The tail is 0xAA rather than zero, so bytes that wrongly reached the block would show.
    longer.insert(longer.end(), 500, 0xAA);
    write("GAMEDATA", longer);
    GameData more;
    ASSERT_TRUE(more.load(platform::DataDir(dir_)));
    EXPECT_EQ(more.block, exact.block);
}

TEST_F(LoaderTest, ShortFileLeavesTheRestZero) {
    std::vector<uint8_t> file = built_file();
    // The cut falls after SQR_AX, which ends at 2638, and before SLOW_TABLE at 3196, so later
    // tables read as zeros though load succeeds.
    file.resize(3000);
    write("GAMEDATA", file);
    GameData data;
    ASSERT_TRUE(data.load(platform::DataDir(dir_)));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), data.block.begin()));
    EXPECT_TRUE(
        std::all_of(data.block.begin() + 3000, data.block.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(LoaderTest, EmptyFileOpensAndLoadsNothing) {
    write("GAMEDATA", {});
    GameData data;
    // Success means the file was opened, not that it held enough; a missing file is what gives
    // false.
    EXPECT_TRUE(data.load(platform::DataDir(dir_)));
    EXPECT_EQ(data.word(Item::GOAL1, 0), 0);
}

// The game only reads the file, so a copy without write permission must do.
TEST_F(LoaderTest, ReadOnlyFileLoads) {
    write("GAMEDATA", built_file());
    // permissions() replaces the whole set by default, so naming just the read bits drops the
    // write bits.
    std::filesystem::permissions(dir_ / "GAMEDATA", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
    GameData data;
    ASSERT_TRUE(data.load(platform::DataDir(dir_)));
    EXPECT_EQ(data.characters(Item::RESULTS).size(), 7u);
}

TEST_F(LoaderTest, NameIsFoundInAnyCase) {
    write("gamedata", built_file());
    GameData data;
    EXPECT_TRUE(data.load(platform::DataDir(dir_)));
}

TEST(StartupError, NamesTheFolderAndTheOptionOnLinesThatFitTheScreen) {
    const std::string folder = "/home/player/.local/share/orbiment";
    const std::string text = game::startup_error_text(folder);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t end = text.find("\r\n", from);
        // On the last line end is npos; npos - from is still larger than what remains, and substr
        // stops at the end of the text. The push comes before the break so that this line is kept.
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_NE(lines[0].find("GAMEDATA"), std::string::npos);
    EXPECT_EQ(lines[1], folder);
    EXPECT_NE(lines[2].find("--data"), std::string::npos);
    for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;

    const std::string line = game::startup_error_line(folder);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find(folder + ";"), std::string::npos) << line;
    EXPECT_NE(line.find("--data"), std::string::npos) << line;
}

TEST(StartupError, ShowsTheFolderWholeFromTheRoot) {
    const test_support::TempDir temp("startup_error_folder");
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before temp goes away.
    std::filesystem::current_path(temp.path());
    const std::string here = game::shown_folder(".");
    const std::string below = game::shown_folder("a/../b/");
    std::filesystem::current_path(cwd);
    const std::string root = std::filesystem::canonical(temp.path()).string();
    // Both sides are made canonical since the temporary path may lead through a symbolic link.
    EXPECT_EQ(std::filesystem::canonical(here).string(), root);
    EXPECT_NE(here.back(), '/');
    // Nothing here creates a or b: "a/.." must cancel out and the last slash must go.
    EXPECT_EQ(below, here + "/b");
    EXPECT_EQ(game::shown_folder("/data/"), "/data");
}

TEST(ItemTable, AnchorsSitAtTheirOffsets) {
    struct Case {
        Item item;
        uint16_t offset, size;
    };
    // Neighbours check each other: MODULE ends at 5421 + 1440 = 6861, where BALLISTIC_TABLE
    // starts.
    const Case cases[] = {
        {Item::GOAL1, 0, 7},
        {Item::LANDSCP_TEXT, 720, 468},
        {Item::REMARK0, 1476, 247},
        {Item::SQR_AX, 2610, 28},
        {Item::SLOW_TABLE, 3196, 65},
        {Item::MODULE, 5421, 1440},
        {Item::BALLISTIC_TABLE, 6861, 2336},
        {Item::RT_ALT_MESSAGE, 9601, 108},
        {Item::GUN_SOUND, 10881, 46},
        {Item::MISSILE_EXPLOSION_SOUND, 11051, 34},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameData::offset(c.item), c.offset) << game::item_name(c.item);
        EXPECT_EQ(GameData::size(c.item), c.size) << game::item_name(c.item);
    }
    EXPECT_EQ(game::ITEMS.size(), 97u);
}

// A damaged file must never make a read leave the block or its item.
TEST(Accessors, ReadsPastTheEndGiveZero) {
    GameData data;
    data.block.fill(0xFF);
    EXPECT_EQ(data.byte(GAMEDATA_SIZE - 1), 0xFF);
    EXPECT_EQ(data.byte(GAMEDATA_SIZE), 0);
    // Words are low byte first: the last byte gives 0xFF and the missing high byte counts as 0.
    EXPECT_EQ(data.word(GAMEDATA_SIZE - 1), 0x00FF);
    // Adding 1 to this offset in 32 bits wraps to 0, so a careless bounds check would let it
    // through.
    EXPECT_EQ(data.word(0xFFFFFFFFu), 0);
    EXPECT_EQ(data.sword(GAMEDATA_SIZE), 0);
    EXPECT_EQ(data.word(Item::PERCENT, 2), 0x00FF);  // last byte of the item, then nothing
    EXPECT_EQ(data.byte(Item::PERCENT, 3), 0);
    // The item has 34 bytes, so 32 is the last offset with a whole word.
    EXPECT_EQ(data.word(Item::MISSILE_EXPLOSION_SOUND, 32), 0xFFFF);
    EXPECT_EQ(data.word(Item::MISSILE_EXPLOSION_SOUND, 34), 0);
}

TEST(Accessors, DamagedCountsStayInsideTheirItems) {
    GameData data;
    // A count word made of two 'x' bytes reads 0x7878, or 30840.
    data.block.fill('x');
    // Text record with a count far beyond its item.
    EXPECT_EQ(data.text(Item::RESULTS).size(), GameData::size(Item::RESULTS));
    // Two less than text(), which keeps the count word in front of the characters.
    EXPECT_EQ(data.characters(Item::RESULTS).size(), GameData::size(Item::RESULTS) - 2u);
    // '$' string without its '$'.
    EXPECT_EQ(data.dollar_string(Item::LAST_TEXT).size(), GameData::size(Item::LAST_TEXT));
    // Remark block claiming many long lines.
    size_t total = 0;
    for (const auto line : data.remark_lines(Item::REMARK80)) total += line.size();
    EXPECT_LE(total, GameData::size(Item::REMARK80) - 2u);
    // Module offset pointing past the block.
    data.block[GameData::offset(Item::MODOFF) + 2] = 0xFF;
    data.block[GameData::offset(Item::MODOFF) + 3] = 0xFF;
    EXPECT_TRUE(data.module_bitmap(1).empty());
    EXPECT_TRUE(data.module_bitmap(20).empty());
    EXPECT_TRUE(data.module_bitmap(-1).empty());
}

TEST(Accessors, RemarkLinesFollowTheirCounts) {
    GameData data;
    const size_t at = GameData::offset(Item::REMARK80);
    // A word with the number of lines, then for each line a count word and its characters. Each
    // returned line keeps its count word, so "hi" has size 4, "you" has size 5, and 'y' sits at
    // index 2.
    const uint8_t block[] = {2, 0, 2, 0, 'h', 'i', 3, 0, 'y', 'o', 'u'};
    std::copy(std::begin(block), std::end(block), data.block.begin() + static_cast<long>(at));
    const auto lines = data.remark_lines(Item::REMARK80);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[1][2], 'y');
    EXPECT_EQ(lines[1].size(), 5u);
}

}  // namespace
