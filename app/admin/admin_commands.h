#pragma once
// The commands of tessaro-admin, run on the library's own INI and definition functions, so
// that what the tool reads and writes is exactly what the panel reads and writes.
#include "app/admin/admin_options.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct AdminOutput {
    using Line = std::function<void(const QString&)>;
    using Data = std::function<bool(const QByteArray&)>;
    AdminOutput(Line out, Line err, Data data = {}) : out(std::move(out)), err(std::move(err)), data(std::move(data)) {}
    Line out;   // one line of the result (standard output)
    Line err;   // one line of a message (standard error)
    Data data;  // a file's bytes to standard output (an export to "-"); false when not written
};

// Sets up the installation folder and the code page, runs the call and returns the exit code:
// 0 done (found, written, listed), 1 not found, not written or a failure reported, 2 a wrong
// call (also a missing installation folder or an unknown code page).
int runAdminCall(const AdminCall& call, const AdminOutput& output);

// The full name of `name` as the file service resolves it in the installation folder, or ""
// when it leads outside that folder (through ".." or a link, followed as far as the files it
// names exist, so that a dangling link counts where it points); `why` then says so.
QString resolveInsideRoot(const QString& name, QString& why);

// `path` made absolute with its links resolved as far as the files they name exist (as the
// kernel follows them when the file is opened or created); empty after too many links.
QString resolvedAsFarAsExists(const QString& path);
// Whether a resolved path lies below a folder.
bool isWithin(const QString& path, const QString& folder);
