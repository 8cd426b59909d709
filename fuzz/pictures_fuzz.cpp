// The picture loader on any file: a GIF, bitmap, JPEG or metafile (played by the metafile
// helper in its own process) loads or fails with "Invalid picture" (481); nothing else
// happens to this process, and the structure check alone never reads outside the data.
//   input: one byte choosing the file's extension (gif, bmp, jpg, wmf), then the file
#include "fuzz/fuzz_input.h"
#include "widgets/host/metafile_picture.h"
#include "widgets/host/metafile_structure.h"
#include "widgets/host/picture_loader.h"
#include "values/failure.h"

#include <QGuiApplication>

using namespace std::chrono_literals;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
#ifdef TESSARO_METAFILE_HELPER
    if (qEnvironmentVariableIsEmpty("TESSARO_METAFILE_HELPER")) qputenv("TESSARO_METAFILE_HELPER", TESSARO_METAFILE_HELPER);
#endif
    // A metafile that keeps libwmf busy is stopped sooner than on the panel, so that the
    // fuzzer goes on with the next input.
    setMetafileLimits({.time = 500ms});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const extensions[] = {"gif", "bmp", "jpg", "wmf"};
    const QString name = QStringLiteral("picture.") + QLatin1String(extensions[data[0] % 4]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    metafileStructureOk(data + 1, size - 1);
    const QString file = fuzz::writeScratch(name, bytes);
    clearPictureCache();
    try {
        const QPixmap picture = loadPicture(file);
        fuzz::check(!picture.isNull(), "a loaded picture is null");
    } catch (const Failure& f) {
        fuzz::check(f.number() == 481, "loadPicture raised", QByteArray::number(f.number()));
    }
    return 0;
}
