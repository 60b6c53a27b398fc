// The demo program in a real window, on a virtual X server: what it shows (read back
// from screenshots), what typed and held keys reach it, and a run recorded in the window
// that replays headless to the same end. Skipped where Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend/font.h"
#include "platform/frontend/painter.h"
#include "tests/support/png.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/support/x_window.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Child;
using test_support::installed;
using test_support::Picture;
using test_support::read_ppm;
using test_support::read_text;

class WindowTest : public test_support::XWindowTest {
  protected:
    void SetUp() override {
        XWindowTest::SetUp();
        if (IsSkipped()) return;
        temp_ = std::make_unique<test_support::TempDir>(
            std::string("window_test_") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = temp_->path();
        ASSERT_FALSE(dir_.empty()) << "no temporary folder";
        start_display(screen_size());
    }

    // A run's files (screenshots, dumps, logs) are kept only when something failed, or
    // when WINDOW_TEST_KEEP is set, to look at them.
    void TearDown() override {
        XWindowTest::TearDown();
        if (temp_ && (HasFailure() || std::getenv("WINDOW_TEST_KEEP"))) temp_->keep();
        temp_.reset();
    }

    // The virtual screen's size and depth.
    virtual std::string screen_size() const { return "1024x768x24"; }

    // The demo's environment: the window's, with SDL's own renderer, which starts far
    // faster than software OpenGL (the recorded run below keeps the default, so that path
    // is tried too).
    std::vector<std::string> demo_env() const {
        std::vector<std::string> env = window_env();
        env.push_back("SDL_RENDER_DRIVER=software");
        return env;
    }

    std::unique_ptr<Child> start_demo(const std::vector<std::string>& options,
                                      std::vector<std::string> env = {}) {
        std::vector<std::string> args{MACHINE_DEMO};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<std::string> all = demo_env();
        all.insert(all.end(), env.begin(), env.end());  // later settings win
        return std::make_unique<Child>(args, all, dir_ / "demo.log", -1, dir_);
    }

    bool find_window() { return XWindowTest::find_window("machine_demo"); }

    // The root window's id: the whole screen.
    std::string root_window() const {
        const fs::path out = dir_ / "root.id";
        if (x("xwininfo -root > " + out.string()) != 0) return {};
        const std::string info = read_text(out);
        const size_t at = info.find("Window id: ");
        if (at == std::string::npos) return {};
        std::stringstream words(info.substr(at + 11));
        std::string id;
        words >> id;
        return id;
    }

    // Screenshots until the picture shows what is awaited.
    std::optional<Picture> await(const std::string& name,
                                 const std::function<bool(const Picture&)>& ready,
                                 bool whole_screen = false) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            auto shot = screenshot(name, whole_screen);
            if (shot && shot->width > 0 && ready(*shot)) {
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
        press(std::to_string(keycode), time);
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

    std::unique_ptr<test_support::TempDir> temp_;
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

// The demo's text screen is up: its light red colour block shows.
bool text_shown(const Picture& p) {
    return Screen{p}.cell(10, 4 + 2 * 12, 4, 8) == TEXT_PALETTE[12];
}

// The 16 colour blocks of the demo's text screen (row 10, two cells each from column 4),
// in a picture whose screen is placed by `layout`: each block exactly two cells wide and
// one cell high, at its place. Text cells of any other size would show here.
testing::AssertionResult blocks_even(const Picture& p, const Layout& layout) {
    const int c = layout.cell_w, h = layout.cell_h();
    if (layout.left + layout.width() > p.width || layout.top + layout.height() > p.height) {
        return testing::AssertionFailure() << "the picture is " << p.width << "x" << p.height;
    }
    const int top = layout.top + TEXT_TOP * h / FONT_HEIGHT + 10 * h;
    const int y = top + h / 2;
    for (int colour = 1; colour < 16; ++colour) {
        const uint32_t rgb = TEXT_PALETTE[static_cast<size_t>(colour)];
        const int x0 = layout.left + (4 + 2 * colour) * c;
        for (int x = x0; x < x0 + 2 * c; ++x) {
            if (p.at(x, y) != rgb) {
                return testing::AssertionFailure() << "colour " << colour << " missing at " << x;
            }
        }
        if (p.at(x0 - 1, y) == rgb || p.at(x0 + 2 * c, y) == rgb) {
            return testing::AssertionFailure() << "colour " << colour << " wider than 2 cells";
        }
        for (int dy = 0; dy < h; ++dy) {
            if (p.at(x0 + c, top + dy) != rgb) {
                return testing::AssertionFailure() << "colour " << colour << " not a cell high";
            }
        }
        if (p.at(x0 + c, top - 1) == rgb || p.at(x0 + c, top + h) == rgb) {
            return testing::AssertionFailure() << "colour " << colour << " taller than a cell";
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(WindowTest, ShowsTheScreensAndPassesTheKeys) {
    if (!installed("xdotool") || !installed("xwd") || !installed("convert")) {
        GTEST_SKIP() << "xdotool, xwd or convert is not installed";
    }
    auto demo = start_demo({"--dump-state", (dir_ / "state.txt").string()});
    ASSERT_TRUE(find_window()) << read_text(dir_ / "demo.log");

    // The text screen: the 16 colour blocks (light red, colour 12, shows last).
    const auto text = await("text", text_shown);
    ASSERT_TRUE(text) << "no text screen; " << read_text(dir_ / "demo.log");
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
    ASSERT_EQ(demo->wait(5s), 0) << read_text(dir_ / "demo.log");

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
    ASSERT_EQ(window->wait(15s), 0) << read_text(dir_ / "demo.log");

    Child headless({MACHINE_DEMO, "--headless", "--input", (dir_ / "recorded.txt").string(),
                    "--dump-state", (dir_ / "headless_state.txt").string(), "--dump-screen",
                    (dir_ / "headless_screen.pbm").string()},
                   {std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS},
                   dir_ / "headless.log");
    ASSERT_EQ(headless.wait(15s), 0) << read_text(dir_ / "headless.log");

    const std::string window_state = read_text(dir_ / "window_state.txt");
    EXPECT_NE(window_state.find("KEYS=97 0 72 116 113\n"), std::string::npos) << window_state;
    EXPECT_EQ(window_state.find("NOTES=4\n"), std::string::npos) << "t played no tune";
    EXPECT_EQ(read_text(dir_ / "headless_state.txt"), window_state);
    const std::string screen = read_text(dir_ / "window_screen.pbm");
    EXPECT_EQ(screen.substr(0, 11), "P4\n640 480\n");
    EXPECT_EQ(read_text(dir_ / "headless_screen.pbm"), screen);

    // The speaker reached the sound device (SDL's file device here): square waves at the
    // default volume's level, -12 dBFS, well below full volume's -6 dBFS.
    const std::string samples = read_text(audio);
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
    EXPECT_GT(peak, 6000);
    EXPECT_LT(peak, 9000);
}

TEST_F(WindowTest, AQuitRequestEndsTheRunCleanly) {
    // The window's close button and a terminating signal both reach the program as SDL's
    // quit event (without a window manager there is no close button to press).
    if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    auto demo = start_demo({"--dump-state", (dir_ / "state.txt").string()});
    ASSERT_TRUE(find_window()) << read_text(dir_ / "demo.log");
    // Once its first screen shows, the program is waiting for a key.
    if (installed("xwd") && installed("convert")) {
        ASSERT_TRUE(await("text", text_shown)) << read_text(dir_ / "demo.log");
    } else {
        std::this_thread::sleep_for(1s);
    }
    kill(demo->pid(), SIGTERM);
    EXPECT_EQ(demo->wait(5s), 0) << read_text(dir_ / "demo.log");
    EXPECT_NE(read_text(dir_ / "state.txt").find("FIRST_KEY=0\n"), std::string::npos);
}

// On desktops of three sizes: the window opens at the largest whole scale that fits; full
// screen (F11, without a window manager here) shows the largest whole scale, or the
// largest even cells where only 1x would; a second F11 brings the window back; a window
// resized by hand fits its picture the same way.
struct Desktop {
    const char* name;
    int width, height;
    int window_scale;
};

class WindowScaling : public WindowTest, public testing::WithParamInterface<Desktop> {
  protected:
    std::string screen_size() const override {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + "x24";
    }
};

TEST_P(WindowScaling, PicksTheLargestScaleThatFitsAndKeepsCellsEven) {
    if (!installed("xdotool") || !installed("xwd") || !installed("convert")) {
        GTEST_SKIP() << "xdotool, xwd or convert is not installed";
    }
    const Desktop desktop = GetParam();
    const int scale = desktop.window_scale;
    auto demo = start_demo({});
    ASSERT_TRUE(find_window()) << read_text(dir_ / "demo.log");
    const auto windowed = await("windowed", [&](const Picture& p) {
        return p.width == SCREEN_WIDTH * scale && p.height == SCREEN_HEIGHT * scale &&
               blocks_even(p, fit_layout(p.width, p.height));
    });
    ASSERT_TRUE(windowed) << "no " << scale << "x window; " << read_text(dir_ / "demo.log");

    key("F11");
    const Layout full = fit_layout(desktop.width, desktop.height);
    const auto full_screen = await(
        "full_screen",
        [&](const Picture& p) {
            return blocks_even(p, full) && p.at(0, 0) == 0 &&
                   p.at(desktop.width - 1, desktop.height - 1) == 0;
        },
        true);
    ASSERT_TRUE(full_screen) << "full screen at cells of " << full.cell_w;
    EXPECT_EQ(full.whole_scale(), desktop.width == 1366 ? 0 : 2);

    key("F11");
    ASSERT_TRUE(await("windowed_again", [&](const Picture& p) {
        return p.width == SCREEN_WIDTH * scale && blocks_even(p, fit_layout(p.width, p.height));
    })) << "the window did not come back";

    // Resized by hand (moved to the corner first, so that all of it is on the screen).
    ASSERT_EQ(x("xdotool windowmove --sync " + window_ + " 0 0"), 0);
    for (const auto& [w, h] : {std::pair{1000, 700}, std::pair{500, 400}}) {
        ASSERT_EQ(x("xdotool windowsize --sync " + window_ + " " + std::to_string(w) + " " +
                    std::to_string(h)),
                  0);
        const std::string name = "resized_" + std::to_string(w);
        EXPECT_TRUE(await(name, [&](const Picture& p) {
            return p.width == w && p.height == h && blocks_even(p, fit_layout(w, h));
        })) << name;
    }
    key("q");
    EXPECT_EQ(demo->wait(20s), 0) << read_text(dir_ / "demo.log");
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowScaling,
                         testing::Values(Desktop{"SXGA", 1280, 1024, 2},
                                         Desktop{"FullHD", 1920, 1080, 2},
                                         Desktop{"WXGA", 1366, 768, 1}),
                         [](const testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

// The frame count the demo shows in binary along the bottom of its page.
std::string frame_bits(const Picture& p) {
    std::string bits;
    for (int bit = 0; bit < 16; ++bit) {
        bits += Screen{p}.at(320 + bit * 8 + 4, 465) == LIT_PIXEL ? '1' : '0';
    }
    return bits;
}

// The pause banner (blue) over the middle of the picture.
bool banner_shown(const Picture& p) {
    int blue = 0;
    for (int y = 200; y < 280; ++y) {
        for (int x = 200; x < 440; x += 2) blue += Screen{p}.at(x, y) == TEXT_PALETTE[1];
    }
    return blue > 1000;
}

TEST_F(WindowTest, LosingTheFocusStopsTheClockUntilItComesBack) {
    if (!installed("xdotool") || !installed("xwd") || !installed("convert") ||
        !installed("xwininfo")) {
        GTEST_SKIP() << "xdotool, xwd, xwininfo or convert is not installed";
    }
    const fs::path recorded = dir_ / "recorded.txt";
    const auto started = std::chrono::steady_clock::now();
    auto demo = start_demo({"--record", recorded.string()});
    ASSERT_TRUE(find_window()) << read_text(dir_ / "demo.log");
    ASSERT_TRUE(await("text", text_shown));
    key("g");
    ASSERT_TRUE(await("graphics", [](const Picture& p) {
        return Screen{p}.at(500, 100) == LIT_PIXEL && frame_bits(p) != std::string(16, '0');
    }));

    // The focus goes to the desktop for two seconds.
    const std::string root = root_window();
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(x("xdotool windowfocus " + root), 0);
    const auto paused = await("paused", banner_shown);
    ASSERT_TRUE(paused) << "no pause shown";
    std::this_thread::sleep_for(2s);
    const auto still = screenshot("still");
    ASSERT_TRUE(still);
    EXPECT_EQ(frame_bits(*still), frame_bits(*paused)) << "frames went on while paused";
    EXPECT_TRUE(banner_shown(*still));

    // Back to the window: the frames go on from where they stood, the banner is gone.
    ASSERT_TRUE(find_window());
    const auto resumed = await("resumed", [&](const Picture& p) {
        return !banner_shown(p) && frame_bits(p) != frame_bits(*paused);
    });
    ASSERT_TRUE(resumed) << "play did not resume";
    key("q");
    ASSERT_EQ(demo->wait(20s), 0) << read_text(dir_ / "demo.log");
    const double real_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The recording's time left out the pause: it is short of the real time by at least
    // most of the two seconds.
    std::ifstream in(recorded);
    uint64_t ticks = 0;
    for (std::string word; in >> word;) {
        uint64_t count = 0;
        if (word == "wait" && in >> count) ticks += count * FRAME_TICKS;
        if (word == "ticks" && in >> count) ticks += count;
    }
    const double virtual_seconds = static_cast<double>(ticks) / TIMER_HZ;
    EXPECT_LT(virtual_seconds, real_seconds - 1.5) << read_text(recorded);
    EXPECT_GT(virtual_seconds, 0.5);
}

TEST_F(WindowTest, F12SavesWhatIsShownAsANumberedPng) {
    if (!installed("xdotool") || !installed("xwd") || !installed("convert")) {
        GTEST_SKIP() << "xdotool, xwd or convert is not installed";
    }
    std::ofstream(dir_ / "machine_demo-001.png") << "the player's own";
    auto demo = start_demo({});
    ASSERT_TRUE(find_window()) << read_text(dir_ / "demo.log");
    ASSERT_TRUE(await("text", text_shown));
    const auto saved = [&](const std::string& name) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            if (read_text(dir_ / "demo.log").find("screenshot saved as " + name + "\n") !=
                std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };
    key("F12");
    ASSERT_TRUE(saved("machine_demo-002.png")) << read_text(dir_ / "demo.log");
    key("g");
    ASSERT_TRUE(
        await("graphics", [](const Picture& p) { return Screen{p}.at(500, 100) == LIT_PIXEL; }));
    key("F12");
    ASSERT_TRUE(saved("machine_demo-003.png")) << read_text(dir_ / "demo.log");
    key("q");
    ASSERT_EQ(demo->wait(20s), 0) << read_text(dir_ / "demo.log");
    EXPECT_EQ(read_text(dir_ / "machine_demo-001.png"), "the player's own");

    // The text screen at its cells' size: the colour blocks in their places.
    const auto text = test_support::read_png(dir_ / "machine_demo-002.png");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->width, SCREEN_WIDTH);
    EXPECT_EQ(text->height, TEXT_ROWS * FONT_HEIGHT);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(text->at((4 + 2 * colour) * FONT_WIDTH, 10 * FONT_HEIGHT),
                  TEXT_PALETTE[static_cast<size_t>(colour)]);
        EXPECT_EQ(text->at((6 + 2 * colour) * FONT_WIDTH - 1, 11 * FONT_HEIGHT - 1),
                  TEXT_PALETTE[static_cast<size_t>(colour)]);
    }
    EXPECT_EQ(text->at(4 * FONT_WIDTH, 4 * FONT_HEIGHT), 0xAA0000u);

    // The page at 640 x 480: the test pattern.
    const auto page = test_support::read_png(dir_ / "machine_demo-003.png");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, SCREEN_WIDTH);
    EXPECT_EQ(page->height, SCREEN_HEIGHT);
    EXPECT_EQ(page->at(0, 0), LIT_PIXEL);
    EXPECT_EQ(page->at(639, 479), LIT_PIXEL);
    EXPECT_EQ(page->at(1, 1), DARK_PIXEL);
    EXPECT_EQ(page->at(64, 64), LIT_PIXEL);
    EXPECT_EQ(page->at(72, 64), DARK_PIXEL);
    EXPECT_EQ(page->at(340, 300), LIT_PIXEL);
    EXPECT_EQ(page->at(341, 300), DARK_PIXEL);
    // One line on standard output for each.
    const std::string log = read_text(dir_ / "demo.log");
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("screenshot", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 2u) << log;
}

TEST(NoDisplay, OpenWindowSaysToRunHeadless) {
    const test_support::TempDir dir("no_display");
    const fs::path log = dir.path() / "demo.log";
    Child demo({MACHINE_DEMO},
               {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11",
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS},
               log);
    EXPECT_EQ(demo.wait(10s), 1);
    EXPECT_NE(read_text(log).find("--headless"), std::string::npos) << read_text(log);
}

// A display that does not answer, and no driver named: SDL would fall back to its
// invisible offscreen driver and the program would run unseen; it must say so and stop.
TEST(NoDisplay, NoInvisibleWindowWhenTheDisplayDoesNotAnswer) {
    const test_support::TempDir temp("silent_display");
    const fs::path& dir = temp.path();
    Child demo(
        {MACHINE_DEMO},
        {"DISPLAY=:97", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy",
         "XDG_CONFIG_HOME=" + (dir / "config").string(), test_support::runtime_dir_setting(dir),
         std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS},
        dir / "demo.log");
    EXPECT_EQ(demo.wait(20s), 1);
    EXPECT_NE(read_text(dir / "demo.log").find("no display answers"), std::string::npos)
        << read_text(dir / "demo.log");
}

}  // namespace
}  // namespace platform
