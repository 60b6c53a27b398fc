// What every test of a program in a real window shares: a virtual X server of the test's
// own (the test is skipped where Xvfb is not installed), the environment a program needs
// there, and the X tools that find its window, press keys and take screenshots. A test
// sets dir_, the folder of the run's files, before start_display().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/x_session.h"

namespace test_support {

class XWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override { xvfb_.reset(); }

    // The virtual display, `screen` its size and depth; its log in dir_.
    void start_display(const std::string& screen = "1024x768x24") {
        xvfb_ = std::make_unique<VirtualDisplay>(dir_ / "xvfb.log", screen);
        ASSERT_FALSE(xvfb_->display().empty()) << read_text(dir_ / "xvfb.log");
        display_ = xvfb_->display();
    }

    // A program's environment in the window: our display, no sound device, settings and
    // a runtime folder of the run's own, and the leak checker told of the blocks that the
    // window's system libraries keep until the end (lsan.supp).
    std::vector<std::string> window_env() const {
        return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", runtime_dir_setting(dir_),
                "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                std::string("LSAN_OPTIONS=suppressions=") + LSAN_SUPPRESSIONS};
    }

    // A command of the X tools on our display, stopped after `limit`; its status.
    int x(const std::string& command, std::chrono::seconds limit = std::chrono::seconds(20)) const {
        return xvfb_->run(command, limit);
    }

    // The window titled `title`, once it is on the screen, given the keyboard. A sanitized
    // program on a busy machine can take many seconds to come up, so the limit is generous.
    bool find_window(const std::string& title,
                     std::chrono::seconds limit = std::chrono::seconds(60)) {
        window_ = xvfb_->find_window(title, dir_ / "window.id", limit);
        return !window_.empty();
    }

    // A picture of the window (or of the whole screen), kept in dir_ as `name`.xwd.
    std::optional<Picture> screenshot(const std::string& name, bool whole_screen = false) {
        return xvfb_->screenshot(whole_screen ? "-root" : window_, dir_ / name);
    }

    // Holds a key for a time: an X key code (xdotool presses it alone, where a right-hand
    // Ctrl or Alt named by its keysym would bring a second modifier along) or a key's name.
    void press(const std::string& key, std::chrono::milliseconds time) {
        ASSERT_TRUE(xvfb_->hold(key, time));
    }

    std::filesystem::path dir_;
    std::string display_, window_;
    std::unique_ptr<VirtualDisplay> xvfb_;
};

}  // namespace test_support
