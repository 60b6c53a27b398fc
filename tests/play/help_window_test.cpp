// What the player is told in the real window: F1's box of keys over the picture, as the
// player has bound them, gone again with Esc; and a beep of the editor's that no sound
// device can play, seen in the picture's corner instead. Skipped where Xvfb is not
// installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "common/landscape_file.h"
#include "play_support.h"
#include "window_play.h"

namespace play {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t BOX_BLUE = 0x0000AA;
constexpr uint32_t MARK_YELLOW = 0xFFFF55;

class HelpInTheWindow : public InTheWindow {
  protected:
    void SetUp() override {
        InTheWindow::SetUp();
        if (IsSkipped()) return;
        for (const char* tool : {"xdotool", "xwd", "convert"}) {
            if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        dir_ = fresh_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
        data_ = dir_ / "data";
        fs::create_directories(data_);
        fs::copy_file(gamedata_file(), data_ / "GAMEDATA");
        start_display();
    }

    void start(const std::string& program, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = window_env();
        all.insert(all.end(), env.begin(), env.end());  // later settings win
        child_ =
            std::make_unique<Child>(std::vector<std::string>{program, "--data", data_.string()},
                                    all, dir_ / "program.log", -1, dir_);
    }

    // Screenshots until one shows what is awaited, for up to half a minute; `poke` runs
    // before each look.
    std::optional<Picture> await(const std::function<bool(const Picture&)>& ready,
                                 const std::function<void()>& poke = {}) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (poke) poke();
            const auto shot = screenshot();
            if (shot && shot->width >= 640 && ready(*shot)) return shot;
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    void type(const std::string& keys) { ASSERT_EQ(x("xdotool key --delay 60 " + keys), 0); }

    // The screen's pixel (x, y) in the window's picture.
    static uint32_t at(const Picture& p, int x, int y) {
        const int scale = std::max(1, p.width / 640);
        return p.at((p.width - 640 * scale) / 2 + x * scale,
                    (p.height - 480 * scale) / 2 + y * scale);
    }
    // The graphics page shows only black and white, but for the corners' marks.
    static bool graphics(const Picture& p) {
        for (int y = 32; y < 480; y += 3) {
            for (int x = 0; x < 640; x += 3) {
                const uint32_t c = at(p, x, y);
                if (c != 0 && c != 0xFFFFFF) return false;
            }
        }
        return true;
    }
    // The keys' box: its blue fills the middle of the picture.
    static int blue(const Picture& p) {
        int n = 0;
        for (int y = 160; y < 320; y += 2) {
            for (int x = 100; x < 540; x += 2) n += at(p, x, y) == BOX_BLUE;
        }
        return n;
    }
    static bool box_shown(const Picture& p) { return blue(p) > 2000; }
    // The box's rows, as the colours of its middle, to tell one box from another.
    static std::vector<uint32_t> box_pixels(const Picture& p) {
        std::vector<uint32_t> out;
        for (int y = 120; y < 360; ++y) {
            for (int x = 40; x < 600; ++x) out.push_back(at(p, x, y));
        }
        return out;
    }
    // The mark of a sound that cannot be heard, in the picture's top-right corner.
    static bool mark_shown(const Picture& p) {
        int n = 0;
        for (int y = 8; y < 24; ++y) {
            for (int x = 616; x < 632; ++x) n += at(p, x, y) == MARK_YELLOW;
        }
        return n > 100;
    }

    // The game in flight, F1 pressed: the box as shown.
    std::vector<uint32_t> flight_box(const std::vector<std::string>& env = {}) {
        start(ORBIMENT, env);
        EXPECT_TRUE(find_window()) << read_text(dir_ / "program.log");
        type("Return");
        EXPECT_TRUE(await(graphics)) << "no flight";
        type("F1");
        const auto shown = await(box_shown);
        EXPECT_TRUE(shown) << "no box after F1";
        if (!shown) return {};
        // The clock stands still under the box: the picture does not change.
        std::this_thread::sleep_for(500ms);
        const auto later = screenshot();
        EXPECT_TRUE(later && box_pixels(*later) == box_pixels(*shown)) << "the game went on";
        type("Escape");
        EXPECT_TRUE(await([](const Picture& p) { return !box_shown(p); })) << "Esc left the box";
        type("q");
        std::this_thread::sleep_for(300ms);
        type("q");
        EXPECT_EQ(child_->wait(20s), 0) << read_text(dir_ / "program.log");
        return box_pixels(*shown);
    }

    fs::path data_;
    std::unique_ptr<Child> child_;
};

TEST_F(HelpInTheWindow, F1ShowsTheKeysAsBoundAndEscTakesThemAway) {
    fs::copy_file(landscape_file(0), data_ / common::slot_file_name(0));
    const std::vector<uint32_t> defaults = flight_box();
    ASSERT_FALSE(defaults.empty());
    // Thrust on W instead: the box says so.
    fs::create_directories(dir_ / "config" / "orbiment");
    write_text(dir_ / "config" / "orbiment" / "settings.conf", "key.thrust = KeyW\n");
    const std::vector<uint32_t> rebound = flight_box();
    ASSERT_FALSE(rebound.empty());
    EXPECT_NE(rebound, defaults);
}

TEST_F(HelpInTheWindow, ABindingGivingAKeyASecondActionIsReportedAndQStillQuits) {
    fs::copy_file(landscape_file(0), data_ / common::slot_file_name(0));
    fs::create_directories(dir_ / "config" / "orbiment");
    const fs::path settings = dir_ / "config" / "orbiment" / "settings.conf";
    write_text(settings, "# mine\nkey.rotate_left = KeyQ\nwindow = 0\n");
    start(ORBIMENT);
    ASSERT_TRUE(find_window()) << read_text(dir_ / "program.log");
    const std::string log = read_text(dir_ / "program.log");
    EXPECT_NE(log.find(settings.string() +
                       ":2: key.rotate_left = KeyQ not applied: KeyQ is already a key of quit"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(settings.string() + ":3: expected auto or a scale from 1 to 16 (not '0')"),
              std::string::npos)
        << log;
    // In flight q still ends the game, and at the report card q leaves.
    type("Return");
    ASSERT_TRUE(await(graphics)) << "no flight";
    type("q");
    ASSERT_TRUE(await([](const Picture& p) { return !graphics(p); })) << "q did not end the game";
    type("q");
    EXPECT_EQ(child_->wait(20s), 0) << read_text(dir_ / "program.log");
}

TEST_F(HelpInTheWindow, TheEditorsBeepIsSeenWithoutASoundDevice) {
    // No landscape: slot 1 starts a new one, far narrower than the 80 columns a save
    // needs, so q only beeps; no sound driver answers.
    start(CRAGSMITH, {"SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_TRUE(find_window("Cragsmith - landscape editor")) << read_text(dir_ / "program.log");
    type("Return Return Escape");
    ASSERT_TRUE(await(graphics)) << "no editing window";
    EXPECT_FALSE(mark_shown(*screenshot()));
    ASSERT_TRUE(await(mark_shown, [&] { type("q"); })) << "no mark for the beep";
    // It goes again, and the drawing under it is as it was.
    ASSERT_TRUE(await([](const Picture& p) { return !mark_shown(p) && at(p, 620, 12) == 0; }));
    EXPECT_NE(read_text(dir_ / "program.log").find("no sound device"), std::string::npos);
}

}  // namespace
}  // namespace play
