// Whole runs of cragsmith on scripts: the saved landscape file checked byte for byte, the
// state and the page dumped at the end, and the bells in the sound log.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "common/landscape.h"
#include "common/validate.h"
#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "tests/support/dumps.h"
#include "tests/support/files.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 640, HEIGHT = 480;

// A script written key by key.
class Keys {
  public:
    Keys& key(const std::string& token, int times = 1) {
        for (int i = 0; i < times; ++i) line_ += " " + token;
        if (line_.size() > 4000) flush();
        return *this;
    }
    Keys& text(const std::string& words) {
        flush();
        out_ << "text " << words << '\n';
        return *this;
    }
    // The cursor's row drawn right across whole columns.
    Keys& columns(int count) { return key("<Right>", 8 * count); }
    // Past the directory and the description, into the editing window.
    Keys& start(const std::string& description = "") {
        key("<Enter>");
        if (!description.empty()) text(description);
        return key("<Enter>").key("<Esc>");
    }
    // The script, ending with time enough for every click and bell the keys may sound. A
    // run left waiting for a key polls through that time, so such a script ends at once.
    std::string str() {
        flush();
        return out_.str() + "wait " + std::to_string(final_wait_) + "\n";
    }
    Keys& then_stop(int frames = 1) {
        final_wait_ = frames;
        return *this;
    }

  private:
    void flush() {
        if (!line_.empty()) out_ << "key" << line_ << '\n';
        line_.clear();
    }
    std::ostringstream out_;
    std::string line_;
    int final_wait_ = 100000;
};

struct Outcome {
    int status = -1;
    std::vector<uint8_t> file;  // landscp1, empty when not written
    std::string state;
    std::string errors;         // what it said on standard error
    std::vector<uint8_t> page;  // the PBM's bits, lit = 1
    int bells = 0;
    int clicks = 0;
    std::vector<std::string> rows;  // a text screen: 25 rows, then a blank, then attributes

    bool lit(int x, int y) const {
        if (page.empty()) return false;
        return ((page[size_t(y * WIDTH / 8 + x / 8)] >> (7 - x % 8)) & 1) != 0;
    }
    long value(const std::string& name) const {
        std::istringstream in(state);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(name + "=")) return std::stol(line.substr(name.size() + 1));
        }
        ADD_FAILURE() << name << " not dumped";
        return -1;
    }
};

