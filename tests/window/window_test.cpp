// The demo program in a real window, on a virtual X server: what it shows (read back
// from screenshots), what typed and held keys reach it, and a run recorded in the window
// that replays headless to the same end. Skipped where Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_font.h"
#include "platform/window_render.h"
#include "tests/support/x_session.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Child;
using test_support::installed;
using test_support::Picture;
using test_support::read_ppm;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        dir_ = fs::path(testing::TempDir()) /
               ("window_test_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        start_display();
    }

    // A run's files (screenshots, dumps, logs) are kept only when something failed.
    void TearDown() override {
        xvfb_.reset();
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }

    void start_display() {
        xvfb_ = std::make_unique<test_support::VirtualDisplay>(dir_ / "xvfb.log");
        ASSERT_FALSE(xvfb_->display().empty()) << read_file(dir_ / "xvfb.log");
        display_ = xvfb_->display();
    }

    // The demo's environment: our display, settings of its own, no sound device, and SDL's
    // own renderer, which starts far faster than software OpenGL (the recorded run below
    // keeps the default, so that path is tried too). The leak checker is off: the graphics
    // libraries that SDL loads and unloads leave blocks behind whose allocation stacks it
    // cannot name, so no suppression can match them; the headless runs check our own code.
    std::vector<std::string> demo_env() const {
        return {"DISPLAY=" + display_,
                "SDL_AUDIODRIVER=dummy",
                "SDL_RENDER_DRIVER=software",
                "ASAN_OPTIONS=detect_leaks=0",
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS,
                "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
    }

    std::unique_ptr<Child> start_demo(const std::vector<std::string>& options,
                                      std::vector<std::string> env = {}) {
        std::vector<std::string> args{MACHINE_DEMO};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<std::string> all = demo_env();
        all.insert(all.end(), env.begin(), env.end());  // later settings win
        return std::make_unique<Child>(args, all, dir_ / "demo.log");
    }

    // Runs a command of the X tools on our display.
    int x(const std::string& command) const {
        const std::string line = "DISPLAY=" + display_ + " timeout 10 " + command;
        return std::system(line.c_str());
    }

    // Finds the demo's window once it is on the screen and gives it the keyboard. Tried
    // again and again: while a program starts, X may report a window that is not mapped
    // yet, or one that has just gone away, as an error.
    bool find_window() {
        const fs::path id = dir_ / "window.id";
        for (int tries = 0; tries < 100; ++tries) {
            window_.clear();
            if (x("xdotool search --onlyvisible --name '^machine_demo$' > " + id.string() +
                  " 2>/dev/null") == 0) {
                std::ifstream in(id);
                in >> window_;
            }
            if (!window_.empty() &&
                x("xdotool windowfocus --sync " + window_ + " 2>/dev/null") == 0) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::optional<Picture> screenshot(const std::string& name) {
        const fs::path xwd = dir_ / (name + ".xwd");
        const fs::path ppm = dir_ / (name + ".ppm");
        if (x("xwd -silent -id " + window_ + " > " + xwd.string()) != 0) return {};
        if (std::system(("convert xwd:" + xwd.string() + " " + ppm.string()).c_str()) != 0) {
            return {};
        }
        return read_ppm(ppm);
    }

    // Screenshots until the picture shows what is awaited.
    std::optional<Picture> await(const std::string& name,
                                 const std::function<bool(const Picture&)>& ready) {
        for (int tries = 0; tries < 30; ++tries) {
            auto shot = screenshot(name);
            if (shot && shot->width >= SCREEN_WIDTH && ready(*shot)) {
                // Kept beside the other files of the run, to look at.
                const fs::path xwd = dir_ / (name + ".xwd");
                std::system(
                    ("convert xwd:" + xwd.string() + " " + (dir_ / (name + ".png")).string())
                        .c_str());
                return shot;
            }
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    void key(const std::string& keys) { ASSERT_EQ(x("xdotool key --delay 40 " + keys), 0); }
    // Holds a key given by its X key code: xdotool presses a second modifier along with
    // a right-hand Ctrl or Alt named by keysym, but not with a bare key code.
    void hold(int keycode, std::chrono::milliseconds time) {
        ASSERT_EQ(x("xdotool keydown " + std::to_string(keycode)), 0);
        std::this_thread::sleep_for(time);
        ASSERT_EQ(x("xdotool keyup " + std::to_string(keycode)), 0);
        std::this_thread::sleep_for(100ms);
    }

    std::map<std::string, std::string> state(const fs::path& path) {
        std::map<std::string, std::string> values;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    fs::path dir_;
    std::string display_;
    std::string window_;
    std::unique_ptr<test_support::VirtualDisplay> xvfb_;
};

// The screen's pixel (x, y) in the window's picture, whatever the scale.
struct Screen {
    const Picture& shot;
    int scale() const { return shot.width / SCREEN_WIDTH; }
    int left() const { return (shot.width - SCREEN_WIDTH * scale()) / 2; }
    int top() const { return (shot.height - SCREEN_HEIGHT * scale()) / 2; }
    uint32_t at(int x, int y) const { return shot.at(left() + x * scale(), top() + y * scale()); }
    uint32_t cell(int row, int col, int dx, int dy) const {
        return at(col * FONT_WIDTH + dx, TEXT_TOP + row * FONT_HEIGHT + dy);
    }
};

TEST_F(WindowTest, ShowsTheScreensAndPassesTheKeys) {
    if (!installed("xdotool") || !installed("xwd") || !installed("convert")) {
        GTEST_SKIP() << "xdotool, xwd or convert is not installed";
    }
    auto demo = start_demo({"--dump-state", (dir_ / "state.txt").string()});
    ASSERT_TRUE(find_window()) << read_file(dir_ / "demo.log");

    // The text screen: the 16 colour blocks (light red, colour 12, shows last).
    const auto text = await("text", [](const Picture& p) {
        return Screen{p}.cell(10, 4 + 2 * 12, 4, 8) == TEXT_PALETTE[12];
    });
    ASSERT_TRUE(text) << "no text screen; " << read_file(dir_ / "demo.log");
    const Screen screen{*text};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(screen.cell(10, 4 + 2 * colour, 0, 0), TEXT_PALETTE[colour]) << colour;
        EXPECT_EQ(screen.cell(10, 5 + 2 * colour, 7, 15), TEXT_PALETTE[colour]) << colour;
    }
    EXPECT_EQ(screen.cell(4, 4, 0, 0), 0xAA0000u);  // "White on red" background
    EXPECT_EQ(screen.cell(6, 4, 0, 0), 0x5555FFu);  // bit 7: the light blue background
    // The double top line of the box runs unbroken across its cells, in yellow.
    const auto& double_line = FONT_8X16[0xCD];
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        if (double_line[y] != 0xFF) continue;
        for (int x = 3 * FONT_WIDTH; x < 41 * FONT_WIDTH; ++x) {
            ASSERT_EQ(screen.at(x, TEXT_TOP + 3 * FONT_HEIGHT + y), 0xFFFF55u) << x << "," << y;
        }
    }
    // And the single-line grid's middle bar runs from the left side piece through the
    // cross to the right one (from their vertical strokes in pixel column 4).
    const auto& line = FONT_8X16[0xC4];
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        if (line[y] != 0xFF) continue;
        for (int x = 4 * FONT_WIDTH + 4; x <= 20 * FONT_WIDTH + 4; ++x) {
            ASSERT_EQ(screen.at(x, TEXT_TOP + 14 * FONT_HEIGHT + y), 0x55FF55u) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.at(0, 0), 0u);

    key("g");
    const auto graphics =
        await("graphics", [](const Picture& p) { return Screen{p}.at(500, 100) == LIT_PIXEL; });
    ASSERT_TRUE(graphics) << "no graphics page";
    const Screen page{*graphics};
    EXPECT_EQ(page.at(0, 0), LIT_PIXEL);  // the frame
    EXPECT_EQ(page.at(639, 479), LIT_PIXEL);
    EXPECT_EQ(page.at(1, 1), DARK_PIXEL);
    EXPECT_EQ(page.at(64, 64), LIT_PIXEL);  // the checkerboard
    EXPECT_EQ(page.at(72, 64), DARK_PIXEL);
    EXPECT_EQ(page.at(72, 72), LIT_PIXEL);
    EXPECT_EQ(page.at(340, 300), LIT_PIXEL);  // the diagonal
    EXPECT_EQ(page.at(341, 300), DARK_PIXEL);
    EXPECT_EQ(page.at(479, 100), DARK_PIXEL);  // the block's edge

    hold(37, 300ms);   // left Ctrl
    hold(108, 300ms);  // right Alt
    hold(105, 300ms);  // right Ctrl
    hold(64, 300ms);   // left Alt
    // Typed keys, and the two window keys that the program must not see.
    key("a shift+b Up F1 KP_Up ctrl+c alt+F10 F11 alt+Return Escape BackSpace");
    // The program's own repeat: 250 ms, then 30 a second.
    key("r");
    const auto before_down = std::chrono::steady_clock::now();
    ASSERT_EQ(x("xdotool keydown x"), 0);
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(x("xdotool keyup x"), 0);
    const auto after_up = std::chrono::steady_clock::now();
    // The key was held for at most the whole span of the commands. On a busy machine the
    // program may see the press late, so the least count is kept loose: more than the one
    // press, which no repeat (or the system's, 660 ms before the first) would give.
    const auto ms = [](auto span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    const double fewest = 4;
    const double most = 1 + (ms(after_up - before_down) - 250) / (1000.0 / 30) + 2;
    key("q");
    ASSERT_EQ(demo->wait(5s), 0) << read_file(dir_ / "demo.log");

    auto values = state(dir_ / "state.txt");
    EXPECT_EQ(values["FIRST_KEY"], "103");
    const std::string keys = values["KEYS"];
    EXPECT_EQ(keys.substr(0, keys.find(" 114")), "97 66 0 72 0 59 0 72 3 0 113 27 8");
    // "x" held: the press, then a repeat every 33 ms after the first 250 ms.
    int xs = 0;
    std::stringstream rest(keys.substr(keys.find(" 114") + 4));
    for (int byte; rest >> byte;) xs += byte == 'x';
    EXPECT_GE(xs, fewest);
    EXPECT_LE(xs, most);
    EXPECT_EQ(keys.substr(keys.size() - 4), " 113");
    // The held masks in the order they changed (each as frame:mask).
    std::vector<int> masks;
    std::stringstream held(values["HELD"]);
    for (std::string change; held >> change;)
        masks.push_back(std::stoi(change.substr(change.find(':') + 1)));
    const std::vector<int> expected{LCTRL, 0, RALT, 0, RCTRL, 0, LALT, 0};
    ASSERT_GE(masks.size(), expected.size()) << values["HELD"];
    EXPECT_EQ(std::vector<int>(masks.begin(), masks.begin() + 8), expected) << values["HELD"];
}

TEST_F(WindowTest, ARunRecordedInTheWindowReplaysHeadless) {
    const fs::path script = dir_ / "input.txt";
    std::ofstream(script)
        << "wait 3\nkey g\nwait 5\nhold LCTRL\nwait 4\nrelease LCTRL\n"
           "key a <Up> t\nwait 6\nhold RALT\nwait 2\nrelease RALT\nwait 3\nkey q\n";
    const fs::path audio = dir_ / "audio.raw";
    auto window = start_demo(
        {"--input", script.string(), "--record", (dir_ / "recorded.txt").string(), "--dump-state",
         (dir_ / "window_state.txt").string(), "--dump-screen",
         (dir_ / "window_screen.pbm").string()},
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string(), "SDL_RENDER_DRIVER="});
    ASSERT_EQ(window->wait(15s), 0) << read_file(dir_ / "demo.log");

    Child headless({MACHINE_DEMO, "--headless", "--input", (dir_ / "recorded.txt").string(),
                    "--dump-state", (dir_ / "headless_state.txt").string(), "--dump-screen",
                    (dir_ / "headless_screen.pbm").string()},
                   {std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS},
                   dir_ / "headless.log");
    ASSERT_EQ(headless.wait(15s), 0) << read_file(dir_ / "headless.log");

    const std::string window_state = read_file(dir_ / "window_state.txt");
    EXPECT_NE(window_state.find("KEYS=97 0 72 116 113\n"), std::string::npos) << window_state;
    EXPECT_EQ(window_state.find("NOTES=4\n"), std::string::npos) << "t played no tune";
    EXPECT_EQ(read_file(dir_ / "headless_state.txt"), window_state);
    const std::string screen = read_file(dir_ / "window_screen.pbm");
    EXPECT_EQ(screen.substr(0, 11), "P4\n640 480\n");
    EXPECT_EQ(read_file(dir_ / "headless_screen.pbm"), screen);

    // The speaker reached the sound device (SDL's file device here): quiet square waves.
    const std::string samples = read_file(audio);
    int peak = 0, edges = 0;
    int16_t last = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const int16_t s =
            static_cast<int16_t>(static_cast<uint8_t>(samples[i]) | samples[i + 1] << 8);
        peak = std::max(peak, std::abs(int{s}));
        edges += last < 0 && s >= 0;
        last = s;
    }
    EXPECT_GT(edges, 50);
    EXPECT_GT(peak, 1000);
    EXPECT_LT(peak, 4000);
}

TEST_F(WindowTest, AQuitRequestEndsTheRunCleanly) {
    // The window's close button and a terminating signal both reach the program as SDL's
    // quit event (without a window manager there is no close button to press).
    if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    auto demo = start_demo({"--dump-state", (dir_ / "state.txt").string()});
    ASSERT_TRUE(find_window()) << read_file(dir_ / "demo.log");
    std::this_thread::sleep_for(300ms);
    kill(demo->pid(), SIGTERM);
    EXPECT_EQ(demo->wait(5s), 0) << read_file(dir_ / "demo.log");
    EXPECT_NE(read_file(dir_ / "state.txt").find("FIRST_KEY=0\n"), std::string::npos);
}

TEST(NoDisplay, OpenWindowSaysToRunHeadless) {
    const fs::path log =
        fs::path(testing::TempDir()) / ("no_display_" + std::to_string(getpid()) + ".log");
    Child demo({MACHINE_DEMO},
               {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11",
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS},
               log);
    EXPECT_EQ(demo.wait(10s), 1);
    EXPECT_NE(read_file(log).find("--headless"), std::string::npos) << read_file(log);
    fs::remove(log);
}

}  // namespace
}  // namespace platform
