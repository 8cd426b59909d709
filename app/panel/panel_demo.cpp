#include "app/panel/panel_demo.h"

#include "app/panel/panel_options.h"
#include "app/panel/panel_setup.h"
#include "app/panel/panel_window.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/hint_line.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/touch_key.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "presets/page_layout.h"
#include "presets/tessaro.h"
#include "selection/picture_button.h"
#include "selection/selection.h"
#include "values/library_name.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The on-screen keyboard's code of its backspace key.
constexpr int16_t kBackspace = 1008;

// A touch: the press and the release at the middle of the widget, as the panel's touch
// screen delivers them, then whatever the page posted on them.
void touch(QWidget* widget) {
    // A null widget is skipped without a message; the demonstration's closing test then decides
    // whether the view was reached all the same.
    if (!widget) return;
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent runs the handlers before it returns, so the press is fully handled before the
    // release is built.
    QApplication::sendEvent(widget, &press);
    // The button states differ on purpose: in Qt a release names the button that went up, while
    // the set of buttons still held no longer contains it.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // Work the handlers posted is done only here; without it the next step could meet a page that
    // has not changed yet.
    settlePanel();
}

struct Demo {
    const char* name;
    std::function<void(Tessaro&)> steps;
    std::function<bool(const Tessaro&)> reached;
    const char* view;  // what did not come about, for the message
};

// The pointer is tested first, as the page may not have a list yet.
bool listOpen(const Tessaro& page) { return page.Selection && page.Selection->isVisible(); }

bool lineOpen(const Tessaro& page) {
    return page.state().MarkeBearbeiten && page.EingabeZeile && page.EingabeZeile->isVisible() && page.Tastatur &&
           page.Tastatur->isVisible();
}

// Key 6, a touch on brand row r, and "-7" typed at the end of its text.
void typeInto(Tessaro& page, int r) {
    touch(page.Fußzeile->key(6));
    touch(page.Sollwert(r));
    for (const char c : {'-', '7'}) touch(page.Tastatur->keyForCode(c));
}

// --- a write that failed ---------------------------------------------------------------------

// The demonstration that writes: it runs on a copy of the installation (DemoInstallation).
constexpr const char* kWritingDemo = "failed";

// The texts of the message boxes that the failed write raised, in order.
QStringList& boxesRaised() {
    static QStringList texts;
    return texts;
}

// The panel's message box drawn on its window, for a picture: a run that writes a screenshot
// shows no modal box (nobody could close it), so its text is put where the box comes up, in
// the middle of the window, framed and titled as the panel's box (showPanelMessageBox).
void drawBoxOn(QWidget* window, const QString& text) {
    auto* frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("demoMessageBox"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(2);
    frame->setAutoFillBackground(true);
    // Right to left on a right-to-left panel, as the panel's box; the labels' wrapped text
    // takes its side from the alignment, not from the widget's direction.
    const bool rtl = layoutValues().Arabisch;
    if (rtl) frame->setLayoutDirection(Qt::RightToLeft);
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    auto* title = new QLabel(libraryBaseName(), frame);
    title->setAutoFillBackground(true);
    title->setAlignment(leading);
    title->setStyleSheet(QStringLiteral("background: #000080; color: white; font-weight: bold; padding: 4px;"));
    layout->addWidget(title);
    auto* body = new QLabel(text, frame);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(leading);
    body->setContentsMargins(16, 16, 16, 8);
    // As wide as the text's longest line, at most most of the window: a long cause wraps
    // rather than running off the panel.
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, body->fontMetrics().horizontalAdvance(line));
    body->setFixedWidth(std::min(widest + 40, window->width() * 9 / 10));
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, frame);
    buttons->setCenterButtons(true);
    buttons->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(buttons);
    frame->adjustSize();
    frame->move((window->width() - frame->width()) / 2, (window->height() - frame->height()) / 2);
    frame->raise();
    frame->show();
    settlePanel();
}

// The timer changed to 45 on its input mask and sent with key 10 while the server refuses
// machine 2's timer variable, as a machine that takes no timer does.
void sendARefusedTimer(Tessaro& page) {
    EmbeddedServer& server = embeddedServer();
    const QString machine2 = server.variable(ProcessVariable::maschinenbez(2)).toString();
    server.failWrite(ProcessVariable::manualDowntimeTimer(machine2));

    ComponentFactories& f = componentFactories();
    const auto shown = f.messageBox;
    const auto* target = shown.target<void (*)(const QString&)>();
    const bool onScreen = target && *target == showPanelMessageBox;
    f.messageBox = [shown](const QString& text) {
        boxesRaised() << text;
        if (shown) shown(text);
    };
    touch(page.SollwertZahl(7));
    if (page.Eingabemaske) {
        for (const char c : {'4', '5', '\r'}) touch(page.Eingabemaske->keyFor(QChar(QLatin1Char(c))));
    }
    touch(page.Fußzeile->key(10));
    f.messageBox = shown;
    // A real window showed the box modally; a picture gets it drawn on the window.
    if (!onScreen) {
        for (const QString& text : boxesRaised()) drawBoxOn(page.window(), text);
    }
}