using test_support::read_bytes;

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(dir_ / "data"); }
    // CRAGSMITH_KEEP keeps the run's files (script, dumps, data) for a look.
    void TearDown() override {
        if (std::getenv("CRAGSMITH_KEEP")) temp_.keep();
    }

    Outcome play(Keys& keys) {
        Outcome result;
        result.status = test_support::run_headless(CRAGSMITH, dir_ / "data", keys.str(), dir_);
        if (fs::is_regular_file(dir_ / "data" / "landscp1"))
            result.file = read_bytes(dir_ / "data" / "landscp1");
        result.errors = test_support::read_text(dir_ / "stderr.txt");
        result.state = test_support::read_text(dir_ / "state.txt");
        const auto screen = test_support::ScreenDump::read(dir_ / "screen.out");
        if (screen.graphics()) {
            result.page = screen.page;
        } else {
            result.rows = screen.rows;
        }
        std::ifstream sound(dir_ / "sound.txt");
        for (std::string line; std::getline(sound, line);) {
            if (line.ends_with(" on 1331")) ++result.bells;
            if (line.ends_with(" on 750")) ++result.clicks;
        }
        return result;
    }

    void write_data(const std::string& name, std::span<const uint8_t> bytes) {
        test_support::write_bytes(dir_ / "data" / name, bytes);
    }
    std::vector<uint8_t> data(const std::string& name) const {
        return read_bytes(dir_ / "data" / name);
    }

    test_support::TempDir temp_{std::string("cragsmith-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path& dir_ = temp_.path();
};

// The saved file as the tables.
common::Landscape tables_of(const Outcome& run) {
    common::Landscape tables;
    EXPECT_EQ(run.file.size(), common::LANDSCAPE_BYTES);
    std::copy_n(run.file.begin(), std::min(run.file.size(), common::LANDSCAPE_BYTES),
                tables.bytes().begin());
    return tables;
}

// What every saved landscape keeps: the file's rules, and a blank pool after the last record.
void expect_sound_file(const Outcome& run) {
    ASSERT_EQ(run.file.size(), common::LANDSCAPE_BYTES);
    const auto check = common::check_landscape(run.file);
    EXPECT_TRUE(check.sound()) << check.describe();
    const common::Landscape tables = tables_of(run);
    const int last = tables.last_column();
    const int end = tables.FIRST_LANDSCAPE_TABLE(last) + 4 + tables.row_count(last);
    const auto pool = tables.pool();
    EXPECT_TRUE(std::all_of(pool.begin() + end, pool.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(EndToEnd, TheFirstColumnsFollowTheCursor) {
    Keys keys;
    keys.start("A first valley").key("<Right>", 7);
    keys.key("<Right>").key("<Down>", 5).columns(1).columns(78).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    const common::Landscape t = tables_of(run);

    const std::string description(t.DESCRIPTION().begin() + 2, t.DESCRIPTION().end());
    EXPECT_EQ(description, "A first valley" + std::string(62, ' '));
    EXPECT_EQ(run.file[0], 76);
    EXPECT_EQ(run.file[1], 0);
    EXPECT_EQ(t.row(0, 0), 0xFF);
    EXPECT_EQ(t.LAST_Y_BYTE(0), 0);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(1), 5);
    EXPECT_EQ(t.top(1), 16000);
    EXPECT_EQ(t.row_count(1), 6);
    EXPECT_EQ(t.LAST_Y_BYTE(1), 5);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(2), 15);
    EXPECT_EQ(t.top(2), 16005);
    EXPECT_EQ(t.MAX_OFF(), 8);
    EXPECT_EQ(t.last_column(), 81);
    EXPECT_EQ(run.clicks, 81);
}

TEST_F(EndToEnd, TheQuitIsRefusedInColumn79AndSavesFromColumn80) {
    Keys keys;
    keys.start().columns(79).key("q").columns(1).key("<Right>", 3).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    EXPECT_EQ(run.bells, 1);
    const common::Landscape t = tables_of(run);
    EXPECT_EQ(t.MAX_OFF(), 8);
    EXPECT_EQ(t.row(80, 0), 0xFF);
    EXPECT_EQ(t.row_count(81), 1);
    EXPECT_EQ(t.row(81, 0), 0x80);
}

TEST_F(EndToEnd, AReloadedLandscapeGrowsByOneColumnOnAnImmediateQuit) {
    Keys first;
    first.start("Twice").columns(80).key("<Down>", 3).key("q");
    const Outcome before = play(first);
    ASSERT_EQ(before.status, 0);
    Keys second;
    second.key("<Enter> <Enter> <Esc> q");
    const Outcome after = play(second);
    ASSERT_EQ(after.status, 0);
    expect_sound_file(after);
    const common::Landscape a = tables_of(before), b = tables_of(after);
    EXPECT_EQ(b.MAX_OFF(), a.MAX_OFF() + 8);
    const int last = a.last_column();
    // Every byte of the file is as it was, but for MAX_OFF, the old closing column's row 0,
    // the new closing column's place and its record.
    const size_t old_row = common::MAIN_LANDSCAPE_TABLE_AT + a.FIRST_LANDSCAPE_TABLE(last) + 4;
    const size_t place = common::FIRST_LANDSCAPE_TABLE_AT + 2 * size_t(last + 1);
    const std::vector<size_t> may_change{common::MAX_OFF_AT,
                                         common::MAX_OFF_AT + 1,
                                         place,
                                         place + 1,
                                         old_row,
                                         old_row + 1,
                                         old_row + 2,
                                         old_row + 3,
                                         old_row + 5};
    for (size_t i = 0; i < common::LANDSCAPE_BYTES; ++i) {
        if (before.file[i] != after.file[i]) {
            EXPECT_NE(std::find(may_change.begin(), may_change.end(), i), may_change.end()) << i;
        }
    }
    EXPECT_EQ(b.FIRST_LANDSCAPE_TABLE(last + 1), a.FIRST_LANDSCAPE_TABLE(last) + 5);
    EXPECT_EQ(b.row_count(last + 1), 1);
    EXPECT_EQ(b.row(last + 1, 0), 0x80);
    EXPECT_EQ(b.LAST_Y_BYTE(last), 0);
    EXPECT_EQ(b.row(last, 0), 0xFF);
    EXPECT_EQ(b.top(last + 1), a.top(last));
}

TEST_F(EndToEnd, UpStopsAtTheTopOfTheWorld) {
    // A landscape drawn by the editor's routines, as the default landscapes are: 60 columns
    // that climb 254 rows each, from 16,000 to 760, then flat to column 81.
    {
        platform::Machine machine;
        editor::Editor drawing(machine);
        drawing.START_NEW_LANDSCAPE();
        for (int column = 0; column < 60; ++column) {
            for (int i = 0; i < 254; ++i) drawing.MOVE_UP();
            for (int i = 0; i < 8; ++i) drawing.MOVE_RIGHT();
        }
        while (drawing.cursor.X_BYTE < 80) drawing.MOVE_RIGHT();
        ASSERT_TRUE(drawing.complete_landscape());
        const auto bytes = drawing.landscape_bytes();
        write_data("landscp1", bytes);
    }
    Keys keys;
    keys.key("<Enter> <Enter> <Esc>").key("<Up>", 254).columns(1).key("<Up>", 40).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    EXPECT_EQ(run.bells, 0);
    const common::Landscape t = tables_of(run);
    EXPECT_EQ(t.last_column(), 83);
    EXPECT_EQ(t.top(81), 760 - 254);
    // From 506 the column grows to 480, once more to 479, and no further.
    EXPECT_EQ(t.top(82), 479);
    EXPECT_EQ(t.row_count(82), 28);
    uint16_t highest = 0xFFFF;
    for (int c = 0; c <= t.last_column(); ++c) highest = std::min(highest, t.top(c));
    EXPECT_EQ(highest, 479);
}

TEST_F(EndToEnd, AColumnHolds254RowsDownAnd255Up) {
    Keys keys;
    keys.start().key("<Down>", 260).columns(1).key("<Up>", 255).columns(80).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    EXPECT_EQ(run.bells, 7 + 1);
    const common::Landscape t = tables_of(run);
    EXPECT_EQ(t.row_count(0), 254);
    EXPECT_EQ(t.LAST_Y_BYTE(0), 253);
    EXPECT_EQ(t.row_count(1), 255);
    EXPECT_EQ(t.top(1), 16253 - 254);
    EXPECT_EQ(t.LAST_Y_BYTE(1), 0);
    EXPECT_EQ(t.top(2), 16253 - 254);
}

TEST_F(EndToEnd, AGunOnANewLandscape) {
    Keys keys;
    keys.start().key("g").key("g").columns(80).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    EXPECT_EQ(run.bells, 1);
    const common::Landscape t = tables_of(run);
    EXPECT_EQ(t.top(0), 15982);
    EXPECT_EQ(t.top(1), 15982);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(2), 46);
    EXPECT_EQ(t.top(2), 16000);
    EXPECT_EQ(t.GUN_TABLE(0), 1);
    EXPECT_EQ(t.GUN_TABLE(1), 1);
    EXPECT_EQ(t.GUN_TABLE(2), 0);
    EXPECT_EQ(t.MAX_OFF(), 3 * 8);  // columns 2 to 81 drawn, 82 completed, 83 closing
    EXPECT_NE(run.state.find("GUN_TABLE[0]=1\nGUN_TABLE[1]=1\n"), std::string::npos);
}

TEST_F(EndToEnd, ASiloAndOneBackspace) {
    Keys keys;
    keys.start().columns(1).key("m").columns(2).key("m").key("<Backspace>").columns(80).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    const common::Landscape t = tables_of(run);
    EXPECT_EQ(t.GUN_TABLE(1), 2);
    EXPECT_EQ(t.GUN_TABLE(2), 2);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(3), 5 + 82);
    EXPECT_EQ(t.top(3), 16000);
    // The second silo went with one Backspace; the outline carries on from its place.
    EXPECT_EQ(t.GUN_TABLE(5), 0);
    EXPECT_EQ(t.GUN_TABLE(6), 0);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(6), 5 + 82 + 10 + 5);
    EXPECT_EQ(t.row_count(5), 1);
}

