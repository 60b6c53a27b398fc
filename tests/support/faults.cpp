// A shim preloaded (LD_PRELOAD) into a program under test to make its file calls fail the
// way a player's machine fails: a read error partway through, a full disk, a file that
// may not be read, a signal in the middle of a write.
// It acts only on files whose path holds FAULT_PATH; the environment says what happens:
//   FAULT_OPEN_ERRNO=N     opening such a file for reading only fails with errno N
//   FAULT_READ_LIMIT=N     reads fail with EIO once N bytes of such a file were read
//   FAULT_WRITE_LIMIT=N    writes fail with ENOSPC once N bytes were written to such a file
//   FAULT_SIGNAL=N         the first write to such a file writes half, then raises signal N
// A sanitized program takes it with ASAN_OPTIONS=verify_asan_link_order=0.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int MAX_FD = 4096;

struct Watched {
    bool on = false;
    long read = 0;
    long written = 0;
};
Watched files[MAX_FD];
bool signalled = false;

const char* setting(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

long number(const char* name) {
    const char* value = setting(name);
    return value ? atol(value) : -1;
}

bool watched_path(const char* path) {
    const char* part = setting("FAULT_PATH");
    return part && path && strstr(path, part);
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether an open of the path is refused, and notes the descriptor it gave otherwise.
bool refuse_open(const char* path, int flags) {
    if (!watched_path(path)) return false;
    const long code = number("FAULT_OPEN_ERRNO");
    if (code > 0 && (flags & O_ACCMODE) == O_RDONLY) {
        errno = static_cast<int>(code);
        return true;
    }
    return false;
}

int opened(const char* path, int fd) {
    if (fd >= 0 && fd < MAX_FD) files[fd] = Watched{watched_path(path), 0, 0};
    return fd;
}

mode_t mode_of(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

Watched* watched(int fd) {
    return fd >= 0 && fd < MAX_FD && files[fd].on ? &files[fd] : nullptr;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refuse_open(path, flags)) return -1;
    return opened(path, real<int (*)(const char*, int, ...)>("open")(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refuse_open(path, flags)) return -1;
    return opened(path, real<int (*)(const char*, int, ...)>("open64")(path, flags, mode));
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refuse_open(path, flags)) return -1;
    return opened(path,
                  real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode));
}

FILE* fopen(const char* path, const char* how) {
    if (refuse_open(path, strchr(how, '+') || how[0] != 'r' ? O_RDWR : O_RDONLY)) return nullptr;
    FILE* file = real<FILE* (*)(const char*, const char*)>("fopen")(path, how);
    if (file) opened(path, fileno(file));
    return file;
}

FILE* fopen64(const char* path, const char* how) {
    if (refuse_open(path, strchr(how, '+') || how[0] != 'r' ? O_RDWR : O_RDONLY)) return nullptr;
    FILE* file = real<FILE* (*)(const char*, const char*)>("fopen64")(path, how);
    if (file) opened(path, fileno(file));
    return file;
}

ssize_t read(int fd, void* buffer, size_t size) {
    Watched* file = watched(fd);
    const long limit = number("FAULT_READ_LIMIT");
    if (file && limit >= 0) {
        if (file->read >= limit) {
            errno = EIO;
            return -1;
        }
        if (static_cast<long>(size) > limit - file->read)
            size = static_cast<size_t>(limit - file->read);
    }
    const ssize_t n = real<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
    if (file && n > 0) file->read += n;
    return n;
}

ssize_t write(int fd, const void* buffer, size_t size) {
    Watched* file = watched(fd);
    const auto real_write = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (file) {
        const long limit = number("FAULT_WRITE_LIMIT");
        if (limit >= 0) {
            if (file->written >= limit) {
                errno = ENOSPC;
                return -1;
            }
            if (static_cast<long>(size) > limit - file->written) {
                size = static_cast<size_t>(limit - file->written);
            }
        }
        const long sig = number("FAULT_SIGNAL");
        if (sig > 0 && !signalled && size > 1) {
            signalled = true;
            const ssize_t half = real_write(fd, buffer, size / 2);
            if (half > 0) file->written += half;
            raise(static_cast<int>(sig));
            return half;
        }
    }
    const ssize_t n = real_write(fd, buffer, size);
    if (file && n > 0) file->written += n;
    return n;
}

int close(int fd) {
    if (fd >= 0 && fd < MAX_FD) files[fd] = Watched{};
    return real<int (*)(int)>("close")(fd);
}

}  // extern "C"
