// What `make run` does after the build: scripts/prepare-play fills play/ with GAMEDATA and
// the six landscapes and never touches a landscape the player has edited; then the game
// starts there in its window. The window is opened on a virtual X server, "q" is typed at
// the menu, and the game must end with status 0. The programs are the ones this build
// made; nothing is rebuilt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/landscape_file.h"
#include "play_support.h"
#include "tests/support/x_session.h"

namespace play {
namespace {

using namespace std::chrono_literals;
using test_support::Child;
using test_support::installed;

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
    // Nothing else: the folder is the game's data directory.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(play_dir)) ++files;
    EXPECT_EQ(files, 1 + SLOTS);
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
}

TEST(PreparePlay, RefusesABuildWithoutGameData) {
    const fs::path dir = fresh_dir("no_build");
    const Result run = prepare(dir / "build", dir / "play");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("GAMEDATA"), std::string::npos) << run.output;
}

class MakeRun : public testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        dir_ = fresh_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
        play_ = dir_ / "play";
        const Result prepared = prepare(BUILD_DIR, play_);
        ASSERT_EQ(prepared.status, 0) << prepared.output;
        start_display();
    }

    void start_display() {
        xvfb_ = std::make_unique<test_support::VirtualDisplay>(dir_ / "xvfb.log");
        ASSERT_FALSE(xvfb_->display().empty()) << read_text(dir_ / "xvfb.log");
        display_ = xvfb_->display();
    }

    // The player's settings are made afresh in the run's own folder. In a sanitizer
    // build the window's system libraries (X, SDL, D-Bus) leave blocks
    // behind at exit whose allocation stacks the leak checker cannot even name, so it is
    // off for this run; the headless tests check the same program code for leaks.
    std::vector<std::string> env() const {
        return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                test_support::runtime_dir_setting(dir_),
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS,
                "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
    }

    // A command of the X tools on our display.
    int x(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + " timeout 20 " + command).c_str());
    }

    fs::path dir_, play_;
    std::string display_;
    std::unique_ptr<test_support::VirtualDisplay> xvfb_;
};

// As `make run` starts it: no options, in play/. The menu waits in the window; "q" there
// ends the game.
TEST_F(MakeRun, TheGameOpensItsWindowInPlayAndQuitsOnQ) {
    const fs::path log = dir_ / "orbiment.log";
    if (installed("xdotool")) {
        Child game({ORBIMENT}, env(), log, -1, play_);
        ASSERT_EQ(x("xdotool search --sync --name '^Orbiment$' > " + (dir_ / "window.id").string()),
                  0)
            << "no window; " << read_text(log);
        std::string id = read_text(dir_ / "window.id");
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(x("xdotool windowfocus --sync " + id), 0);
        // Time for the game data and the directory to be read and the menu to be up.
        std::this_thread::sleep_for(1500ms);
        ASSERT_EQ(x("xdotool key --delay 40 q"), 0);
        EXPECT_EQ(game.wait(20s), 0) << read_text(log);
    } else {
        // Without xdotool the "q" comes from a script played in the window.
        write_text(dir_ / "quit.txt", "wait 40\nkey q\n");
        Child game({ORBIMENT, "--input", (dir_ / "quit.txt").string()}, env(), log, -1, play_);
        EXPECT_EQ(game.wait(30s), 0) << read_text(log);
    }
}

}  // namespace
}  // namespace play