TEST_F(EndToEnd, ThePoolFillsWithOneBellAndTheOverviewStillQuits) {
    Keys keys;
    keys.start();
    // Each silo and the column after it take 87 bytes; the 477th silo fills the pool.
    for (int i = 0; i < 477; ++i) keys.key("m").columns(1);
    keys.key("m").key("q").key("<Tab> q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    expect_sound_file(run);
    EXPECT_EQ(run.bells, 1);
    const common::Landscape t = tables_of(run);
    const int last = 476 * 3 + 2;
    EXPECT_EQ(t.last_column(), last);
    EXPECT_EQ(t.FIRST_LANDSCAPE_TABLE(last), 476 * 87 + 82);
    EXPECT_EQ(t.row(last, 0), 0xFF);
    EXPECT_EQ(t.GUN_TABLE(last - 1), 2);
}

TEST_F(EndToEnd, TheOverviewOfANewLandscape) {
    Keys keys;
    keys.start().key("<Tab>").then_stop();
    const Outcome run = play(keys);
    EXPECT_EQ(run.status, 3);  // the script ran out in the overview
    EXPECT_TRUE(run.file.empty());
    EXPECT_EQ(run.value("OVERVIEW_Y_OFFSET"), 242);
    ASSERT_FALSE(run.page.empty());
    for (int x = 40; x <= 60; ++x) EXPECT_TRUE(run.lit(x, 284)) << x;
    EXPECT_FALSE(run.lit(50, 283));
    EXPECT_TRUE(run.lit(40, 292));
    // The empty pool's meter: one column of 9 pixels at 238, inside the box.
    for (int y = 12; y <= 20; ++y) {
        EXPECT_TRUE(run.lit(238, y)) << y;
        EXPECT_FALSE(run.lit(239, y)) << y;
    }
}

TEST_F(EndToEnd, DownInTheOverviewReachesTheBottomBorder) {
    Keys keys;
    // 595 scrolls of 16 rows: Y_OFFSET 25,280, so the overview starts at 540.
    keys.start().key("k", 595).key("<Tab>").key("<Down>").then_stop();
    const Outcome run = play(keys);
    EXPECT_EQ(run.value("Y_OFFSET"), 25280);
    EXPECT_EQ(run.value("OVERVIEW_Y_OFFSET"), 555);
    for (int x = 39; x <= 600; ++x) EXPECT_TRUE(run.lit(x, 479)) << x;
    EXPECT_FALSE(run.lit(38, 479));
    EXPECT_FALSE(run.lit(300, 33));
}

// A sound landscape 81 columns wide with the description, drawn by the editor's routines.
std::vector<uint8_t> small_landscape(const std::string& description) {
    platform::Machine machine;
    editor::Editor drawing(machine);
    drawing.START_NEW_LANDSCAPE();
    drawing.set_description(description);
    while (drawing.cursor.X_BYTE < 80) drawing.MOVE_RIGHT();
    drawing.complete_landscape();
    return {drawing.landscape_bytes().begin(), drawing.landscape_bytes().end()};
}

TEST_F(EndToEnd, TheDirectoryShowsTheTitleAndEverySlot) {
    write_data("LANDSCP2", small_landscape("Upper-case name"));
    Keys keys;
    const Outcome run = play(keys.then_stop());
    ASSERT_EQ(run.rows.size(), 51u);
    EXPECT_EQ(run.rows[1].substr(24, 29), "LANDSCAPE EDITOR for ORBIMENT");
    EXPECT_EQ(run.rows[3].substr(29, 23), "cragsmith: draw terrain");
    EXPECT_EQ(run.rows[6].substr(31, 19), "LANDSCAPE DIRECTORY");
    EXPECT_EQ(run.rows[8].substr(21, 37), "Select a landscape to edit or create.");
    EXPECT_EQ(run.rows[9].substr(19, 42), "Use the Up and Down arrow keys, and Enter.");
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(run.rows[size_t(11 + slot)].substr(0, 2), std::to_string(slot + 1) + ".");
    }
    EXPECT_EQ(run.rows[11].substr(3, 76), std::string(35, ' ') + "<empty>" + std::string(34, ' '));
    EXPECT_EQ(run.rows[12].substr(3, 76), "Upper-case name" + std::string(61, ' '));
    // Slot 1 is chosen at start: black on green.
    const std::string& attrs = run.rows[26 + 11];
    EXPECT_EQ(attrs.substr(3 * 2, 4), "2020");
    EXPECT_EQ(run.rows[26 + 12].substr(3 * 2, 4), "0202");
    EXPECT_EQ(run.rows[26 + 1].substr(24 * 2, 2), "0D");
}

