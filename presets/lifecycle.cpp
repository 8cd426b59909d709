// Creation, Resize, the cyclic timer and Terminate of the presets page.
#include "presets/tessaro.h"
#include "presets/line_currency.h"

#include "common/error_reporting.h"
#include "common/file_names.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/modal.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/feld.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/header.h"
#include "widgets/panel/hint_line.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/page_layout.h"
#include "selection/selection.h"
#include "settings/ini_profile.h"

#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

using namespace page_layout;

namespace {

// Basic's truth value, with all bits set, as PosObjekt's 16-bit flag for scaling the font.
constexpr int16_t True = -1;

// PosObjekt with the page's fixed arguments: minimum font 8, design width 1280, 15 twips per
// pixel both ways, right-to-left mirroring allowed.
void place(ChildControl* o, float height, float left, float top, float width, bool scaleFont) {
    // The height comes first here, then left, top and width; label() and setTwips take left, top,
    // width, height, so numbers cannot be copied from one to the other unchanged.
    PosObjekt(o, height, left, top, width, scaleFont ? True : 0, 8, 1280, 15, 15, 0);
}

VWSIndex* label(QWidget* parent, float left, float top, float width, float height, float points) {
    auto* l = new VWSIndex(parent);
    l->setFontSize(points);
    l->setBold(true);
    l->setTwips(left, top, width, height);
    return l;
}

}  // namespace

Tessaro::Tessaro(QWidget* parent) : ControlWidget(parent, QStringLiteral("Tessaro")) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    createChildren();
    // The children's events: the timer's tick and the operator's input.
    TimerZyklus.Timer_.connect([this] { TimerZyklus_Timer(); });
    connectInput();

    Procedure p{"UserControl_Initialize"};
    p([&] { OCXName = HoleOCXNamen(); });
    p([&] {
        Variant name(OCXName);
        sharedVariableAccess().WriteVariable(ProcessVariable::ocxName(), name);
    });
    p([&] {
        AktuelleMaschine =
            sharedVariableAccess().ReadVariable(ProcessVariable::aktuelleMaschine()).toInteger();
    });
    p([&] {
        MaschinenAnzahl = sharedVariableAccess().ReadVariable(ProcessVariable::maschinenanzahl()).toInteger();
    });
    // The count runs as a Byte: a count outside 0..255 is reported and no designation is read.
    int count = 0;
    p([&] { count = Variant(MaschinenAnzahl).toByte(); });
    // A count that the loop refuses was reported just now, once: the page goes on without
    // machines, so that no later loop runs over tens of thousands of them on every tick.
    if (count == 0) MaschinenAnzahl = 0;
    for (int n = 1; n <= count; ++n) {
        // The subscript first: a machine above 5 is reported once and its variable not read.
        p([&] {
            QString& slot = MaschinenBez(n);
            slot = sharedVariableAccess().ReadVariable(ProcessVariable::maschinenbez(n)).toString();
        });
    }
    p([&] {
        Uhrzeiteingabe = sharedVariableAccess().ReadVariable(ProcessVariable::uhrzeiteingabe()).toBoolean();
    });
    WerteGeändert = false;
    EngineModus = false;
    OkEscAktiv = false;
    p([&] { EingabeErlaubt = sharedFileService().InputAllowed(); });
    PasswortStufeLesen(p);
    TastenFarbe.fill(kLightGrey);
    p([&] { HoleAufloesung(1280); });
    const LayoutValues& v = layoutValues();
    p([&] { setOwnSize(v.FaktorX * kDesignWidth, v.FaktorY * kDesignHeight); });

    // The fixed parts: footer and header span the page; the rest scales as designed.
    p([&] { place(Fußzeile, v.FaktorY * 1620, 0, v.FaktorY * 13740, v.FaktorX * kDesignWidth, false); });
    p([&] { place(Header, v.FaktorY * 1560, 0, 0, v.FaktorX * kDesignWidth, false); });
    p([&] { place(Überschrift, 0, 0, 0, 0, true); });
    p([&] { place(Selection, 0, 0, 0, 0, false); });
    p([&] { place(Hint, 0, 0, 0, 0, false); });

    p([&] {
        ManualDowntimeTimerActiv = LoadIniBoolean(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimerActiv"),
                                                  QString::fromLatin1(kProgramIni), true, false);
    });

    // The rows. With the timer rows in use, row 5 moves up onto whole pixels.
    for (int i = 1; i <= 7; ++i) {
        if (i <= 4) {
            p([&] { place(Beschriftung(i), 0, 0, 0, 0, true); });
            p([&] { place(Sollwert(i), 0, 0, 0, 0, true); });
        } else if (i == 5) {
            if (ManualDowntimeTimerActiv) {
                p([&] { place(Beschriftung(5), 0, 0, KorrekturTwipPix(v.FaktorY * 8895, 0, 1280, 15, 15), 0, true); });
                p([&] { place(Schalter(5), 0, 0, KorrekturTwipPix(v.FaktorY * 8460, 0, 1280, 15, 15), 0, false); });
            } else {
                p([&] { place(Beschriftung(5), 0, 0, 0, 0, true); });
                p([&] { place(Schalter(5), 0, 0, 0, 0, false); });
            }
        } else if (i == 6) {
            p([&] { place(Beschriftung(6), 0, 0, 0, 0, true); });
        } else {
            p([&] { place(Beschriftung(7), 0, 0, 0, 0, true); });
            p([&] { place(SollwertZahl(7), 0, 0, 0, 0, true); });
        }
    }
    p([&] { place(Feld(1), 0, 0, 0, 0, false); });

    p([&] { place(PseudoTaste, 0, 0, 0, 0, false); });
    p([&] { place(Cursor(0), 0, 0, 0, 0, false); });
    p([&] { place(Cursor(1), 0, 0, 0, 0, false); });

    // Right-to-left: the short fields end where the long ones end.
    if (v.Arabisch) {
        p([&] { Sollwert(1)->setLeft(Sollwert(2)->Left() + Sollwert(2)->Width() - Sollwert(1)->Width()); });
        p([&] { Sollwert(3)->setLeft(Sollwert(1)->Left()); });
    }
    layoutAtCreation_ = v;
    widthAtCreation_ = Width();
}

