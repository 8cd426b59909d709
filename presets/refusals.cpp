// No silent refusals: a touch or a key that does nothing because of the operator's level, the
// page's mode or an open input says so in one short line over the heading, in the panel's
// language, which goes by itself. The rows and keys themselves stay as the page's rules set
// them; only the reason is added.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/hint_line.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/touch_key.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

#include <QMouseEvent>

using namespace page_layout;

namespace {

// The hints' language keys ("@Tessaro.300" …), each with its English text.
struct HintText {
    const char* key;
    const char* english;
};
constexpr HintText kNeedsLevel{"300", "This needs access level %1."};
constexpr HintText kInputOpen{"301", "Finish the open input first (OK or ESC)."};
constexpr HintText kLimitsEditing{"302", "Not while limits editing is on (key 4)."};
constexpr HintText kChangePending{"303", "Confirm or drop the pending change first (key 10 or 11)."};
constexpr HintText kCharacter{"304", "'%1' can not be sent to the machine."};
constexpr HintText kBrandInputOff{"305", "Brand input is switched off on this panel."};

}  // namespace

void Tessaro::hint(const char* key, const char* english, const QString& argument) {
    QString text = language::textOr(QLatin1Char('@') + OCXName + QLatin1Char('.') + QLatin1String(key),
                                    QString::fromUtf8(english));
    if (!argument.isNull()) text = text.arg(argument);
    if (Hint) Hint->showHint(text);
}

void Tessaro::refuseLevel(int16_t row) {
    const int definition = row <= 4 ? 1 : row;
    if (row <= 4 && !Uhrzeiteingabe) return hint(kBrandInputOff.key, kBrandInputOff.english);
    hint(kNeedsLevel.key, kNeedsLevel.english, QString::number(requiredLevel(Definitionen(definition))));
}

void Tessaro::refuseOpenInput() {
    const bool inputOpen = iniEingabeOffen() || eingabemaskeOffen() || Selection->Start() || ZeileneingabeAktiv;
    const HintText& h = !inputOpen && OkEscAktiv ? kChangePending : kInputOpen;
    hint(h.key, h.english);
}

void Tessaro::refuseCharacter(const QString& character) {
    hint(kCharacter.key, kCharacter.english, character);
}

void Tessaro::refuseKey(int16_t key) {
    if (key == 6 && EngineModus) return hint(kLimitsEditing.key, kLimitsEditing.english);
    // A key of this machine, or one of this page's, locked around an input; a key that the
    // machine does not use says nothing.
    const bool pageKey = key == 4 || key == 6 || key == 11;
    if (footerLocked()) {
        if (pageKey || (key <= 10 && FußTasten(key).Aktiv)) refuseOpenInput();
        return;
    }
    if (key == 4) return hint(kNeedsLevel.key, kNeedsLevel.english, QString::number(kHighestLevel));
    if (key == 6 && !FußTasten(6).Aktiv) return hint(kNeedsLevel.key, kNeedsLevel.english, QString::number(kHighestLevel));
    if (key == 6) return refuseLevel(1);
}

void Tessaro::refuseDisabledChild(QWidget* child) {
    for (int row = 1; row <= 4; ++row) {
        if (child != Sollwert(row)) continue;
        if (PasswortStufe < requiredLevel(Definitionen(1)) || !Uhrzeiteingabe) refuseLevel(static_cast<int16_t>(row));
        else refuseOpenInput();
        return;
    }
    if (child == SollwertZahl(7)) {
        if (PasswortStufe < requiredLevel(Definitionen(7))) refuseLevel(7);
        else refuseOpenInput();
        return;
    }
}

// A disabled child takes no touch: the touch reaches the page, which says why. Only a touch
// that began on the disabled child counts: the release of the touch that opened an input
// (which disables its row) reaches the page too.
void Tessaro::mousePressEvent(QMouseEvent* event) {
    ControlWidget::mousePressEvent(event);
    QWidget* child = childAt(event->position().toPoint());
    refusedPress_ = child && child != this && !child->isEnabled() ? child : nullptr;
}

void Tessaro::mouseReleaseEvent(QMouseEvent* event) {
    ControlWidget::mouseReleaseEvent(event);
    QWidget* pressed = refusedPress_;
    refusedPress_ = nullptr;
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    QWidget* child = childAt(event->position().toPoint());
    if (child && child == pressed && !child->isEnabled()) {
        Procedure p{"UserControl_Click"};
        p([&] { refuseDisabledChild(child); });
    }
    UserControl_Click();
}