TEST_F(EndToEnd, ADamagedSlotIsRefusedAndKeptAsItWas) {
    const std::vector<uint8_t> junk(3000, 0x5A);
    write_data("landscp2", junk);
    Keys keys;
    keys.key("<Down> <Enter>").key("<Down> <Enter>").key("<Enter> <Esc>").columns(80).key("q");
    const Outcome run = play(keys);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.bells, 1);
    EXPECT_EQ(data("landscp2"), junk);
    EXPECT_EQ(data("landscp3").size(), common::LANDSCAPE_BYTES);
    EXPECT_TRUE(run.file.empty());
}

TEST_F(EndToEnd, EscShowsTheInstructionsAndThenTheWindowAgain) {
    Keys instructions;
    instructions.start().key("<Right>", 3).key("<Esc>");
    const Outcome shown = play(instructions.then_stop());
    ASSERT_EQ(shown.rows.size(), 51u);
    EXPECT_EQ(shown.rows[0].substr(34, 12), "INSTRUCTIONS");
    EXPECT_EQ(shown.rows[23].substr(19, 49), "to quit.  This automatically saves the landscape.");
    EXPECT_EQ(shown.rows[26 + 23].substr(17 * 2, 2), "0E");

    Keys back;
    back.start().key("<Right>", 3).key("<Esc> <Esc>");
    const Outcome window = play(back.then_stop());
    ASSERT_FALSE(window.page.empty());
    for (int x = 0; x <= 3; ++x) EXPECT_TRUE(window.lit(x, 240)) << x;
    EXPECT_FALSE(window.lit(4, 240));
}

