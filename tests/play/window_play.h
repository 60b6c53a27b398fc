// What the tests of the game in its real window share: a virtual X server of the test's
// own, the game's environment on it, and the X tools that find the window, press keys
// and take screenshots. Skipped where Xvfb is not installed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "play_support.h"
#include "tests/support/x_session.h"

namespace play {

using test_support::Child;
using test_support::installed;
using test_support::Picture;

class InTheWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override { xvfb_.reset(); }

    // The virtual display, its log in the run's folder dir_.
    void start_display() {
        xvfb_ = std::make_unique<test_support::VirtualDisplay>(dir_ / "xvfb.log");
        ASSERT_FALSE(xvfb_->display().empty()) << read_text(dir_ / "xvfb.log");
        display_ = xvfb_->display();
    }

    // The game's environment in the window: our display, no sound device, and settings
    // and a runtime folder of the run's own. In a sanitizer build the window's system
    // libraries (X, SDL, D-Bus) leave blocks behind at exit whose allocation stacks the
    // leak checker cannot even name, so it is off for these runs; the headless tests
    // check the same program code for leaks.
    std::vector<std::string> window_env() const {
        return {"DISPLAY=" + display_,
                "SDL_AUDIODRIVER=dummy",
                "ASAN_OPTIONS=detect_leaks=0",
                test_support::runtime_dir_setting(dir_),
                "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS};
    }

    // A command of the X tools on our display.
    int x(const std::string& command) const {
        return xvfb_->run(command, std::chrono::seconds(20));
    }

    // The game's window, once it is on the screen, given the keyboard.
    bool find_window(const std::string& title = "orbiment") {
        window_ = xvfb_->find_window(title, dir_ / "window.id");
        return !window_.empty();
    }

    std::optional<Picture> screenshot() { return xvfb_->screenshot(window_, dir_ / "shot"); }

    // Holds a key (a key code or a keysym) for a time.
    void press(const std::string& key, std::chrono::milliseconds hold) {
        ASSERT_TRUE(xvfb_->hold(key, hold));
    }

    fs::path dir_;
    std::string display_, window_;
    std::unique_ptr<test_support::VirtualDisplay> xvfb_;
};

}  // namespace play
