// What the tests that open real windows share: a virtual X server on the first free
// display, and the X tools on it: finding a window, holding keys, screenshots read back.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/process.h"

namespace test_support {

// A picture read from a PPM file.
inline std::optional<Picture> read_ppm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The header's fields, skipping comments, which ImageMagick writes.
    auto field = [&in](auto& value) {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 16, '\n');
        return static_cast<bool>(in >> value);
    };
    std::string magic;
    int max = 0;
    Picture p;
    if (!field(magic) || !field(p.width) || !field(p.height) || !field(max) || magic != "P6" ||
        max != 255) {
        return {};
    }
    in.get();
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    if (!in.read(reinterpret_cast<char*>(p.rgb.data()),
                 static_cast<std::streamsize>(p.rgb.size()))) {
        return {};
    }
    return p;
}

// A runtime folder of the session's own for a program run under test (SDL and the
// libraries below it want one), made private as the desktop's is; returns the setting.
inline std::string runtime_dir_setting(const std::filesystem::path& dir) {
    const std::filesystem::path runtime = dir / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return "XDG_RUNTIME_DIR=" + runtime.string();
}

// Xvfb on the first free display, which it tells through a pipe. display() is empty when
// the server did not come up; its log says why.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::filesystem::path& log,
                            const std::string& screen = "1024x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp", "-nolisten", "unix"},
            std::vector<std::string>{}, log, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c;
        while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    const std::string& display() const { return display_; }

    // Runs a command of the X tools on this display, stopped after `limit`; its status.
    int run(const std::string& command,
            std::chrono::seconds limit = std::chrono::seconds(10)) const {
        const std::string line =
            "DISPLAY=" + display_ + " timeout " + std::to_string(limit.count()) + " " + command;
        return std::system(line.c_str());
    }

    // The id of the window titled `title` once it is on the screen, given the keyboard;
    // empty when none came within `limit`. Tried again and again: while a program starts,
    // X may report a window that is not mapped yet, or one that has just gone away, as an
    // error. xdotool's answer goes to the file `scratch`.
    std::string find_window(const std::string& title, const std::filesystem::path& scratch,
                            std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::string window;
            if (run("xdotool search --onlyvisible --name '^" + title + "$' > " + scratch.string() +
                    " 2>/dev/null") == 0) {
                std::ifstream in(scratch);
                in >> window;
            }
            if (!window.empty() &&
                run("xdotool windowfocus --sync " + window + " 2>/dev/null") == 0) {
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // A picture of the window `id` (or "-root": the whole screen), taken by xwd into
    // `stem`.xwd and read back through `stem`.ppm.
    std::optional<Picture> screenshot(const std::string& window,
                                      const std::filesystem::path& stem) const {
        const std::string xwd = stem.string() + ".xwd", ppm = stem.string() + ".ppm";
        const std::string what = window == "-root" ? window : "-id " + window;
        if (run("xwd -silent " + what + " > " + xwd) != 0) return {};
        if (std::system(("convert xwd:" + xwd + " " + ppm).c_str()) != 0) return {};
        return read_ppm(ppm);
    }

    // Holds a key for a time: an X key code, which xdotool presses alone (a right-hand Ctrl
    // or Alt named by its keysym would bring a second modifier along), or a key's name.
    bool hold(const std::string& key, std::chrono::milliseconds time) const {
        if (run("xdotool keydown " + key) != 0) return false;
        std::this_thread::sleep_for(time);
        return run("xdotool keyup " + key) == 0;
    }

  private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

}  // namespace test_support