// A signal in the middle of a save (the fault shim raises it halfway through writing
// landscp1.new): the save finishes as it would have, and leaves no landscp1.new of its
// own to stand in the way of the next save. Ctrl+C, Ctrl+\ and SIGTERM then end the
// run as the quit does; any other signal ends it only once the save is done.
TEST_F(EndToEnd, ASignalDuringASaveLeavesNoNewFileBehind) {
    Keys draw;
    draw.start().columns(81).key("q");
    ASSERT_EQ(play(draw).status, 0);
    const std::vector<uint8_t> whole = data("landscp1");
    ASSERT_EQ(whole.size(), common::LANDSCAPE_BYTES);
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGUSR1}) {
        fs::remove(dir_ / "data" / "landscp1");
        const int status = test_support::run_headless(
            CRAGSMITH, dir_ / "data", draw.str(), dir_,
            std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + FAULTS_SHIM +
                " FAULT_PATH=landscp1.new FAULT_SIGNAL=" + std::to_string(signal));
        if (signal != SIGUSR1) {
            EXPECT_EQ(status, 0) << signal;
        }
        EXPECT_FALSE(fs::exists(dir_ / "data" / "landscp1.new")) << signal;
        EXPECT_TRUE(data("landscp1") == whole) << signal;

        // The next save of the slot is not refused.
        Keys again;
        again.start().columns(1).key("q");
        const Outcome saved = play(again);
        EXPECT_EQ(saved.status, 0) << signal << saved.errors;
        EXPECT_EQ(saved.errors.find("in the way"), std::string::npos) << saved.errors;
        EXPECT_EQ(saved.file.size(), common::LANDSCAPE_BYTES) << signal;
    }
}

