// Runs a program headless in a data directory on a script, leaving the script and the
// run's dumps in an output folder (the data directory unless another is given):
// script.txt, state.txt, screen.out, sound.txt and stderr.txt.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// Returns the exit status, or -1 when the program did not exit by itself.
inline int run_headless(const std::string& program, const std::filesystem::path& data_dir,
                        const std::string& script, const std::filesystem::path& out_dir) {
    {
        std::ofstream out(out_dir / "script.txt");
        out << script;
    }
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    const std::string command =
        quoted(program) + " --headless --data " + quoted(data_dir) + " --input " +
        quoted(out_dir / "script.txt") + " --dump-state " + quoted(out_dir / "state.txt") +
        " --dump-screen " + quoted(out_dir / "screen.out") + " --sound-log " +
        quoted(out_dir / "sound.txt") + " > " + quoted(out_dir / "stderr.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run_headless(const std::string& program, const std::filesystem::path& dir,
                        const std::string& script) {
    return run_headless(program, dir, script, dir);
}

}  // namespace test_support
