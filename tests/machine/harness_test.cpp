// The headless harness end to end: a small program driven by scripts, and its dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::read_text;

class Harness : public ::testing::Test {
  protected:
    // Runs the probe headless on the script; returns its exit status. What it says on
    // standard error is kept in errors().
    int run(const std::string& script, const std::string& extra = "",
            const std::string& input = "") {
        std::ofstream(dir / "in.txt") << script;
        const std::string command =
            std::string(HARNESS_PROBE) + " --headless --data " + dir.string() + " --input " +
            (input.empty() ? (dir / "in.txt").string() : input) + " --dump-state " +
            (dir / "state.txt").string() + " --dump-screen " + (dir / "screen").string() + " " +
            extra + " 2> " + (dir / "errors.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string state() { return read_text(dir / "state.txt"); }
    std::string errors() { return read_text(dir / "errors.txt"); }

    test_support::TempDir temp_{"harness"};
    const fs::path& dir = temp_.path();
};

// A frame takes one key; keys still queued when the script's time is up are never read.
TEST_F(Harness, KeysArriveAtTheFrameOfTheirLine) {
    EXPECT_EQ(run("key a\nwait 2\nkey <Down> 0x07 # comment\nwait 3\nkey q\n"), 0);
    EXPECT_NE(state().find("EVENTS=key@0=97 key@2=0 key@3=80 key@4=7 key@5=113 "),
              std::string::npos)
        << state();
}

TEST_F(Harness, HeldKeysLastUntilReleased) {
    EXPECT_EQ(run("hold RALT LCTRL\nwait 3\nrelease LCTRL\nwait 2\nrelease RALT\nwait 1\nkey q\n"),
              0);
    EXPECT_NE(state().find("held@0=9 held@3=8 held@5=0 key@6=113"), std::string::npos) << state();
}

TEST_F(Harness, AUsedUpScriptStopsAtTheNextTickWithStatus3) {
    EXPECT_EQ(run("key a\nwait 4\n"), 3);
    // Frame 4 starts exactly at the script's end; its first empty poll is the next tick.
    EXPECT_NE(state().find("FRAMES=4\n"), std::string::npos) << state();
    EXPECT_NE(state().find("TICKS=131073\n"), std::string::npos) << state();
    EXPECT_EQ(run(""), 3);
    EXPECT_NE(state().find("FRAMES=0\n"), std::string::npos) << state();
}

TEST_F(Harness, TextTypesTheRestOfTheLine) {
    EXPECT_EQ(run("text a #b\nwait 5\n"), 3);
    const std::string screen = read_text(dir / "screen");
    EXPECT_EQ(screen.substr(0, 13), "harness probe");
    EXPECT_NE(state().find("key@0=97 key@1=32 key@2=35 key@3=98 "), std::string::npos);
}

TEST_F(Harness, TextScreenDumpHasRowsThenAttributes) {
    EXPECT_EQ(run("key q\n"), 0);
    const std::string screen = read_text(dir / "screen");
    std::istringstream lines(screen);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "harness probe" + std::string(67, ' '));
    for (int i = 1; i < 25; ++i) std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 28), "1E1E1E1E1E1E1E1E1E1E1E1E1E07");
}

TEST_F(Harness, GraphicsDumpIsAPbmWithLitPixelsWhite) {
    EXPECT_EQ(run("key g q\nwait 2\n"), 0);
    const std::string pbm = read_text(dir / "screen");
    const std::string header = "P4\n640 480\n";
    ASSERT_EQ(pbm.size(), header.size() + 38400);
    EXPECT_EQ(pbm.substr(0, header.size()), header);
    EXPECT_EQ(static_cast<uint8_t>(pbm[header.size()]), 0x7F);  // pixel (0,0) lit: white
    EXPECT_EQ(static_cast<uint8_t>(pbm[header.size() + 1]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(pbm.back()), 0xFE);  // pixel (639,479)
}

TEST_F(Harness, SoundLogHasEachSpeakerChangeOnTheVirtualClock) {
    EXPECT_EQ(run("key t\nwait 2\nkey o\nwait 1\nkey b\nwait 6\nkey q\n",
                  "--sound-log " + (dir / "sound.txt").string()),
              0);
    EXPECT_EQ(read_text(dir / "sound.txt"), "0 on 1000\n65536 off\n98304 on 1331\n229376 off\n");
}

TEST_F(Harness, ExitStatusOfTheProgramComesThrough) {
    EXPECT_EQ(run("wait 1\nkey x\n"), 7);
}

TEST_F(Harness, BadScriptsAndOptionsAreRefusedWithStatus1) {
    EXPECT_EQ(run("jump 3\n"), 1);
    EXPECT_EQ(run("key <Nope>\n"), 1);
    EXPECT_EQ(run("key q\n", "--no-such-option"), 1);
}

// An output that cannot be written whole is a failure, told in one line, as a dump is.
TEST_F(Harness, ARecordingOrSoundLogOnAFullDiskFailsWithStatus1) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const std::string option : {"--record", "--sound-log", "--dump-state"}) {
        EXPECT_EQ(run("key t\nwait 2\nkey a\nwait 3\nkey q\n", option + " /dev/full"), 1) << option;
        const std::string said = errors();
        EXPECT_NE(said.find("cannot write"), std::string::npos) << option << ": " << said;
        EXPECT_NE(said.find("/dev/full"), std::string::npos) << option << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << option << ": " << said;
    }
}

TEST_F(Harness, AFolderOrWaitsPastTheClocksRangeAreRefusedWithTheLine) {
    fs::create_directory(dir / "scripts");
    EXPECT_EQ(run("", "", (dir / "scripts").string()), 1);
    EXPECT_EQ(errors(), "harness_probe: " + (dir / "scripts").string() +
                            ": line 1: a folder, not a script\n");

    // Each wait alone is in range; together they would wrap a 64-bit clock.
    std::string script;
    for (int i = 0; i < 600; ++i) script += "wait 999999999999\n";
    EXPECT_EQ(run(script + "key q\n"), 1);
    const std::string said = errors();
    EXPECT_NE(said.find("in.txt: line 141: the waits add up to more than"), std::string::npos)
        << said;
}

TEST_F(Harness, ARecordedRunReplaysToTheSameDumps) {
    ASSERT_EQ(run("key a\nwait 3\nhold RCTRL\nticks 100\nkey <Up>\nwait 2\nrelease RCTRL\n"
                  "key g\nwait 3\nkey q\nwait 1\n",
                  "--record " + (dir / "recorded.txt").string()),
              0);
    const std::string first_state = state();
    const std::string first_screen = read_text(dir / "screen");
    ASSERT_EQ(run(read_text(dir / "recorded.txt")), 0);
    EXPECT_EQ(state(), first_state);
    EXPECT_EQ(read_text(dir / "screen"), first_screen);
}

}  // namespace
