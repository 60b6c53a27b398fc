// What `make run` does after the build: scripts/prepare-play fills play/ with GAMEDATA and
// the six landscapes and never touches a landscape the player has edited; then the game
// starts there in its window. The window is opened on a virtual X server, "q" is typed at
// the menu, and the game must end with status 0. The programs are the ones this build
// made; nothing is rebuilt.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/landscape_file.h"
#include "play_support.h"
#include "window_play.h"

namespace play {
namespace {

using namespace std::chrono_literals;

Result prepare(const fs::path& build, const fs::path& play_dir) {
    return run_program({"sh", PREPARE_PLAY, build.string(), play_dir.string()});
}

TEST(PreparePlay, FirstUseBringsTheGameDataAndTheSixLandscapes) {
    const fs::path play_dir = fresh_dir("first_use") / "play";
    const Result run = prepare(BUILD_DIR, play_dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_bytes(play_dir / "GAMEDATA"), read_bytes(gamedata_file()));
    for (int slot = 0; slot < SLOTS; ++slot) {
        const std::string name = common::slot_file_name(slot);
        EXPECT_EQ(read_bytes(play_dir / name), read_bytes(landscape_file(slot))) << name;
    }
    // Nothing else but the list of the defaults given: the folder is the game's data
    // directory.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(play_dir)) ++files;
    EXPECT_EQ(files, 1 + SLOTS + 1);
    EXPECT_TRUE(fs::exists(play_dir / "defaults-given"));
}

// A slot the player emptied stays empty, so the editor starts a new landscape there;
// taking its line out of defaults-given brings the default back, and only into an empty
// slot.
TEST(PreparePlay, AnEmptiedSlotStaysEmptyUntilItsLineIsTakenOut) {
    const fs::path play_dir = fresh_dir("emptied") / "play";
    ASSERT_EQ(prepare(BUILD_DIR, play_dir).status, 0);
    fs::remove(play_dir / "landscp2");
    fs::remove(play_dir / "landscp4");
    for (int run = 0; run < 2; ++run) {
        const Result again = prepare(BUILD_DIR, play_dir);
        ASSERT_EQ(again.status, 0) << again.output;
        EXPECT_FALSE(fs::exists(play_dir / "landscp2")) << run;
        EXPECT_FALSE(fs::exists(play_dir / "landscp4")) << run;
    }
    // Slot 2's line taken out (written in upper case, with a damaged line beside it):
    // slot 2 comes back, slot 4 stays empty.
    std::string list = read_text(play_dir / "defaults-given");
    list.erase(list.find("landscp2\n"), 9);
    const size_t four = list.find("landscp4");
    list.replace(four, 8, "LANDSCP4  ");
    write_text(play_dir / "defaults-given", list + "not a name!\n");
    const Result back = prepare(BUILD_DIR, play_dir);
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_EQ(read_bytes(play_dir / "landscp2"), read_bytes(landscape_file(1)));
    EXPECT_FALSE(fs::exists(play_dir / "landscp4"));
    const std::string again = read_text(play_dir / "defaults-given");
    EXPECT_NE(again.find("landscp2\n"), std::string::npos);
    EXPECT_NE(again.find("landscp4\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("not a name"), std::string::npos);
    // The list written whole, never half.
    for (const auto& entry : fs::directory_iterator(play_dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
    }
}

TEST(PreparePlay, KeepsTheLandscapesThePlayerHasEditedInAnyCase) {
    const fs::path play_dir = fresh_dir("keeps_edits");
    write_text(play_dir / "LANDSCP3", "drawn by the player, upper case");
    write_text(play_dir / "landscp5", "drawn by the player");
    write_text(play_dir / "GAMEDATA", "an older game data file");
    const Result run = prepare(BUILD_DIR, play_dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_text(play_dir / "LANDSCP3"), "drawn by the player, upper case");
    EXPECT_FALSE(fs::exists(play_dir / "landscp3")) << "a second file for slot 3";
    EXPECT_EQ(read_text(play_dir / "landscp5"), "drawn by the player");
    EXPECT_EQ(read_bytes(play_dir / "landscp1"), read_bytes(landscape_file(0)));
    // The game data is the game's own, not the player's: it follows the build.
    EXPECT_EQ(read_bytes(play_dir / "GAMEDATA"), read_bytes(gamedata_file()));

    // A second run changes nothing.
    const Result again = prepare(BUILD_DIR, play_dir);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(read_text(play_dir / "LANDSCP3"), "drawn by the player, upper case");
    EXPECT_EQ(read_text(play_dir / "landscp5"), "drawn by the player");

    // The player's own landscape, deleted, leaves its slot empty too.
    fs::remove(play_dir / "LANDSCP3");
    ASSERT_EQ(prepare(BUILD_DIR, play_dir).status, 0);
    EXPECT_FALSE(fs::exists(play_dir / "landscp3"));
    EXPECT_FALSE(fs::exists(play_dir / "LANDSCP3"));
}

TEST(PreparePlay, RefusesABuildWithoutGameData) {
    const fs::path dir = fresh_dir("no_build");
    const Result run = prepare(dir / "build", dir / "play");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("GAMEDATA"), std::string::npos) << run.output;
}

class MakeRun : public InTheWindow {
  protected:
    void SetUp() override {
        InTheWindow::SetUp();
        if (IsSkipped()) return;
        dir_ = fresh_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
        play_ = dir_ / "play";
        const Result prepared = prepare(BUILD_DIR, play_);
        ASSERT_EQ(prepared.status, 0) << prepared.output;
        start_display();
    }

    fs::path play_;
};

// As `make run` starts it: no options, in play/. The menu waits in the window; "q" there
// ends the game.
TEST_F(MakeRun, TheGameOpensItsWindowInPlayAndQuitsOnQ) {
    const fs::path log = dir_ / "orbiment.log";
    if (installed("xdotool")) {
        Child game({ORBIMENT}, window_env(), log, -1, play_);
        ASSERT_TRUE(find_window()) << "no window; " << read_text(log);
        // Time for the game data and the directory to be read and the menu to be up.
        std::this_thread::sleep_for(1500ms);
        ASSERT_EQ(x("xdotool key --delay 40 q"), 0);
        EXPECT_EQ(game.wait(20s), 0) << read_text(log);
    } else {
        // Without xdotool the "q" comes from a script played in the window.
        write_text(dir_ / "quit.txt", "wait 40\nkey q\n");
        Child game({ORBIMENT, "--input", (dir_ / "quit.txt").string()}, window_env(), log, -1,
                   play_);
        EXPECT_EQ(game.wait(30s), 0) << read_text(log);
    }
}

}  // namespace
}  // namespace play
