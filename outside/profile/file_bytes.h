#pragma once
// Reading a profile file whole, for the profile-file functions.
//
// A read never returns content older than the file on disk. To spare the open and the reads
// of a file that has not changed, the bytes of recently read files are kept together with the
// file's identity and change times (device, inode, size, modification and status-change time
// to the nanosecond); a later read that finds all of them unchanged by one stat takes the kept
// bytes. Any write changes the status-change time to the time of the write, so a kept copy is
// only trusted when the file's times lie well before the moment it was read (the margin
// covers the coarse clock that stamps files and file systems with two-second times): a file
// changed within that margin is read again on every call. A file replaced by a rename (as
// our own writes do) has another inode.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <sys/stat.h>

enum class FileRead { Ok, Missing, Failed };

// What a reader derived from a file's kept bytes (a parse of them): kept with those bytes and
// dropped with them, so it is never older than they are.
using FileDerived = std::shared_ptr<const void>;

// The whole file: Ok with its bytes, Missing (no such file or folder), or Failed (a folder,
// a pipe or device, no permission, an I/O error). With `fresh`, the file is read from disk
// whatever is kept. With `derived`, it receives what was derived from the kept bytes served
// (null when the bytes came from the disk or nothing was derived yet). With `seen`, the kept
// copy is checked against that stat of the file, which the caller has just made, instead of
// a stat of its own.
FileRead readFileBytes(const QString& fileName, QByteArray& bytes, bool fresh = false, FileDerived* derived = nullptr,
                       const struct stat* seen = nullptr);

// What is derived from the kept copy of the file, when `bytes` are that copy as readFileBytes
// served it: the derived object kept with it, or else `make()`, kept with the copy from now
// on. Null, and `make` not called, when `bytes` are no kept copy (a file that changed within
// the margin, or one too large to keep).
FileDerived derivedFrom(const QString& fileName, const QByteArray& bytes, const std::function<FileDerived()>& make);

// Forgets what is kept of this file (after writing it) or of all files (empty name).
void forgetFileBytes(const QString& fileName = QString());

// How many reads went to the disk so far (a read served from a kept copy does not count): lets
// tests and benchmarks show that a kept copy was in use.
unsigned long long fileBytesDiskReads();