TEST_F(EndToEnd, AFailedSaveIsToldAndTheEditingGoesOn) {
    fs::create_directory(dir_ / "data" / "landscp1.new");  // nothing can be saved
    Keys keys;
    keys.start().columns(80).key("q").key("<Space>").key("<Esc>").key("<Right>");
    const Outcome run = play(keys.then_stop(400));  // the clicks take 243 frames
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "landscp1"));
    EXPECT_NE(run.errors.find("cragsmith: cannot save landscp1: landscp1.new is in the way"),
              std::string::npos)
        << run.errors;
    // Back in the editing window after the message, with the cursor where the quit found
    // it: the Right drew the second pixel of column 80.
    EXPECT_EQ(run.value("X_BYTE"), 80);
    EXPECT_EQ(run.value("BIT"), 1);
    ASSERT_FALSE(run.page.empty());
    EXPECT_TRUE(run.lit(79 * 8 + 1, 240));  // the view: columns 2 to 81
}

// A file the user may not write is loaded and can be edited, but the quit refuses to
// save over it, on the screen and on standard error, and the file keeps its bytes and
// its mode. (The test marks it read-only by its bits, which hold even for root.)
TEST_F(EndToEnd, AReadOnlyLandscapeIsEditedButNotSavedOver) {
    Keys draw;
    draw.start().columns(81).key("q");
    ASSERT_EQ(play(draw).status, 0);
    const std::vector<uint8_t> saved = data("landscp1");
    fs::permissions(dir_ / "data" / "landscp1", fs::perms(0444));

    Keys look;
    look.key("<Enter>");
    const Outcome told = play(look.then_stop());
    ASSERT_EQ(told.rows.size(), 51u);
    EXPECT_EQ(told.rows[18].substr(0, 66),
              "landscp1 is read-only: it can be viewed and edited, but not saved.");

    Keys edit;
    edit.start().columns(3).key("q");
    const Outcome refused = play(edit.then_stop(400));
    EXPECT_EQ(refused.status, 3);
    ASSERT_EQ(refused.rows.size(), 51u);
    EXPECT_EQ(refused.rows[0].substr(0, 45), "The landscape could not be saved in landscp1:");
    EXPECT_EQ(refused.rows[1].substr(0, 21), "landscp1 is read-only");
    EXPECT_NE(refused.errors.find("cragsmith: cannot save landscp1: landscp1 is read-only"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(data("landscp1"), saved);
    EXPECT_EQ(fs::status(dir_ / "data" / "landscp1").permissions() & fs::perms::all,
              fs::perms(0444));
}

// A new file left behind by a save that did not finish is named at the start, and never
// taken for the slot's landscape.
TEST_F(EndToEnd, AFileLeftByAnUnfinishedSaveIsToldAtTheStart) {
    write_data("landscp3.new", std::vector<uint8_t>(common::LANDSCAPE_BYTES, 0));
    Keys keys;
    const Outcome run = play(keys.then_stop());
    ASSERT_EQ(run.rows.size(), 51u);
    EXPECT_EQ(run.rows[4].find("landscp3.new: left by a save that did not finish, not loaded."),
              0u);
    EXPECT_EQ(run.rows[13].substr(3, 76), run.rows[11].substr(3, 76));  // shown as <empty>
    EXPECT_NE(run.errors.find("landscp3.new: left by a save that did not finish"),
              std::string::npos)
        << run.errors;
}

// A folder under a slot's name is refused like a damaged file, never drawn into.
TEST_F(EndToEnd, AFolderInASlotIsRefused) {
    fs::create_directory(dir_ / "data" / "landscp1");
    Keys keys;
    keys.key("<Enter>");
    const Outcome run = play(keys.then_stop());
    EXPECT_EQ(run.bells, 1);
    ASSERT_EQ(run.rows.size(), 51u);
    EXPECT_NE(run.rows[11].find("<damaged: not a file>"), std::string::npos) << run.rows[11];
    EXPECT_EQ(run.value("FILE_SELECTOR"), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "data" / "landscp1"));
}

}  // namespace
