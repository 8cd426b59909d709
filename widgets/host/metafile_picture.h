#pragma once
// Windows metafiles (.wmf, placeable or plain), rendered where libwmf's faults cannot reach the
// panel: in the helper program tessaro-metafile, one short-lived process per picture, with
// limits on its time, memory and output. Its PNG answer becomes the picture.
//
// The helper is the program set by setMetafileHelper, else the one named by the environment
// variable TESSARO_METAFILE_HELPER, else "tessaro-metafile" beside the module that holds this
// code (Tessaro.so), else beside the executable.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <chrono>

// The metafile's picture at the display's 96 dots per inch. Data that is not a well-formed
// metafile (bad header, a record that runs past the end or beyond the header's maximum
// record size, no end record) raises "Invalid picture" (481) before any helper starts; so does
// a helper that crashes, runs into a limit, fails, answers with anything but a picture within
// the size limit, or cannot be found.
QImage renderMetafile(const QByteArray& data);

struct MetafileLimits {
    std::chrono::milliseconds time{5000};  // wall-clock time until the helper is killed
    qint64 memoryBytes = 512LL * 1024 * 1024;  // the helper's address space
    qint64 outputBytes = 32LL * 1024 * 1024;   // the largest answer read
    unsigned maxSide = 4096;  // pixels either way; beyond this a key picture is surely corrupt
};
// The same with the helper and limits given: for a rendering away from the user-interface
// thread, which takes them there and leaves the settings alone.
QImage renderMetafile(const QByteArray& data, const QString& program, const MetafileLimits& limits);
MetafileLimits metafileLimits();
// Sets the limits of every later rendering; returns the previous ones.
MetafileLimits setMetafileLimits(const MetafileLimits& limits);

// Sets the helper program (an empty name: find it as described above); returns the previous
// setting.
QString setMetafileHelper(const QString& program);
// The program that rendering would start, or an empty name when none is found.
QString metafileHelper();
