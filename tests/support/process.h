// Running other programs from a test: finding one on the PATH, and a child process with
// its own environment and its output in a log file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

inline bool installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// A child process with its environment changed by `env` (NAME=value sets NAME, a bare NAME
// removes it), its output in a log file, started in `cwd` when one is given. Asked to stop at the
// end if still running (an X server then cleans up its lock file), killed if it does not.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::filesystem::path& log, int keep_fd = -1,
          const std::filesystem::path& cwd = {}) {
        pid_ = fork();
        if (pid_ == 0) {
            for (const std::string& e : env) {
                if (e.find('=') == std::string::npos) {
                    unsetenv(e.c_str());
                } else {
                    putenv(const_cast<char*>(e.c_str()));
                }
            }
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            for (int fd = 3; fd < 256; ++fd) {
                if (fd != keep_fd) close(fd);
            }
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (wait(std::chrono::seconds(2)) < 0 && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status, or -1 when it has not ended in time (the destructor stops it).
    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
};

}  // namespace test_support
