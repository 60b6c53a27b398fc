#include "platform/pc/files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Signals held back while it lives: one that comes in the middle of a save is delivered
// when the save is over, so it neither cuts the new file short nor leaves it behind. The
// signals of a fault (a bad address, an abort) are never held.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
            sigdelset(&all, fault);
        }
        pthread_sigmask(SIG_BLOCK, &all, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t old_;
};

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::vector<std::string> data_file_names() {
    std::vector<std::string> names{"gamedata"};
    for (char slot = '1'; slot <= '6'; ++slot) {
        names.push_back(std::string("landscp") + slot);
        names.push_back(std::string("landscp") + slot + ".new");
    }
    return names;
}

bool is_data_file_name(std::string_view name) {
    const auto names = data_file_names();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& known) { return same_name(known, name); });
}

std::optional<std::filesystem::path> DataDir::find(std::string_view name) const {
    std::error_code ec;
    const auto exact = dir_ / std::string(name);
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!same_name(entry, name) || !it->is_regular_file(ec)) continue;
        // Several spellings of one name: take the first in sort order, so the choice
        // never depends on the order the directory happens to list them in.
        if (!found || entry < found->filename().string()) found = it->path();
    }
    return found;
}

std::optional<std::vector<uint8_t>> DataDir::read(std::string_view name, size_t max_bytes) const {
    const auto file = find(name);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(max_bytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(max_bytes));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::optional<std::filesystem::path> DataDir::find_entry(std::string_view name) const {
    if (const auto file = find(name)) return file;
    std::error_code ec;
    const auto exact = dir_ / std::string(name);
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (same_name(it->path().filename().string(), name)) return it->path();
    }
    return std::nullopt;
}

bool DataDir::writable(std::string_view name) const {
    const auto file = find(name);
    if (!file) return true;
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0) return false;
    // The bits are asked as well as access(): a file marked read-only for everyone stays
    // so even for a user whom the system lets write anything.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(file->c_str(), W_OK) == 0;
}

bool DataDir::save(std::string_view name, std::span<const uint8_t> bytes,
                   std::string& error) const {
    const auto entry = find_entry(name);
    const auto existing = find(name);
    if (entry && !existing) {
        error = entry->filename().string() + " is not a file that can be replaced";
        return false;
    }
    // Hardened: a link is followed to the file it names, and that file is replaced, so
    // the landscape the player loaded is the one that changes.
    std::error_code ec;
    const auto target =
        existing ? std::filesystem::canonical(*existing, ec) : dir_ / std::string(name);
    if (ec) {
        error = "cannot follow " + existing->string() + ": " + ec.message();
        return false;
    }
    struct stat old {};
    const bool replacing = existing && ::stat(target.c_str(), &old) == 0;
    if (replacing && !writable(name)) {
        error = existing->filename().string() + " is read-only";
        return false;
    }
    auto temporary = target;
    temporary += ".new";
    // Mended: from here to the rename (or the removal of the new file) no signal ends the
    // program, so a save that was started finishes and never leaves its own NAME.new,
    // which would stand in the way of every later save.
    const SignalsHeld held;
    const auto fail = [&](const char* what) {
        error = std::string(what) + " " + temporary.string() + ": " + std::strerror(errno);
        return false;
    };
    // Hardened: the new file is made here and now, never one already at that name, and a
    // link there is not followed.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replacing ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) {
        error = temporary.filename().string() +
                " is in the way, left by a save that did not finish; it may hold the only "
                "copy of that work: move it away, then save again";
        return false;
    }
    if (fd < 0) return fail("cannot create");
    const auto give_up = [&](const char* what) {
        const int saved = errno == 0 ? ENOSPC : errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        return fail(what);
    };
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        return give_up("cannot set the mode of");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return give_up("cannot write");
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return fail("cannot finish");
    }
    if (keeper_ && !keeper_(target.filename().string(), bytes, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        error = "cannot replace " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace platform