// Cleans up while the child widgets still exist; Qt deletes them only afterwards, in the base
// class.
Tessaro::~Tessaro() { UserControl_Terminate(); }

void Tessaro::createChildren() {
    Header = new ::Header(this);
    Header->setTwips(0, 0, 19200, 1560);
    Pseudo = new VWSVarIn(Header);
    Pseudo->setFontSize(8.25f);
    Pseudo->setBold(false);
    Pseudo->setTwips(1110, 420, 135, 210);
    Pseudo->setVisible(false);

    Überschrift = label(this, 0, 1560, 19200, 675, 26.25f);
    const float labelTops[] = {2580, 3840, 5100, 6360};
    const float valueTops[] = {3090, 4350, 5610, 6870};
    const float valueWidths[] = {3180, 9300, 3180, 9300};
    for (int i = 1; i <= 4; ++i) {
        Beschriftung(i) = label(this, 165, labelTops[i - 1], 9300, 480, 18);
        Sollwert(i) = label(this, 165, valueTops[i - 1], valueWidths[i - 1], 480, 18);
    }
    Feld(1) = new ::Feld(this);
    Feld(1)->setTwips(165, 7500, 18875, 135);
    Beschriftung(5) = label(this, 165, 8235, 7800, 480, 18);
    Schalter(5) = new ::Schalter(5, this);
    Schalter(5)->setTwips(8100, 7800, 1245, 1350);
    Beschriftung(6) = label(this, 165, 7800, 9180, 480, 18);
    Beschriftung(6)->setVisible(false);
    Beschriftung(7) = label(this, 150, 9990, 7800, 480, 18);
    Beschriftung(7)->setTextKey(QStringLiteral("@Tessaro.17"));
    Beschriftung(7)->setVisible(false);
    SollwertZahl(7) = new VWSVarIn(this);
    SollwertZahl(7)->setVarName(ProcessVariable::sollwertZahl7());
    SollwertZahl(7)->setFontSize(15.75f);
    SollwertZahl(7)->setBold(true);
    SollwertZahl(7)->setTwips(8100, 9990, 1245, 480);
    SollwertZahl(7)->setVisible(false);

    Fußzeile = new ::Fußzeile(this);
    Fußzeile->setTwips(0, 13740, 19200, 1620);
    // The input mask, the INI input, the input line and the keyboard follow on first use
    // (overlays.cpp); the brand list stands between them in the stacking order.
    Selection = new ::Selection(this);
    Selection->setTwips(9600, 2255, 9540, 8490);
    Selection->setVisible(false);
    Cursor(0) = new VWSKey(this);
    Cursor(0)->setTwips(840, 1800, 135, 255);
    Cursor(1) = new VWSKey(this);
    Cursor(1)->setTwips(1200, 1920, 375, 255);
    PseudoTaste = new VWSKey(this);
    PseudoTaste->setTwips(240, 1800, 255, 135);
    // The three small keys hold the keyboard focus; the heading in front of them hides them.
    for (VWSKey* key : {Cursor(0), Cursor(1), PseudoTaste}) key->lower();

    // The hint line lies over the heading: no input widget opens there.
    Hint = new HintLine(this);
    Hint->setTwips(600, 1605, 18000, 585);

    TimerZyklus.setInterval(500);
    TimerZyklus.setEnabled(false);
}

