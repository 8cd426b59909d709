#include "app/panel/panel_demo.h"

#include "app/panel/panel_window.h"
#include "outside/kit/vws_index.h"
#include "outside/kit/vws_var_in.h"
#include "outside/panel/eingabe_zeile.h"
#include "outside/panel/eingabemaske.h"
#include "outside/panel/fusszeile.h"
#include "outside/panel/hint_line.h"
#include "outside/panel/schalter.h"
#include "outside/panel/tastatur.h"
#include "outside/panel/touch_key.h"
#include "presets/page_layout.h"
#include "presets/tessaro.h"
#include "selection/picture_button.h"
#include "selection/selection.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include <functional>

namespace {

// The on-screen keyboard's code of its backspace key.
constexpr int16_t kBackspace = 1008;

// A touch: the press and the release at the middle of the widget, as the panel's touch
// screen delivers them, then whatever the page posted on them.
void touch(QWidget* widget) {
    if (!widget) return;
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    settlePanel();
}

struct Demo {
    const char* name;
    std::function<void(Tessaro&)> steps;
    std::function<bool(const Tessaro&)> reached;
    const char* view;  // what did not come about, for the message
};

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
        settlePanel();
        d.steps(page);
        if (d.reached(page)) return true;
        if (error) *error = QStringLiteral("--demo %1: %2 did not come up").arg(name, QLatin1String(d.view));
        return false;
    }
    if (error) *error = QStringLiteral("--demo must be one of %1, not '%2'").arg(demoNames().join(u", "), name);
    return false;
}
