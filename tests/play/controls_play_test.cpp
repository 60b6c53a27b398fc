// A whole game played in the window with the default settings alone, once from a keyboard
// that never touches right Ctrl or right Alt and once from a game controller: start,
// rotate both ways, bomb, crash, the next module, a pause while thrusting, the report card
// and the end. Each run is recorded, and the recording replays headless to the same dumps.
// Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/script.h"
#include "play_support.h"
#include "window_play.h"

namespace play {
namespace {

using namespace std::chrono_literals;

// A whole game on the pad, in frames of the game's clock.
constexpr const char* PAD_GAME = R"(attach
wait 10
press A            # on the menu: Enter
wait 2
release A
wait 20
press DPadLeft     # in flight: turn anticlockwise,
wait 4
release DPadLeft
press LeftStickRight  # clockwise,
wait 4
release LeftStickRight
press B            # and bomb
wait 20
release B
wait 200           # the crash and its delay
press A            # thrust asks for the next module,
wait 4
release A
wait 10
press B            # and the bomb button starts it
wait 2
release B
wait 30
press RightTrigger # thrusting,
wait 10
press Start        # pause,
wait 1
release Start
wait 20
press Start        # and go on
wait 1
release Start
wait 10
release RightTrigger
detach             # unplugged and plugged in again
wait 10
attach
wait 10
press Back         # q: the report card,
wait 1
release Back
wait 60
press Back         # and q there ends the program
wait 1
release Back
wait 30
)";

class ControlsInTheWindow : public InTheWindow {
  protected:
    void SetUp() override {
        InTheWindow::SetUp();
        if (IsSkipped()) return;
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fresh_dir("controls_" + name);
        // Quiet Valley alone: Enter on the menu starts it, and a module left to fall
        // crashes in the valley below its start.
        data_ = data_dir_with(0, "controls_data_" + name);
        start_display();
    }

    void TearDown() override {
        game_.reset();
        InTheWindow::TearDown();
    }

    // The game in the window with the default settings (a fresh settings folder), its run
    // recorded and its dumps written at the end.
    void start_game(std::vector<std::string> env = {}) {
        const std::vector<std::string> window = window_env();
        env.insert(env.end(), window.begin(), window.end());
        env.push_back("SDL_RENDER_DRIVER=software");
        game_ = std::make_unique<Child>(
            std::vector<std::string>{ORBIMENT, "--data", data_.string(), "--record",
                                     (dir_ / "recorded.txt").string(), "--dump-state",
                                     (dir_ / "window_state.txt").string(), "--dump-screen",
                                     (dir_ / "window_screen.txt").string()},
            env, dir_ / "game.log");
    }

    // Replays the recording headless and compares the dumps with the window's.
    void expect_replay_matches() {
        const Result replay =
            run_program({ORBIMENT, "--headless", "--data", data_.string(), "--input",
                         (dir_ / "recorded.txt").string(), "--dump-state",
                         (dir_ / "headless_state.txt").string(), "--dump-screen",
                         (dir_ / "headless_screen.txt").string()},
                        {std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS});
        ASSERT_EQ(replay.status, 0) << replay.output;
        EXPECT_EQ(read_text(dir_ / "headless_state.txt"), read_text(dir_ / "window_state.txt"));
        EXPECT_EQ(read_text(dir_ / "headless_screen.txt"), read_text(dir_ / "window_screen.txt"));
    }

    // The recording, with the held keys at each "key" line.
    struct Typed {
        std::string keys;
        uint8_t held;
    };
    std::vector<Typed> typed_with_held(uint8_t& ever_held) {
        std::vector<Typed> out;
        std::istringstream in(read_text(dir_ / "recorded.txt"));
        uint8_t held = 0;
        ever_held = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string directive, name;
            words >> directive;
            if (directive == "key") out.push_back({line.substr(4), held});
            if (directive != "hold" && directive != "release") continue;
            while (words >> name) {
                const uint8_t bit = name == "LCTRL"   ? platform::LCTRL
                                    : name == "LALT"  ? platform::LALT
                                    : name == "RCTRL" ? platform::RCTRL
                                                      : platform::RALT;
                held = directive == "hold" ? held | bit : held & ~bit;
                ever_held |= bit;
            }
        }
        return out;
    }

