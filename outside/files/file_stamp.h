#pragma once
// What one stat says about a file: which file it is (device and inode), its size, and when it
// last changed, to the nanosecond. The caches of decoded pictures and of profile-file bytes
// serve a kept copy only while the file's stamp is unchanged; any write changes the
// status-change time, a file replaced by a rename has another inode.
#include <QtGlobal>

#include <sys/stat.h>
#include <ctime>

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds since the epoch
    qint64 changed = 0;   // status change (any write, rename or touch), nanoseconds

    bool operator==(const FileStamp&) const = default;
};

FileStamp fileStampOf(const struct stat& info);

// A time as nanoseconds since the epoch, and the wall clock now (the clock that stamps files).
qint64 nanosecondsOf(const timespec& t);
qint64 nowNanoseconds();
