// The settings file as the window uses it, on a virtual X server: F11 writes the choice
// back, except when the file could not be read whole at the start (a read error partway,
// brought by the fault shim), which is then told once and left as it is. Skipped where
// Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_window.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test_support::read_text;

class SettingsWindow : public test_support::XWindowTest {
  protected:
    void SetUp() override {
        XWindowTest::SetUp();
        if (IsSkipped()) return;
        if (!test_support::installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    }

    // The demo in a window with the player's settings file, F11 pressed, then "q", on a
    // display of its own with its files in `dir`. Returns the settings file afterwards;
    // the demo's messages go to `log`.
    std::string full_screen(const fs::path& dir, const std::string& settings,
                            const std::vector<std::string>& faults, std::string& log) {
        dir_ = dir;
        fs::create_directories(dir / "config" / "orbiment");
        const fs::path file = dir / "config" / "orbiment" / "settings.conf";
        test_support::write_text(file, settings);
        start_display();
        std::vector<std::string> env = window_env();
        env.push_back("SDL_RENDER_DRIVER=software");
        env.insert(env.end(), faults.begin(), faults.end());
        {
            test_support::Child demo({MACHINE_DEMO}, env, dir / "demo.log", -1, dir);
            EXPECT_TRUE(find_window("machine_demo")) << read_text(dir / "demo.log");
            if (!window_.empty()) {
                EXPECT_EQ(x("xdotool key --delay 300 F11 q"), 0);
                EXPECT_EQ(demo.wait(20s), 0) << read_text(dir / "demo.log");
            }
        }
        xvfb_.reset();
        log = read_text(dir / "demo.log");
        return read_text(file);
    }
};

TEST_F(SettingsWindow, F11WritesBackOnlyWhatWasReadWhole) {
    std::string mine = default_settings_text();
    mine.replace(mine.find("key.thrust = ArrowUp KeyI"), 25, "key.thrust = KeyW KeyI");
    mine += "# my own notes\nvolume = 60\n";
    ASSERT_GT(mine.size(), 2000u);

    // Read whole: the choice is remembered, in its own line only.
    {
        test_support::TempDir temp("settings_window_read");
        std::string log;
        const std::string after = full_screen(temp.path(), mine, {}, log);
        std::string expected = mine;
        expected.replace(expected.find("fullscreen = off"), 16, "fullscreen = on");
        EXPECT_TRUE(after == expected) << "the file is now:\n" << after << log;
        if (HasFailure()) temp.keep();
    }
    // A read error after 600 bytes: told once, and F11 leaves the file alone.
    {
        test_support::TempDir temp("settings_window_fault");
        std::string log;
        const std::string after = full_screen(
            temp.path(), mine,
            {"LD_PRELOAD=" + std::string(FAULTS_SHIM), "ASAN_OPTIONS=verify_asan_link_order=0",
             "FAULT_PATH=settings.conf", "FAULT_READ_LIMIT=600"},
            log);
        EXPECT_TRUE(after == mine) << "the file is now:\n" << after;
        const std::string told = "cannot read the settings file " +
                                 (temp.path() / "config" / "orbiment" / "settings.conf").string() +
                                 ": Input/output error; the defaults are used, and the file is "
                                 "left as it is\n";
        EXPECT_NE(log.find(told), std::string::npos) << log;
        // Once: nothing more is said of the file in the run (the sanitizer's own report of
        // suppressed leaks may follow).
        EXPECT_EQ(log.find("settings"), log.rfind("settings file")) << log;
        if (HasFailure()) temp.keep();
    }
}

}  // namespace
}  // namespace platform
