#include "outside/errordisplay/qt_error_display.h"

#include "values/library_name.h"
#include "outside/errordisplay/error_display.h"

#include <QApplication>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

QString numberText(double number) { return QString::number(number, 'g', 15); }

// A small tool window that lists the reports as plain text. It never takes the input away
// from the panel: no modality, and it does not steal the focus when it comes up.
class ErrorWindow : public QWidget {
public:
    static constexpr int kKeptLines = 1000;

    ErrorWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("errorDisplay"));
        setWindowTitle(libraryBaseName() + QStringLiteral(" - errors"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowModality(Qt::NonModal);
        list_ = new QPlainTextEdit(this);
        list_->setReadOnly(true);
        list_->setLineWrapMode(QPlainTextEdit::NoWrap);
        // A failure that repeats with every timer tick (a server that is down) would grow the
        // list without end on a panel that runs for weeks: the window keeps the latest lines,
        // standard error keeps them all.
        list_->setMaximumBlockCount(kKeptLines);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list_);
        resize(640, 200);
    }
    void append(const QString& line) { list_->appendPlainText(line); }
    void clear() { list_->clear(); }

private:
    QPlainTextEdit* list_;
};

// A window still held when the application object goes would be destroyed after it, with the
// module-wide state, and take the process down on its way out. The application's destructor
// runs this first, while widgets can still be destroyed.
void destroyRemainingWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<ErrorWindow*>(widget)) delete widget;
    }
}

class QtErrorDisplay : public ErrorDisplay {
public:
    ~QtErrorDisplay() override { delete window_.data(); }

    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool ErsterAufruf) override {
        const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString line = QStringLiteral("%1  %2  %3  %4  %5")
                           .arg(time, numberText(Nummer), Beschreibung, Quelle, Prozedur);
        // One line per report, also for a description that spans several lines.
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        std::fprintf(stderr, "%s error: %s\n", qUtf8Printable(libraryBaseName()), qUtf8Printable(line));
        std::fflush(stderr);
        // Without a widget application (a console tool) the log line is all there is.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (!window_) {
            // Once for each application object (a second one gets its own routine).
            static QPointer<QCoreApplication> cleanupAddedFor;
            if (cleanupAddedFor != QCoreApplication::instance()) {
                qAddPostRoutine(destroyRemainingWindows);
                cleanupAddedFor = QCoreApplication::instance();
            }
            window_ = new ErrorWindow;
        }
        if (ErsterAufruf) window_->clear();
        window_->append(line);
        window_->show();
    }

    void CloseMe() override {
        if (window_) window_->close();
        delete window_.data();
    }

private:
    // The window may be closed by the operator or destroyed with the application; QPointer
    // notices both.
    QPointer<ErrorWindow> window_;
};

}  // namespace

std::unique_ptr<ErrorDisplay> makeQtErrorDisplay() { return std::make_unique<QtErrorDisplay>(); }
