// Creation, show, resize and termination of the brand list, its frame and its start calls.
#include "selection/selection.h"

#include "common/error_reporting.h"
#include "common/file_names.h"
#include "widgets/common/pictures.h"
#include "widgets/common/scaling.h"
#include "values/variant.h"
#include "widgets/kit/vws_index.h"
#include "selection/master_copy.h"
#include "selection/picture_button.h"

#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <initializer_list>

namespace {

constexpr int32_t kLightGrey = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGrey = 0x808080;
// The control's own size at the design width, in twips.
constexpr float kDesignWidth = 9540;
// The height is the bottom row's lower edge plus a margin: 7170 + 1200 + 120 = 8490. The width is
// 120 + 9300 + 120 = 9540. Moving a child in createChildren() can therefore require a change here.
constexpr float kDesignHeight = 8490;

QString standardPicture(const char* stem) {
    return QStringLiteral("Standard\\") + QLatin1String(stem) + QLatin1Char('_') + layoutValues().AufloesungText +
           QStringLiteral(".gif");
}

// The library's name serves as folder and as file prefix: "Tessaro" with the stem "Neu" gives
// "Tessaro\Tessaro_Neu_", then the resolution text and ".gif".
QString libraryPicture(const QString& lib, const char* stem) {
    return lib + QLatin1Char('\\') + lib + QLatin1Char('_') + QLatin1String(stem) + QLatin1Char('_') +
           layoutValues().AufloesungText + QStringLiteral(".gif");
}

}  // namespace

Selection::Selection(QWidget* parent) : ControlWidget(parent, QStringLiteral("Selection")) {
    // Qt no longer erases the background before a paint event, so paintEvent() must cover the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The children must exist before connectChildren() and the steps below, which use their
    // pointers.
    createChildren();
    connectChildren();

    Procedure p{"UserControl_Initialize"};
    p([&] { HoleAufloesung(1280); });
    // The rows first with their fonts, then the buttons and the container, as designed.
    for (int i = 1; i <= 10; ++i) {
        // One step per row: a row that fails to be placed does not keep the remaining rows from
        // being placed.
        p([&] {
            ChildControl* o = Auswahl(i);
            PosObjekt(o, 0, 0, 0, 0, -1, 8, 1280, 15, 15, 0);
        });
    }
    for (ChildControl* child :
         std::initializer_list<ChildControl*>{Down, Up, Ok, Esc, Picture2, NeuAufnehmen, Loeschen, Uebernehmen}) {
        p([&] { PosObjekt(child, 0, 0, 0, 0, 0, 8, 1280, 15, 15, 0); });
    }
    p([&] { Ok->setPicture(HoleBild(standardPicture("OK"))); });
    p([&] { Esc->setPicture(HoleBild(standardPicture("ESC"))); });
    // The control's own size; a resize from the host is answered with the same.
    p([&] { setTwips(0, 0, layoutValues().FaktorX * kDesignWidth, layoutValues().FaktorX * kDesignHeight); });
    // With a brand master, the copy catches up now and whenever the master says it changed.
    p([&] { master_copy::startListening(); });
}

Selection::~Selection() { UserControl_Terminate(); }

void Selection::createChildren() {
    const auto button = [this](float left, float top, float width, float height) {
        auto* b = new PictureButton(this);
        b->setBackColor(kLightGrey);
        b->setTwips(left, top, width, height);
        return b;
    };
    Down = button(120, 120, 9300, 675);
    Picture2 = new PictureBox(this);
    Picture2->setBackColor(kLightGrey);
    Picture2->setTwips(120, 975, 9300, 5160);
    for (int i = 1; i <= 10; ++i) {
        auto* row = new VWSIndex(Picture2);
        row->setFontSize(18);
        row->setBold(true);
        // The coordinates are relative to Picture2, the row's parent. Row 10 starts at 510 * 9 =
        // 4590 and ends at 5100, within the box's height of 5160.
        row->setTwips(0, 510.0f * static_cast<float>(i - 1), 9300, 510);
        Auswahl(i) = row;
    }
    Up = button(120, 6315, 9300, 675);
    // Ok and Esc start at their full width and overlap the places of the three editing buttons: Ok
    // reaches to 4620, while NeuAufnehmen begins at 1995. Only one of the two layouts may be in
    // force at a time; startCall() switches between them.
    Ok = button(120, 7170, 4500, 1200);
    Esc = button(4920, 7170, 4500, 1200);
    NeuAufnehmen = button(1995, 7170, 1770, 1200);
    Loeschen = button(3885, 7170, 1770, 1200);
    Uebernehmen = button(5775, 7170, 1770, 1200);
    // The editing buttons belong to edit mode; Start_E shows them.
    NeuAufnehmen->setVisible(false);
    Loeschen->setVisible(false);
    Uebernehmen->setVisible(false);
    TimerUpDown.setInterval(200);
    TimerUpDown.setEnabled(false);
}

