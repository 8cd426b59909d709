/*
 * Puts stat times and the wall clock on one nanosecond scale for direct comparison.
 */
#include "outside/files/file_stamp.h"

FileStamp fileStampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, qint64(info.st_size), nanosecondsOf(info.st_mtim), nanosecondsOf(info.st_ctim)};
}

// Widened before multiplying: 2 s and 5 ns give 2000000005.
qint64 nanosecondsOf(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 nowNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return nanosecondsOf(t);
}
