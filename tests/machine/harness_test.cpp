// The headless harness end to end: a small program driven by scripts, and its dumps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/pc/script.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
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

// A recording names its program and format on its first line and ends with an end line;
// cut anywhere short of that line it is refused, never replayed as a shorter run.
TEST_F(Harness, ARecordingCutShortIsRefusedAtEveryCut) {
    ASSERT_EQ(run("key a\nwait 3\nhold RCTRL\nticks 100\nkey <Up>\nwait 2\nrelease RCTRL\n"
                  "key g\nwait 3\nkey q\nwait 1\n",
                  "--record " + (dir / "recorded.txt").string()),
              0);
    const std::string recorded = read_text(dir / "recorded.txt");
    ASSERT_TRUE(recorded.starts_with("recording harness_probe format 1\n")) << recorded;
    ASSERT_TRUE(recorded.ends_with("\nend\n")) << recorded;
    std::string error;
    EXPECT_TRUE(platform::parse_script(recorded, error)) << error;
    EXPECT_TRUE(platform::parse_script(recorded.substr(0, recorded.size() - 1), error)) << error;
    int refused = 0;
    for (size_t cut = 1; cut + 1 < recorded.size(); ++cut) {
        const auto script = platform::parse_script(recorded.substr(0, cut), error);
        EXPECT_FALSE(script) << "accepted when cut after " << cut << " bytes";
        refused += !script;
    }
    EXPECT_EQ(refused, static_cast<int>(recorded.size()) - 2);

    // Told with the line it stops after, before the run.
    const size_t last_line = recorded.rfind("end\n");
    EXPECT_EQ(run(recorded.substr(0, last_line)), 1);
    const auto lines = std::count(recorded.begin(), recorded.end(), '\n') - 1;
    EXPECT_EQ(errors(), "harness_probe: " + (dir / "in.txt").string() + ": ends early after line " +
                            std::to_string(lines) + "\n");
}

// A recording of another program, or in a format this one does not know, is refused; a
// script written by hand has no first line and no end, and "end" is nothing to it.
TEST_F(Harness, RecordingLinesAreOnlyARecordings) {
    struct Case {
        const char* script;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"recording cragsmith format 1\nkey q\nend\n", 1,
         "in.txt: a recording of cragsmith, not of harness_probe"},
        {"recording harness_probe format 2\nkey q\nend\n", 1,
         "in.txt: line 1: a recording in format 2, which this program cannot read (it reads "
         "format 1)"},
        {"recording harness_probe\nkey q\nend\n", 1,
         "in.txt: line 1: expected a recording's first line, such as: recording orbiment format "
         "1"},
        {"recording harness_probe format 1\nkey q\nend\nwait 1\n", 1,
         "in.txt: line 4: a line after the end"},
        {"recording harness_probe format 1\nkey q\nend\n# a note\n\n", 0, ""},
        {"# by hand\nrecording harness_probe format 1\nkey q\n", 1,
         "in.txt: line 2: unknown directive recording"},
        {"key q\nend\n", 1, "in.txt: line 2: unknown directive end"},
        {"key a\nwait 1\nkey q\n", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.script), c.status) << c.script;
        if (*c.said) {
            EXPECT_NE(errors().find(c.said), std::string::npos) << c.script << errors();
        } else {
            EXPECT_EQ(errors(), "") << c.script;
        }
    }
}

// Ctrl+C (or any closing signal) ends a recorded run as a close does: the recording gets
// its end line, and replays.
TEST_F(Harness, ARunEndedByASignalStillEndsItsRecording) {
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        std::ofstream(dir / "long.txt") << "key a\nwait 1000000000\n";
        fs::remove(dir / "recorded.txt");
        test_support::Child probe(
            {HARNESS_PROBE, "--headless", "--data", dir.string(), "--input",
             (dir / "long.txt").string(), "--record", (dir / "recorded.txt").string()},
            {}, dir / "probe.log");
        // The first line is there once the run has begun.
        for (int i = 0; i < 1000 && read_text(dir / "recorded.txt").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(probe.pid(), signal);
        EXPECT_EQ(probe.wait(std::chrono::seconds(20)), 0)
            << signal << ": " << read_text(dir / "probe.log");
        const std::string recorded = read_text(dir / "recorded.txt");
        EXPECT_TRUE(recorded.ends_with("\nend\n")) << signal << ": " << recorded;
        std::string error;
        EXPECT_TRUE(platform::parse_script(recorded, error)) << signal << ": " << error;
    }
}

// Outputs never write over what the programs read, nor over each other: refused in one
// line before the run, with nothing written.
TEST_F(Harness, AnOutputOverAnInputOrAnotherOutputIsRefused) {
    fs::create_directory(dir / "elsewhere");
    for (const char* name : {"GAMEDATA", "landscp1", "landscp3"}) {
        std::ofstream(dir / name) << name << " holds this\n";
    }
    fs::create_symlink(dir / "landscp3", dir / "elsewhere" / "link");
    const std::string data = dir.string() + "/";
    const std::string other = (dir / "elsewhere").string() + "/";
    struct Case {
        std::string options;
        std::string said;
    };
    const Case cases[] = {
        {"--record " + data + "landscp1",
         "--record " + data + "landscp1 would write over landscp1"},
        {"--sound-log " + data + "GAMEDATA", "would write over GAMEDATA of the data folder"},
        {"--sound-log " + data + "gamedata", "would write over gamedata of the data folder"},
        {"--record " + data + "LANDSCP2.new", "would write over LANDSCP2.new of the data folder"},
        {"--sound-log " + other + "link", "would write over landscp3 of the data folder"},
        {"--record " + other + "f --sound-log " + other + "f",
         "--record and --sound-log name one file, " + other + "f; give each its own"},
        {"--record " + other + "f --sound-log " + other + "../elsewhere/f",
         "--record and --sound-log name one file"},
        {"--record " + (dir / "in.txt").string(), "--input and --record name one file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("key t\nwait 2\nkey q\n", c.options), 1) << c.options;
        const std::string said = errors();
        EXPECT_TRUE(said.starts_with("harness_probe: ")) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.options << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        for (const char* name : {"GAMEDATA", "landscp1", "landscp3"}) {
            EXPECT_EQ(read_text(dir / name), std::string(name) + " holds this\n") << c.options;
        }
        EXPECT_FALSE(fs::exists(dir / "elsewhere" / "f")) << c.options;
        EXPECT_FALSE(fs::exists(dir / "LANDSCP2.new")) << c.options;
        EXPECT_EQ(read_text(dir / "in.txt"), "key t\nwait 2\nkey q\n") << c.options;
    }
    // Names that are no data file, and a device named twice, are written as asked.
    EXPECT_EQ(run("key q\n", "--record " + data +
                                 "landscp7 --sound-log /dev/null --dump-state "
                                 "/dev/null"),
              0)
        << errors();
    EXPECT_TRUE(read_text(dir / "landscp7").starts_with("recording harness_probe format 1\n"));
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
