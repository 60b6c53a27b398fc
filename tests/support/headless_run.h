// Runs a program headless in a data directory on a script, leaving its dumps beside it:
// script.txt, state.txt, screen.out and stderr.txt.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// Returns the exit status, or -1 when the program did not exit by itself.
inline int run_headless(const std::string& program, const std::filesystem::path& dir,
                        const std::string& script) {
    {
        std::ofstream out(dir / "script.txt");
        out << script;
    }
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    const std::string command = quoted(program) + " --headless --data " + quoted(dir) +
                                " --input " + quoted(dir / "script.txt") + " --dump-state " +
                                quoted(dir / "state.txt") + " --dump-screen " +
                                quoted(dir / "screen.out") + " > " + quoted(dir / "stderr.txt") +
                                " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
