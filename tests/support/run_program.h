// Runs a program as a child, with settings of its own, and gives back its exit status and
// everything it wrote (standard output and standard error, in the order written).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace test_support {

struct Result {
    int status = -1;  // exit status; -1 when it ran out of time and was killed
    std::string output;
};

// Runs `args` (the program found on PATH when it names no folder) with the environment
// changed by `env`: NAME=value sets NAME, a bare NAME removes it. In `cwd` when that is
// not empty. The program is stopped after `limit`.
inline Result run_program(const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {},
                          const std::filesystem::path& cwd = {},
                          std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    char log_name[] = "/tmp/run_program_XXXXXX";
    const int log = mkstemp(log_name);
    Result run;
    if (log < 0) return run;
    close(log);
    {
        Child child(args, env, log_name, -1, cwd);
        run.status = child.wait(limit);
    }  // stopped here if it ran out of time
    run.output = read_text(log_name);
    unlink(log_name);
    return run;
}

}  // namespace test_support
