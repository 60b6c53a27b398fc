// A game played in the window and recorded: the module crashes, the player goes on to the
// next one with right Ctrl on the between-modules screen (a held key that the game looks
// at between key polls), flies a moment and quits. The recording, replayed headless, must
// give the same game to the last byte: the same state, screen and sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "play_support.h"
#include "window_play.h"

namespace play {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t TEXT_GREY = 0xAAAAAA;  // the text screens' light grey, never on the page

class WindowRecording : public InTheWindow {
  protected:
    void SetUp() override {
        InTheWindow::SetUp();
        if (IsSkipped()) return;
        if (!installed("xdotool") || !installed("xwd") || !installed("convert")) {
            GTEST_SKIP() << "xdotool, xwd or convert is not installed";
        }
        dir_ = data_dir_with(0, "window_recording");
        start_display();
    }

    // Whether the window shows a text screen (grey text) rather than the page.
    bool await_text(bool text) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (const auto shot = screenshot()) {
                bool grey = false;
                for (size_t i = 0; i + 2 < shot->rgb.size() && !grey; i += 3) {
                    grey = shot->rgb[i] == 0xAA && shot->rgb[i + 1] == 0xAA &&
                           shot->rgb[i + 2] == 0xAA;
                }
                if (grey == text) return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
};

TEST_F(WindowRecording, ContinuingAfterACrashReplaysHeadlessToTheSameGame) {
    // The script starts the game on the first landscape and lets the module fall; once it
    // has crashed, right Alt brings the between-modules screen. The rest is the keyboard's.
    write_text(dir_ / "start.txt", "key <Enter>\nwait 200\nhold RALT\nwait 2\nrelease RALT\n");
    const auto dumps = [&](const std::string& run) {
        return std::vector<std::string>{"--dump-state",  (dir_ / (run + "_state.txt")).string(),
                                        "--dump-screen", (dir_ / (run + "_screen.txt")).string(),
                                        "--sound-log",   (dir_ / (run + "_sound.txt")).string()};
    };
    std::vector<std::string> args{ORBIMENT, "--input", (dir_ / "start.txt").string(), "--record",
                                  (dir_ / "recorded.txt").string()};
    for (const auto& a : dumps("window")) args.push_back(a);
    Child game(args, window_env(), dir_ / "window.log", -1, dir_);
    ASSERT_TRUE(find_window()) << read_text(dir_ / "window.log");

    ASSERT_TRUE(await_text(true)) << "no between-modules screen; "
                                  << read_text(dir_ / "window.log");
    press("105", 300ms);  // right Ctrl: the next module
    ASSERT_TRUE(await_text(false)) << "the next module did not start";
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(x("xdotool key q"), 0);  // the report card
    ASSERT_TRUE(await_text(true)) << "no report card";
    ASSERT_EQ(x("xdotool key q"), 0);  // and the game ends
    ASSERT_EQ(game.wait(30s), 0) << read_text(dir_ / "window.log");

    const std::string recorded = read_text(dir_ / "recorded.txt");
    ASSERT_NE(recorded.find("hold RCTRL"), std::string::npos) << recorded;
    std::vector<std::string> replay{ORBIMENT,      "--headless", "--data",
                                    dir_.string(), "--input",    (dir_ / "recorded.txt").string()};
    for (const auto& a : dumps("headless")) replay.push_back(a);
    const Result run = run_program(replay);
    ASSERT_EQ(run.status, 0) << run.output << recorded;
    for (const std::string dump : {"_state.txt", "_screen.txt", "_sound.txt"}) {
        EXPECT_EQ(read_text(dir_ / ("headless" + dump)), read_text(dir_ / ("window" + dump)))
            << dump << " differs; the recording:\n"
            << recorded;
    }
}

}  // namespace
}  // namespace play
