// The settings file as the window uses it, on a virtual X server: F11 writes the choice
// back, except when the file could not be read whole at the start (a read error partway,
// brought by the fault shim), which is then told once and left as it is. Skipped where
// Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The demo in a window with the player's settings file, F11 pressed, then "q".
// Returns the settings file afterwards; the demo's messages go to `log`.
std::string full_screen(const fs::path& dir, const std::string& settings,
                        const std::vector<std::string>& faults, std::string& log) {
    fs::create_directories(dir / "config" / "orbiment");
    const fs::path file = dir / "config" / "orbiment" / "settings.conf";
    std::ofstream(file, std::ios::binary) << settings;
    test_support::VirtualDisplay xvfb(dir / "xvfb.log");
    EXPECT_FALSE(xvfb.display().empty()) << read_file(dir / "xvfb.log");
    std::vector<std::string> env{"DISPLAY=" + xvfb.display(),
                                 "SDL_AUDIODRIVER=dummy",
                                 "SDL_RENDER_DRIVER=software",
                                 test_support::runtime_dir_setting(dir),
                                 "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                 std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS};
    env.insert(env.end(), faults.begin(), faults.end());
    test_support::Child demo({MACHINE_DEMO}, env, dir / "demo.log", -1, dir);
    const std::string window = xvfb.find_window("machine_demo", dir / "window.id", 60s);
    EXPECT_FALSE(window.empty()) << read_file(dir / "demo.log");
    if (!window.empty()) {
        EXPECT_EQ(xvfb.run("xdotool key --delay 300 F11 q"), 0);
        EXPECT_EQ(demo.wait(20s), 0) << read_file(dir / "demo.log");
    }
    log = read_file(dir / "demo.log");
    return read_file(file);
}

TEST(SettingsWindow, F11WritesBackOnlyWhatWasReadWhole) {
    if (!test_support::installed("Xvfb") || !test_support::installed("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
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
