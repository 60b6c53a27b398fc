/*
 * Finds, reads and saves files in one data folder, matching names without regard to case. Reading
 * and saving share one lookup, so a save replaces the same file that a read of that name would
 * open. A save builds the new contents under a temporary name and renames it over the target once
 * complete, so a failure on the way leaves the old contents in place.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// The sizes are compared first because std::equal takes its length from `a` alone and would run
// past a shorter `b`.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// An exact spelling wins without listing the folder. Otherwise capitals sort first: asked for
// "a.dat" with "A.DAT" and "A.dat" present, it gives "A.DAT". A folder that cannot be opened gives
// nothing.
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
    // gcount is what really arrived: a 10-byte file read with a limit of 64 gives 10 bytes, and
    // with a limit of 4 its first 4.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool DataDir::save(std::string_view name, std::span<const uint8_t> bytes,
                   std::string& error) const {
    const auto existing = find(name);
    // An existing file keeps its own spelling, so saving under another case does not leave two
    // files of one name.
    const auto target = existing ? *existing : dir_ / std::string(name);
    auto temporary = target;
    temporary += ".new";
    const auto fail = [&](const char* what) {
        error = std::string(what) + " " + temporary.string() + ": " + std::strerror(errno);
        return false;
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int saved = errno == 0 ? ENOSPC : errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = saved;
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return fail("cannot finish");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        error = "cannot replace " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