void Selection::connectChildren() {
    Down->Click.connect([this] { Down_Click(); });
    Down->MouseDown.connect([this](int16_t, int16_t, float, float) { Down_MouseDown(); });
    Down->MouseUp.connect([this](int16_t, int16_t, float, float) { Down_MouseUp(); });
    Up->Click.connect([this] { Up_Click(); });
    Up->MouseDown.connect([this](int16_t, int16_t, float, float) { Up_MouseDown(); });
    Up->MouseUp.connect([this](int16_t, int16_t, float, float) { Up_MouseUp(); });
    TimerUpDown.Timer_.connect([this] { TimerUpDown_Timer(); });
    // The index is captured by value, so that each row's handler keeps its own number; a reference
    // would dangle once the loop has ended.
    for (int16_t i = 1; i <= 10; ++i) Auswahl(i)->Click.connect([this, i] { Auswahl_Click(i); });
    Ok->Click.connect([this] { Ok_Click(); });
    Esc->Click.connect([this] { Esc_Click(); });
    NeuAufnehmen->Click.connect([this] { NeuAufnehmen_Click(); });
    Loeschen->Click.connect([this] { Loeschen_Click(); });
    Uebernehmen->Click.connect([this] { Uebernehmen_Click(); });
}

void Selection::UserControl_Terminate() {
    // The flag is set before the steps, so that a second call, such as the destructor's after an
    // earlier termination, does nothing.
    if (terminated_) return;
    terminated_ = true;
    Procedure p{"UserControl_Terminate"};
    // The timer first: no tick may run against a closing error display.
    p([&] { TimerUpDown.setEnabled(false); });
    closeErrorDisplay();
}

void Selection::showEvent(QShowEvent* event) {
    ControlWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they do not load the pictures again.
    if (!event->spontaneous()) UserControl_Show();
}

void Selection::UserControl_Show() {
    Procedure p{"UserControl_Show"};
    // The names run against the places: Up stands below the rows and carries the picture F_down,
    // Down stands above them and carries F_up.
    p([&] { Up->setPicture(HoleBild(standardPicture("F_down"))); });
    p([&] { Down->setPicture(HoleBild(standardPicture("F_up"))); });
}

void Selection::resizeEvent(QResizeEvent* event) {
    ControlWidget::resizeEvent(event);
    // UserControl_Resize() sets the size itself, which can send another resize event before it
    // returns; without the flag the two would call each other again.
    if (!resizing_) UserControl_Resize();
}

void Selection::UserControl_Resize() {
    Procedure p{"UserControl_Resize"};
    resizing_ = true;
    // The control keeps its own size: the host's container may only place it.
    p([&] {
        const float f = layoutValues().FaktorX;
        // The position is read in pixels and handed back in twips, so that only the size is forced
        // and the host's placing stays.
        setTwips(static_cast<float>(x()) * screenTwipsPerPixelX(), static_cast<float>(y()) * screenTwipsPerPixelY(),
                 f * kDesignWidth, f * kDesignHeight);
    });
    // Outside the step, so that the flag is cleared even when the step fails; left set, it would
    // make every later resize pass unanswered.
    resizing_ = false;
    // paintEvent() draws whatever surface_ holds, so the frame of the former size has to go before
    // the new one is drawn.
    p([&] { surface_.clear(); });
    p([&] { Rahmen(Variant(int16_t{0}), Variant(int16_t{0}), Variant(Width()), Variant(Height()).toInteger()); });
    update();
}

void Selection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colorFromBgr(kLightGrey));
    surface_.paint(painter);
}

