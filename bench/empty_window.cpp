// The peer of tessaro-panel's start to its first frame: an empty Qt Widgets window of the
// panel's size, started, shown and ended as soon as its first frame is painted.
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FirstFrame firstFrame;
    app.installEventFilter(&firstFrame);
    QWidget window;
    window.resize(1280, 1024);
    window.setAutoFillBackground(true);
    window.show();
    return app.exec();
}
