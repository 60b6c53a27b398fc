// Runs a program headless in a data directory on a script, leaving the script and the
// run's dumps in an output folder (the data directory unless another is given):
// script.txt, state.txt, screen.out, sound.txt and stderr.txt. HeadlessRun does it in a
// fresh folder of its own and reads the dumps back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/dumps.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// Returns the exit status, or -1 when the program did not exit by itself. `environment`
// ("NAME=value ...") is set for the program alone.
inline int run_headless(const std::string& program, const std::filesystem::path& data_dir,
                        const std::string& script, const std::filesystem::path& out_dir,
                        const std::string& environment = "") {
    write_text(out_dir / "script.txt", script);
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    const std::string command =
        (environment.empty() ? "" : "env " + environment + " ") + quoted(program) +
        " --headless --data " + quoted(data_dir) + " --input " + quoted(out_dir / "script.txt") +
        " --dump-state " + quoted(out_dir / "state.txt") + " --dump-screen " +
        quoted(out_dir / "screen.out") + " --sound-log " + quoted(out_dir / "sound.txt") + " > " +
        quoted(out_dir / "stderr.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run_headless(const std::string& program, const std::filesystem::path& dir,
                        const std::string& script) {
    return run_headless(program, dir, script, dir);
}

// A program run headless in a fresh folder, which holds the data files a test puts there
// and the dumps of the last run.
class HeadlessRun {
  public:
    explicit HeadlessRun(std::string program) : program_(std::move(program)) {}

    const std::filesystem::path& dir() const { return temp_.path(); }
    // Copies a file into the folder as `name`.
    void copy_in(const std::filesystem::path& file, const std::string& name) const {
        std::filesystem::copy_file(file, dir() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Runs the script; returns the exit status.
    int play(const std::string& script) {
        const int status = run_headless(program_, dir(), script);
        state_ = StateDump::read(dir() / "state.txt");
        screen_ = ScreenDump::read(dir() / "screen.out");
        return status;
    }

    // A dumped variable; a failure when the dump has none.
    long state(const std::string& name) const {
        const auto it = state_.scalars.find(name);
        EXPECT_NE(it, state_.scalars.end()) << name;
        return it == state_.scalars.end() ? -99999 : it->second;
    }
    bool has_record(int offset) const { return state_.records.contains(offset); }
    DumpedRecord record(int offset) const {
        const auto it = state_.records.find(offset);
        EXPECT_NE(it, state_.records.end()) << "BALLISTIC[" << offset << "]";
        return it == state_.records.end() ? DumpedRecord{} : it->second;
    }
    const StateDump& dumped_state() const { return state_; }

    std::string screen() const { return read_text(dir() / "screen.out"); }
    // Graphics mode: the page's bytes, and a lit pixel.
    bool graphics() const { return screen_.graphics(); }
    uint8_t screen_byte(int offset) const { return screen_.page.at(static_cast<size_t>(offset)); }
    bool lit(int x, int y) const { return screen_.lit(x, y); }
    // Text mode: row r's characters (as UTF-8) and its attributes.
    std::string text_row(int r) const { return screen_.text_row(r); }
    int attribute(int r, int c) const { return screen_.attribute(r, c); }

  private:
    std::string program_;
    TempDir temp_{"orbiment-run"};
    StateDump state_;
    ScreenDump screen_;
};

}  // namespace test_support