// Draws a raised edge two lines thick, white at the top and left, grey at the bottom and right.
// With y2 = 8490 the grey strip begins at 8460, and the left lines end at 8475 and 8460, which
// slants the lower left corner.
void Selection::Rahmen(const Variant& x1, const Variant& y1, const Variant& x2, int16_t y2) {
    Procedure p{"Rahmen"};
    const QColor white = colorFromBgr(kWhite);
    const QColor grey = colorFromBgr(kGrey);
    // Each drawing call converts its own coordinates: a value that is no number, like an
    // overflow of the two 16-bit bottom sums, skips the calls that need it and no other.
    p([&] { surface_.filledBox(x1.toSingle(), y1.toSingle(), x2.toSingle(), y1.toSingle() + 15, white); });
    p([&] { surface_.filledBox(x1.toSingle(), subtractInteger(y2, 30), x2.toSingle(), y2, grey); });
    p([&] { surface_.line(x1.toSingle(), y1.toSingle(), x1.toSingle(), subtractInteger(y2, 15), white); });
    p([&] { surface_.line(x1.toSingle() + 15, y1.toSingle(), x1.toSingle() + 15, subtractInteger(y2, 30), white); });
    p([&] { surface_.line(x2.toSingle() - 15, y1.toSingle() + 15, x2.toSingle() - 15, y2, grey); });
    p([&] { surface_.line(x2.toSingle() - 30, y1.toSingle() + 30, x2.toSingle() - 30, y2, grey); });
}

void Selection::Start_S(const QString& OCXName, const QString& NameLang, const QString& NameKurz, QString FirmenName,
                        QString Code, bool value) {
    startCall("Start_S", false, OCXName, {NameLang, NameKurz, std::move(FirmenName), std::move(Code)}, value);
}

void Selection::Start_E(const QString& OCXName, const QString& NameLang, const QString& NameKurz, QString FirmenName,
                        QString Code, bool value) {
    startCall("Start_E", true, OCXName, {NameLang, NameKurz, std::move(FirmenName), std::move(Code)}, value);
}

// With value false only the start values, the flag and the timer change: the buttons, the mode and
// the list stay as they were.
void Selection::startCall(const char* name, bool editMode, const QString& OCXName, const BrandRecord& brand,
                          bool value) {
    Procedure p{QString::fromLatin1(name)};
    if (value) {
        const float f = layoutValues().FaktorX;
        if (!editMode) {
            Bearbeiten = false;
            // Undoes the narrow edit layout that an earlier Start_E may have left.
            p([&] { Ok->setWidth(f * 4500); });
            p([&] { Esc->setLeft(f * 4920); });
            p([&] { Esc->setWidth(f * 4500); });
            p([&] { NeuAufnehmen->setVisible(false); });
            p([&] { Loeschen->setVisible(false); });
            p([&] { Uebernehmen->setVisible(false); });
        } else {
            Bearbeiten = true;
            p([&] { NeuAufnehmen->setPicture(HoleBild(libraryPicture(OCXName, "Neu"))); });
            p([&] { Loeschen->setPicture(HoleBild(libraryPicture(OCXName, "Abbruch"))); });
            p([&] { Uebernehmen->setPicture(HoleBild(libraryPicture(OCXName, "OK"))); });
            // Ok now ends at 120 + 1755 = 1875, 120 before NeuAufnehmen; Esc begins at 7665, 120
            // after Uebernehmen ends at 7545.
            p([&] { Ok->setWidth(f * 1755); });
            p([&] { Esc->setLeft(f * 7665); });
            p([&] { Esc->setWidth(f * 1755); });
            p([&] { NeuAufnehmen->setVisible(true); });
            p([&] { Loeschen->setVisible(true); });
            p([&] { Uebernehmen->setVisible(true); });
        }
    }
    Gestartet = value;
    // Stored before the list is read, because preselectStartBrand() compares the brands with these
    // values.
    StartWerte = brand;
    p([&] { TimerUpDown.setEnabled(false); });
    if (Gestartet) {
        // readBrandTable() leaves a field untouched where the table holds Null; without the
        // clearing, that field would show text from an earlier activation.
        Liste.fill(BrandRecord{});
        // Both report under their own names; the steps only keep anything else from the host.
        p([&] { AuswahlEinlesen(); });
        p([&] { Anzeigen(); });
    }
}

bool Selection::Start() const { return Gestartet; }

void Selection::NeueWerte(const QString& NameLang, const QString& NameKurz, QString FirmenName, QString Code,
                          bool value) {
    // Only the pending record changes here; NeuAufnehmen_Click() and Uebernehmen_Click() copy it
    // into the list. With value false the former record stays pending.
    if (value) NeuerSatz = {NameLang, NameKurz, std::move(FirmenName), std::move(Code)};
}
