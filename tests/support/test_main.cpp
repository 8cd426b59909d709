// The main of every test program: a QApplication on the offscreen platform (set by CTest),
// then GoogleTest. Programs that link the layers' objects directly have no Tessaro.so beside
// them, so they are told where the build put the metafile helper.
#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TESSARO_METAFILE_HELPER
    if (qEnvironmentVariableIsEmpty("TESSARO_METAFILE_HELPER")) qputenv("TESSARO_METAFILE_HELPER", TESSARO_METAFILE_HELPER);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