    // What both runs must show: every held key used, the crash and the next module, a
    // pause typed while thrusting, and the report card's quit.
    void expect_whole_game() {
        uint8_t ever = 0;
        const auto typed = typed_with_held(ever);
        EXPECT_EQ(ever, platform::LCTRL | platform::LALT | platform::RCTRL | platform::RALT);
        bool paused_thrusting = false;
        for (const Typed& t : typed) {
            paused_thrusting |= t.keys.starts_with("p") && (t.held & platform::RALT);
        }
        EXPECT_TRUE(paused_thrusting) << read_text(dir_ / "recorded.txt");
        ASSERT_GE(typed.size(), 2u);
        EXPECT_EQ(typed.back().keys, "q");
        const auto state = read_state(dir_ / "window_state.txt");
        EXPECT_EQ(state.at("MODULES"), start_modules_ - 1) << "one crash, then the next module";
        expect_replay_matches();
    }

    // --- the keyboard, through xdotool

    // Screenshots until one shows what is awaited, for up to half a minute.
    bool await(const std::function<bool(const Picture&)>& ready) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            const auto shot = screenshot();
            if (shot && shot->width >= 640 && ready(*shot)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The graphics page shows only black and white; every text screen has colour or grey.
    static bool graphics(const Picture& p) {
        for (int y = 0; y < p.height; y += 3) {
            for (int x = 0; x < p.width; x += 3) {
                const uint32_t c = p.at(x, y);
                if (c != 0 && c != 0xFFFFFF) return false;
            }
        }
        return true;
    }
    static bool text(const Picture& p) { return !graphics(p); }
    // A bitmap message in its block at the top centre of the graphics page: after a crash,
    // the sign that the next module may be asked for.
    static bool message_shown(const Picture& p) {
        if (!graphics(p)) return false;
        const int scale = p.width / 640;
        const int left = (p.width - 640 * scale) / 2, top = (p.height - 480 * scale) / 2;
        int lit = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 34 * 8; x < 46 * 8; ++x) {
                lit += p.at(left + x * scale, top + y * scale) == 0xFFFFFF;
            }
        }
        return lit > 40;
    }

    void type(const std::string& keys) { ASSERT_EQ(x("xdotool key --delay 60 " + keys), 0); }

    fs::path data_;
    std::unique_ptr<Child> game_;
    long start_modules_ = 5;  // a new game's STARTING_MODULES
};

TEST_F(ControlsInTheWindow, AKeyboardWithoutRightCtrlOrAltPlaysAWholeGame) {
    for (const char* tool : {"xdotool", "xwd", "convert"}) {
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    start_game();
    ASSERT_TRUE(find_window()) << read_text(dir_ / "game.log");
    ASSERT_TRUE(await(text)) << "no menu";
    type("Return");
    ASSERT_TRUE(await(graphics)) << "no flight";
    // Falling from the start: turn one way, the other way, and drop bombs.
    press("Left", 150ms);
    press("Right", 150ms);
    press("Down", 400ms);
    // The crash, and once its message is up, thrust asks for the next module and the
    // bomb key starts it.
    ASSERT_TRUE(await(message_shown)) << "no crash";
    ASSERT_EQ(x("xdotool keydown Up"), 0);
    ASSERT_TRUE(await(text)) << "no screen between modules";
    ASSERT_EQ(x("xdotool keyup Up"), 0);
    ASSERT_EQ(x("xdotool keydown Down"), 0);
    ASSERT_TRUE(await(graphics)) << "no next module";
    ASSERT_EQ(x("xdotool keyup Down"), 0);
    // Thrusting, pause, go on (any key), and let go.
    ASSERT_EQ(x("xdotool keydown Up"), 0);
    std::this_thread::sleep_for(200ms);
    type("p");
    std::this_thread::sleep_for(300ms);
    type("a");
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(x("xdotool keyup Up"), 0);
    // q ends the game at the report card, typed while left Ctrl turns the module: it
    // still comes as q, not as Ctrl+Q. And q there ends the program.
    ASSERT_EQ(x("xdotool keydown Control_L"), 0);
    type("q");
    ASSERT_TRUE(await(text)) << "no report card";
    ASSERT_EQ(x("xdotool keyup Control_L"), 0);
    type("q");
    ASSERT_EQ(game_->wait(20s), 0) << read_text(dir_ / "game.log");
    expect_whole_game();
}

TEST_F(ControlsInTheWindow, AGameControllerPlaysAWholeGame) {
    // The pad's presses are timed on the game's own clock, so the run does not depend on
    // how fast this machine is. It is unplugged and plugged in again on the way.
    write_text(dir_ / "pad.txt", PAD_GAME);
    start_game({"ORB_VIRTUAL_PAD=" + (dir_ / "pad.txt").string()});
    ASSERT_EQ(game_->wait(120s), 0) << read_text(dir_ / "game.log");
    expect_whole_game();
}

}  // namespace
}  // namespace play