bool writeFailed(const Tessaro& page) {
    return !boxesRaised().isEmpty() && page.SollwertZahl(7)->ForeColor() == page_layout::kGrey;
}

const std::vector<Demo>& demos() {
    static const std::vector<Demo> all = {
        {"page", [](Tessaro&) {}, [](const Tessaro&) { return true; }, "the page"},
        {"brands", [](Tessaro& page) { touch(page.Sollwert(1)); }, listOpen, "the brand list for choosing"},
        {"pending",
         [](Tessaro& page) {
             touch(page.Sollwert(1));
             touch(page.Selection->Down);
             touch(page.Selection->Auswahl(3));
             touch(page.Selection->Ok);
         },
         [](const Tessaro& page) {
             return !listOpen(page) && page.Sollwert(1)->ForeColor() == page_layout::kGreen;
         },
         "a chosen brand pending"},
        {"timer", [](Tessaro& page) { touch(page.SollwertZahl(7)); },
         [](const Tessaro& page) { return page.Eingabemaske && page.Eingabemaske->isVisible(); },
         "the timer's input mask (are rows 6 and 7 in use?)"},
        {"editing", [](Tessaro& page) { touch(page.Fußzeile->key(6)); },
         [](const Tessaro& page) { return listOpen(page) && page.Selection->state().Bearbeiten; },
         "the brand list in editing mode (does the machine offer key 6?)"},
        {"keyboard",
         [](Tessaro& page) {
             touch(page.Fußzeile->key(6));
             touch(page.Sollwert(1));
             // The last word rubbed out and another typed on the on-screen keyboard.
             for (int i = 0; i < 4; ++i) touch(page.Tastatur->keyForCode(kBackspace));
             touch(page.Tastatur->keyShift());
             for (const char letter : {'M', 'i', 'n', 't'}) touch(page.Tastatur->keyForCode(letter));
         },
         [](const Tessaro& page) {
             return page.state().MarkeBearbeiten && page.EingabeZeile && page.EingabeZeile->isVisible() &&
                    page.Tastatur && page.Tastatur->isVisible();
         },
         "the brand's input line with the on-screen keyboard (does the machine offer key 6?)"},
        // The input line over each other brand row: the edited row and its label in sight.
        {"keyboard-long", [](Tessaro& page) { typeInto(page, 2); }, lineOpen,
         "the long name's input line (does the machine offer key 6?)"},
        {"keyboard-company", [](Tessaro& page) { typeInto(page, 3); }, lineOpen,
         "the company's input line (does the machine offer key 6?)"},
        {"keyboard-code", [](Tessaro& page) { typeInto(page, 4); }, lineOpen,
         "the brand code's input line (does the machine offer key 6?)"},
        // A refused touch: the switch touched while the brand list is open for editing.
        {"refusal",
         [](Tessaro& page) {
             touch(page.Fußzeile->key(6));
             touch(page.Schalter(5));
         },
         [](const Tessaro& page) { return page.Hint && !page.Hint->shownText().isEmpty(); },
         "the hint of a refused touch (does the machine offer key 6?)"},
        {kWritingDemo, sendARefusedTimer, writeFailed,
         "a failed write of the timer (are rows 6 and 7 in use, and machine 2 on the line?)"},
    };
    return all;
}

}  // namespace

QStringList demoNames() {
    QStringList names;
    for (const Demo& d : demos()) names << QString::fromLatin1(d.name);
    return names;
}

bool runDemo(Tessaro& page, const QString& name, QString* error) {
    for (const Demo& d : demos()) {
        if (name != QLatin1String(d.name)) continue;
        // Lets work left over from showing the page finish before the first touch.
        settlePanel();
        d.steps(page);
        if (d.reached(page)) return true;
        // error may be null; the result then tells only that the demonstration failed.
        if (error) *error = QStringLiteral("--demo %1: %2 did not come up").arg(name, QLatin1String(d.view));
        return false;
    }
    // Reached only when no name matched exactly, upper and lower case included, so the page has
    // not been touched.
    if (error) *error = QStringLiteral("--demo must be one of %1, not '%2'").arg(demoNames().join(u", "), name);
    return false;
}

// --- where a demonstration runs --------------------------------------------------------------

namespace {

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) return false;
        // A copy of a read-only file (a packaged sample) must take the page's writes.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return true;
}

}  // namespace

DemoInstallation::DemoInstallation() = default;
DemoInstallation::~DemoInstallation() = default;

QString DemoInstallation::folderFor(const PanelOptions& options, const QString& root, QString* error) {
    if (options.demo != QLatin1String(kWritingDemo)) return root;
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("--demo %1: %2").arg(options.demo, why);
        copy_.reset();
        return QString();
    };
    if (!options.link.isEmpty())
        return fail(QStringLiteral("it writes to the machines, so it runs on the embedded server, not over --link"));
    copy_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("tessaro-demo-XXXXXX")));
    if (!copy_->isValid()) return fail(QStringLiteral("no temporary folder: ") + copy_->errorString());
    const QString from = QDir(root).absolutePath();
    if (!copyTree(from, copy_->path()))
        return fail(QStringLiteral("the installation '%1' could not be copied to '%2'").arg(from, copy_->path()));
    return copy_->path();
}