// setTwips takes position and size together, so the present position is converted from pixels and
// handed back unchanged: x = 100 at 15 twips per pixel goes in as 1500.
void Tessaro::setOwnSize(float width, float height) {
    setTwips(static_cast<float>(x()) * screenTwipsPerPixelX(), static_cast<float>(y()) * screenTwipsPerPixelY(),
             width, height);
}

void Tessaro::UserControl_Resize() {
    Procedure p{"UserControl_Resize"};
    // The control keeps its scaled design size; the host may only place it.
    resizing_ = true;
    // Changing the size can raise another resize event, and the flag keeps resizeEvent from
    // calling this method again without end. A failure stays inside p, so the flag is cleared
    // afterwards.
    p([&] { setOwnSize(layoutValues().FaktorX * kDesignWidth, layoutValues().FaktorY * kDesignHeight); });
    resizing_ = false;
}

void Tessaro::TimerZyklus_Timer() {
    Procedure p{QStringLiteral("TimerZyklus_Timer")};
    p([&] { levelWatch(); });
    p([&] { WerteLesen(true); });
    p([&] { showLineCurrency(*this); });
}

void Tessaro::UserControl_Terminate() {
    // The flag is set before any work, so a second call, such as the destructor's after an earlier
    // one, does nothing.
    if (terminated_) return;
    terminated_ = true;
    Procedure p{"UserControl_Terminate"};
    // The timer stops before the link goes, so that no further tick starts a read during the
    // teardown.
    p([&] { TimerZyklus.setEnabled(false); });
    releaseDataLink(p);
    // From here on every failure is ignored.
    silently([] { closeErrorDisplay(); });
}

// Takes the link down in a fixed order: disconnect, drop the waiting events, detach the handlers,
// delete. A failing Disconnect is reported and the rest still happens.
void Tessaro::releaseDataLink(const Procedure& p) {
    if (!StaticVantic) return;  // never created (not shown yet): nothing to disconnect
    p([&] { StaticVantic->Disconnect(); });
    // Events held back by a message box are filed under two keys, the link and its status event,
    // as createDataLink set them. Both must be dropped before the link is deleted, or a waiting
    // call could still reach the page afterwards.
    forgetDeferred(StaticVantic.get());
    forgetDeferred(&StaticVantic->OnNewLinkStatus);
    StaticVantic->OnNewData.disconnect();
    StaticVantic->OnNewLinkStatus.disconnect();
    StaticVantic.reset();
}

// Returns a link or throws, never null: an unset factory and one that delivers nothing both end in
// Failure 429.
std::unique_ptr<::StaticVantic> Tessaro::newDataLink() {
    const auto& factory = componentFactories().dataLink;
    std::unique_ptr<::StaticVantic> link = factory ? factory() : nullptr;
    if (!link) throw Failure(429, QStringLiteral("Can't create object"), QStringLiteral("StaticVantic"));
    return link;
}

// The new link reaches the member only after both handlers are connected. If creation throws, the
// member keeps what it had.
void Tessaro::createDataLink() {
    std::unique_ptr<::StaticVantic> link = newDataLink();
    // Events wait while a message box of the library is open, like the timer's ticks.
    ::StaticVantic* key = link.get();
    link->OnNewData.connect([this, key] { runWhenNoModalBox(key, [this] { StaticVantic_OnNewData(); }); });
    // The status is captured by value, because the call may run later, when the event's own
    // argument is gone. The raw pointer stays valid after the move below, which changes the owner
    // but not the address.
    link->OnNewLinkStatus.connect([this, key](int32_t status) {
        runWhenNoModalBox(&key->OnNewLinkStatus, [this, status] { StaticVantic_OnNewLinkStatus(status); });
    });
    StaticVantic = std::move(link);
}

void Tessaro::showEvent(QShowEvent* event) {
    ControlWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; only a show made by the program runs the page's own handler.
    if (!event->spontaneous()) UserControl_Show();
}

void Tessaro::resizeEvent(QResizeEvent* event) {
    ControlWidget::resizeEvent(event);
    // Skips the events that the page's own correction of its size sets off.
    if (!resizing_) UserControl_Resize();
}

void Tessaro::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills everything first, as the opaque attribute demands; the stored drawings, such as the
    // frame from Rahmen, then go on top.
    painter.fillRect(rect(), colorFromBgr(kLightGrey));
    surface_.paint(painter);
}
