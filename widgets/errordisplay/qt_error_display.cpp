#include "widgets/errordisplay/qt_error_display.h"
#include "outside/host/journal_line.h"

#include "values/library_name.h"
#include "outside/errordisplay/error_display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

QString numberText(double number) { return QString::number(number, 'g', 15); }

// A description that spans several lines still makes one line. Besides the line ends, the
// window's document starts a new paragraph at the paragraph separator and at its frame marks
// (U+FDD0, U+FDD1), which a brand name from the database may carry: each becomes a blank, so
// that every report stays one paragraph, the one that its repeats update.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case 0x2028:  // line separator
        case 0x2029:  // paragraph separator
        case 0xFDD0:
        case 0xFDD1: c = QLatin1Char(' '); break;
        default: break;
        }
    }
    return text;
}

// What makes two reports the same failure: a server that is down fails the same statement of
// the same procedure at every tick, with the same number.
struct ReportKey {
    double number;
    QString source;
    QString procedure;
    bool operator==(const ReportKey& other) const {
        return number == other.number && source == other.source && procedure == other.procedure;
    }
};

// One line of the window: a report and how often it came. A repeat that stopped coming (the
// condition is gone: the link is back) says until when it came, so that an old "link down"
// never reads as a current one; a report of the same kind after that starts a line of its own.
struct Entry {
    ReportKey key;
    QString description;
    QDateTime first;
    QDateTime last;
    int count = 1;
    bool ended = false;

    QString text() const {
        const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        const QString clock = QStringLiteral("HH:mm:ss");
        QString line = QStringLiteral("%1  %2  %3  %4  %5")
                           .arg(last.toString(stamp), numberText(key.number), description, key.source, key.procedure);
        if (count > 1 && ended) {
            line += QStringLiteral("  (%1 times, %2 until %3)").arg(count).arg(first.toString(clock), last.toString(clock));
        } else if (count > 1) {
            line += QStringLiteral("  (%1 times since %2)").arg(count).arg(first.toString(clock));
        }
        return line;
    }

    // A repeat has ended when it stayed away for three of its usual intervals, and at least
    // for the quiet time (a failure of every 500 ms tick: 1.5 s).
    bool quietSince(const QDateTime& now) const {
        if (count < 2 || ended) return false;
        const qint64 interval = first.msecsTo(last) / (count - 1);
        return last.msecsTo(now) > std::max<qint64>(3 * interval, kQuietMs);
    }
    static constexpr qint64 kQuietMs = 1500;
};

// A small tool window that lists the reports. It never takes the input away from the panel:
// no modality, no focus, and it does not come to the front when a report arrives.
class ErrorWindow : public QWidget {
public:
    static constexpr int kKeptLines = 1000;

    ErrorWindow(QWidget* owner, ErrorDisplayPlacement placement)
        : QWidget(owner, Qt::Tool | Qt::WindowDoesNotAcceptFocus), placement_(std::move(placement)) {
        setObjectName(QStringLiteral("errorDisplay"));
        setWindowTitle(libraryBaseName() + QStringLiteral(" - errors"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowModality(Qt::NonModal);
        setFocusPolicy(Qt::NoFocus);
        // Plain text, one paragraph per report, wrapped at the window's width so that a long
        // report is read whole on a narrow panel. It lays out only what it shows, so a flood of
        // reports stays cheap.
        list_ = new QPlainTextEdit(this);
        list_->setReadOnly(true);
        list_->setFocusPolicy(Qt::NoFocus);
        list_->setTextInteractionFlags(Qt::NoTextInteraction);
        list_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        list_->setUndoRedoEnabled(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list_);
        resize(640, 200);
        // Repeats are looked at a few times a second while one is going on.
        quietCheck_.setInterval(250);
        QObject::connect(&quietCheck_, &QTimer::timeout, this, [this] { markEndedRepeats(); });
    }

    // Every repeat that stopped coming says until when it came.
    void markEndedRepeats() {
        const QDateTime now = QDateTime::currentDateTime();
        bool going = false;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.quietSince(now)) {
                e.ended = true;
                replaceParagraph(static_cast<int>(i), e.text());
            }
            going = going || (e.count > 1 && !e.ended);
        }
        if (!going) quietCheck_.stop();
    }

