// The game in its real window, on the shared X fixture: the game's own environment there
// and its window by title.
#pragma once

#include <string>
#include <vector>

#include "play_support.h"
#include "tests/support/x_window.h"

namespace play {

using test_support::Child;
using test_support::installed;
using test_support::Picture;

class InTheWindow : public test_support::XWindowTest {
  protected:
    // The window's environment for the game. In a sanitizer build the window's system
    // libraries (X, SDL, D-Bus) leave blocks behind at exit whose allocation stacks the
    // leak checker cannot even name, so it is off for these runs; the headless tests
    // check the same program code for leaks.
    std::vector<std::string> window_env() const {
        std::vector<std::string> env = XWindowTest::window_env();
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        return env;
    }

    bool find_window(const std::string& title = "orbiment") {
        return XWindowTest::find_window(title);
    }
    std::optional<Picture> screenshot() { return XWindowTest::screenshot("shot"); }
};

}  // namespace play
