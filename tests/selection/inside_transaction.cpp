/*
 * Puts a thin layer between SQLite and the system's file access, so that a process can be halted
 * in the middle of a chosen store. pauseInStore registers the layer as SQLite's default, and from
 * then on xOpen wraps each file that is opened through it. The methods in the table hand their
 * calls to the wrapped file, and only xWrite may hold one back. xOpen counts the journals and sets
 * the flag that xWrite tests, so the two work together through the variables below.
 */
#include "tests/selection/inside_transaction.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace inside_transaction {
namespace {

sqlite3_vfs* systemLayer = nullptr;
sqlite3_vfs watching;
int pauseAt = 0;
int journals = 0;  // journals of Brand.mdb opened: one per store
bool armed = false;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system layer's file, right behind this one
    bool brands;         // the main file Brand.mdb
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

bool endsWith(const char* name, const char* end) {
    const std::size_t n = std::strlen(name);
    const std::size_t e = std::strlen(end);
    return n >= e && std::strcmp(name + n - e, end) == 0;
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), b, n, at); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
    // The journal is opened before the database file is written, so the first write to Brand.mdb
    // after arming lies inside the chosen transaction. It is held here before it reaches the
    // system layer.
    if (armed && reinterpret_cast<File*>(f)->brands) {
        std::fputs("inside\n", stdout);
        // Without the flush the word could stay in the buffer of a piped stdout, as the loop below
        // never returns.
        std::fflush(stdout);
        for (;;) ::pause();
    }
    return real(f)->pMethods->xWrite(real(f), b, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real(f)->pMethods->xFetch(real(f), at, n, out); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

const sqlite3_io_methods methods = {3,         xClose,    xRead,         xWrite,
                                    xTruncate, xSync,     xFileSize,     xLock,
                                    xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                    xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                    xShmUnmap, xFetch,    xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite passes a null name for temporary files, so it is tested before endsWith reads it.
    file->brands = name && (flags & SQLITE_OPEN_MAIN_DB) && endsWith(name, "Brand.mdb");
    const int rc = systemLayer->xOpen(systemLayer, name, file->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null when the
    // system layer left its own null.
    file->base.pMethods = file->real->pMethods ? &methods : nullptr;
    // The count comes last in the condition, so other files and failed opens don't advance it.
    // With pauseAt 2 the second journal arms the pause; with 0 none does, as the first count is
    // already 1.
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && endsWith(name, "Brand.mdb-journal") &&
        ++journals == pauseAt)
        armed = true;
    return rc;
}

}  // namespace

// Call this before the database is opened: a connection keeps the layer it was opened with.
void pauseInStore(int store) {
    pauseAt = store;
    systemLayer = sqlite3_vfs_find(nullptr);
    watching = *systemLayer;
    watching.zName = "inside-transaction";
    // SQLite allocates this many bytes per open file: room for File and the system layer's own
    // structure behind it.
    watching.szOsFile = static_cast<int>(sizeof(File)) + systemLayer->szOsFile;
    watching.xOpen = xOpen;
    sqlite3_vfs_register(&watching, 1);
}

}  // namespace inside_transaction