    // Lists a report; true when it is a new line, false when it updated one already listed.
    bool add(const ReportKey& key, const QString& description, const QDateTime& time) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (!(e.key == key) || e.ended) continue;
            e.description = description;
            e.last = time;
            if (e.count < std::numeric_limits<int>::max()) ++e.count;
            replaceParagraph(static_cast<int>(i), e.text());
            if (!quietCheck_.isActive()) quietCheck_.start();
            return false;
        }
        // The window keeps the latest lines, standard error keeps them all.
        if (entries_.size() >= kKeptLines) {
            entries_.erase(entries_.begin());
            QTextCursor first(list_->document()->firstBlock());
            first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            first.removeSelectedText();
        }
        entries_.push_back({key, description, time, time, 1});
        list_->appendPlainText(entries_.back().text());
        list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
        return true;
    }
    void clear() {
        entries_.clear();
        list_->clear();
    }

    // The paragraph of entry i gets a new text, the others stay as they are.
    void replaceParagraph(int i, const QString& text) {
        QTextCursor c(list_->document()->findBlockByNumber(i));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(text);
    }

    // The window is to be seen (a new failure came): at its place when it has one, or as soon
    // as the page leaves it room.
    void comeUp() {
        wanted_ = true;
        relocate();
    }

    // Takes the place the placement gives now: moves there, hides while the page leaves no
    // room (an input widget fills it) and comes back when it does. A window that the operator
    // closed stays closed.
    void relocate() {
        if (!wanted_) return;
        const ErrorDisplayPlace place = placement_ ? placement_() : ErrorDisplayPlace{};
        const bool placed = place.area.isValid() && !place.area.isEmpty();
        if (place.window && !placed) {
            hide();
            return;
        }
        if (placed && geometry() != place.area) setGeometry(place.area);
        if (isVisible()) return;
        // The window that keeps the activation (and with it the keyboard focus) while this
        // one is shown: the owner, or the window that was active when the display came up.
        QWidget* active = QApplication::activeWindow();
        keeper_ = place.window ? place.window->window() : active == this ? nullptr : active;
        show();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        wanted_ = false;  // the operator closed it: only a new failure brings it back
        QWidget::closeEvent(e);
    }

    // A platform that activates every window it shows (or an operator's touch on the list)
    // would move the keyboard away from the page: the activation goes straight back.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && keeper_ && keeper_->isVisible()) {
            QPointer<QWidget> keeper = keeper_;
            QMetaObject::invokeMethod(
                this, [keeper] { if (keeper) keeper->activateWindow(); }, Qt::QueuedConnection);
        }
        return QWidget::event(e);
    }

private:
    ErrorDisplayPlacement placement_;
    bool wanted_ = false;
    QPointer<QWidget> keeper_;
    QPlainTextEdit* list_;
    std::vector<Entry> entries_;
    QTimer quietCheck_;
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
    explicit QtErrorDisplay(ErrorDisplayPlacement placement) : placement_(std::move(placement)) {}
    ~QtErrorDisplay() override { delete window_.data(); }

    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool ErsterAufruf) override {
        const QDateTime now = QDateTime::currentDateTime();
        const QString description = oneLine(Beschreibung);
        const ReportKey key{Nummer, oneLine(Quelle), oneLine(Prozedur)};
        // Standard error logs every report, repeated or not.
        const QString line = QStringLiteral("%1  %2  %3  %4  %5")
                                 .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), numberText(Nummer),
                                      description, key.source, key.procedure);
        writeJournalLine(JournalPriority::warning, libraryBaseName() + QStringLiteral(" error: ") + line);
        // Without a widget application (a console tool) the log line is all there is.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (!window_) {
            const ErrorDisplayPlace place = placement_ ? placement_() : ErrorDisplayPlace{};
            // Once for each application object (a second one gets its own routine).
            static QPointer<QCoreApplication> cleanupAddedFor;
            if (cleanupAddedFor != QCoreApplication::instance()) {
                qAddPostRoutine(destroyRemainingWindows);
                cleanupAddedFor = QCoreApplication::instance();
            }
            window_ = new ErrorWindow(place.window, placement_);
        }
        if (ErsterAufruf) window_->clear();
        const bool newLine = window_->add(key, description, now);
        // A repeat updates its line and leaves the window as it is; a new failure brings back a
        // window that the operator closed, at its place, without raising or activating it.
        if (!window_->isVisible() && (newLine || ErsterAufruf)) window_->comeUp();
    }

    void CloseMe() override {
        if (window_) window_->close();
        delete window_.data();
    }

private:
    ErrorDisplayPlacement placement_;
    // The window may be closed by the operator or destroyed with the application or its owner;
    // QPointer notices each.
    QPointer<ErrorWindow> window_;
};

}  // namespace

void relocateQtErrorDisplays() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<ErrorWindow*>(widget)) window->relocate();
    }
}

std::unique_ptr<ErrorDisplay> makeQtErrorDisplay() { return std::make_unique<QtErrorDisplay>(ErrorDisplayPlacement{}); }

std::unique_ptr<ErrorDisplay> makeQtErrorDisplay(ErrorDisplayPlacement placement) {
    return std::make_unique<QtErrorDisplay>(std::move(placement));
}
