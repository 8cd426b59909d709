// A preload library for the test of the INI write's order: it records, in the file that
// TESSARO_SYNC_LOG names, each fsync and fdatasync (with the file it syncs) and each rename
// (with both names), in the order the program makes them, and then does what was asked.
// One line each: "sync PATH" or "rename OLD NEW", paths as the system names them.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

std::string pathOfFd(int fd) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?");
}

std::string pathAt(int folder, const char* name) {
    if (!name) return "?";
    if (name[0] == '/' || folder == AT_FDCWD) return name;
    return pathOfFd(folder) + "/" + name;
}

void record(const std::string& line) {
    const char* log = getenv("TESSARO_SYNC_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
    record("sync " + pathOfFd(fd));
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    record("sync " + pathOfFd(fd));
    return next<int (*)(int)>("fdatasync")(fd);
}

int rename(const char* from, const char* to) {
    record("rename " + pathAt(AT_FDCWD, from) + " " + pathAt(AT_FDCWD, to));
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    record("rename " + pathAt(fromFolder, from) + " " + pathAt(toFolder, to));
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    record("rename " + pathAt(fromFolder, from) + " " + pathAt(toFolder, to));
    return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"
