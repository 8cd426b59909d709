#pragma once
// What the fuzz targets share: the input cut into parts, a scratch folder, and a check that
// ends the run loudly.
//
// An input is parts separated by NUL bytes ("section\0key\0value\0file…"), so that the seed
// corpora stay readable and a fuzzer's mutations move bytes between the parts. The last part
// takes the rest, NUL bytes included.
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/file_service.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

inline std::vector<QByteArray> parts(const uint8_t* data, size_t size, int count) {
    std::vector<QByteArray> out;
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    for (int i = 0; i < count - 1; ++i) {
        const char* nul = at;
        while (nul < end && *nul != '\0') ++nul;
        out.emplace_back(at, static_cast<qsizetype>(nul - at));
        at = nul < end ? nul + 1 : end;
    }
    out.emplace_back(at, static_cast<qsizetype>(end - at));
    return out;
}

// A folder of this process for the files a target writes: inside TESSARO_FUZZ_SCRATCH when set
// (scripts/fuzz.sh sets a folder of its own that it removes, since a fuzzer that stops at a
// finding leaves this one behind), else in memory where the system has /dev/shm (the writes
// sync every file, which a disk would make slow), else in the temp folder.
inline const QString& scratch() {
    const QString parent = !qEnvironmentVariableIsEmpty("TESSARO_FUZZ_SCRATCH") ? qEnvironmentVariable("TESSARO_FUZZ_SCRATCH")
                           : QDir(QStringLiteral("/dev/shm")).exists()          ? QStringLiteral("/dev/shm")
                                                                                : QDir::tempPath();
    static QTemporaryDir dir(parent + QStringLiteral("/tessaro-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// A property of the code under test that does not hold: the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.toHex(' ').constData());
    std::abort();
}

inline void check(bool ok, const char* what, const QByteArray& detail = {}) {
    if (!ok) fail(what, detail);
}

// Names resolved inside the scratch folder, with backslashes as the panel writes them.
class ScratchFiles : public FileService {
public:
    QString ResolveFileName(const QString& name) override { return scratch() + u'/' + QString(name).replace(u'\\', u'/'); }
    bool InputAllowed() override { return true; }
};

// Reports and message boxes go nowhere: a target checks results, not what the operator sees.
class QuietDisplay : public ErrorDisplay {
public:
    void ErrMessage(double&, QString&, QString&, QString&, bool) override {}
    void CloseMe() override {}
};

// The outside components of a target: the scratch folder as the installation, no boxes, no
// error display.
inline void quietComponents() {
    componentFactories().fileService = [] { return std::make_unique<ScratchFiles>(); };
    componentFactories().errorDisplay = [] { return std::make_unique<QuietDisplay>(); };
    componentFactories().messageBox = [](const QString&) {};
    releaseSharedComponents();
}

// Writes a file of the scratch folder; a failure ends the run (it would hide every finding).
inline QString writeScratch(const QString& name, const QByteArray& bytes) {
    const QString file = scratch() + u'/' + name;
    QFile f(file);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), "scratch file");
    return file;
}

}  // namespace fuzz
