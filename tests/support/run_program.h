// Runs a program as a child, with settings of its own, and gives back its exit status and
// everything it wrote (standard output and standard error, in the order written).
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dumps.h"

namespace test_support {

struct Result {
    int status = -1;  // exit status; -1 when it ran out of time and was killed
    std::string output;
};

// Runs `args` (the program found on PATH when it names no folder) with the environment
// changed by `env`: NAME=value sets NAME, a bare NAME removes it. In `cwd` when that is
// not empty. The program is killed after `limit`.
inline Result run_program(const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {},
                          const std::filesystem::path& cwd = {},
                          std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    char log_name[] = "/tmp/run_program_XXXXXX";
    const int log = mkstemp(log_name);
    Result run;
    if (log < 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                putenv(const_cast<char*>(e.c_str()));
            }
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        dup2(log, 1);
        dup2(log, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(log);
    run.output = read_text(log_name);
    unlink(log_name);
    return run;
}

}  // namespace test_support
