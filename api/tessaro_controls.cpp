// The host's interface of the two controls: creation, design sizes and the Selection handle.
// Everything forwards to the controls themselves; this file only keeps their classes out of
// the public headers.
#include "api/TessaroControls.h"

#include "presets/page_layout.h"
#include "presets/tessaro.h"
#include "selection/selection.h"
#include "values/library_name.h"

#include <cmath>

namespace TessaroControls {

namespace {

// Twips per pixel of the layout: always 15 (see the host framework layer).
constexpr double kTwipsPerPixel = 15.0;
// The brand list's size at the design width of 1280 pixels, in twips; it scales with the width.
constexpr double kSelectionDesignWidth = 9540;
constexpr double kSelectionDesignHeight = 8490;
// At this width the brand list measures 9540 / 15 = 636 by 8490 / 15 = 566 pixels.
constexpr double kDesignPanelWidth = 1280;

// 800 and 1024 are 4:3 panels; a width without its own case gets the 5:4 shape of 1280 by 1024.
// That formula would give 640 for 800, so the two cases have to stay.
int panelHeightFor(int width) {
    switch (width) {
    case 800: return 600;
    case 1024: return 768;
    default: return static_cast<int>(std::lround(width * 1024.0 / 1280.0));
    }
}

::Selection* selectionOf(const QPointer<QWidget>& widget) { return dynamic_cast<::Selection*>(widget.data()); }

}  // namespace

// The leading :: matters: inside this namespace a plain Tessaro is the form class, whose
// constructor calls newTessaro, and the two would call each other without end. The same holds for
// newSelection.
QWidget* newTessaro(QWidget* parent) { return new ::Tessaro(parent); }
QWidget* newSelection(QWidget* parent) { return new ::Selection(parent); }

namespace {

// The form class's own size follows its control's: a form's geometry only places it.
QWidget* adopt(QWidget* form, QWidget* control) {
    // Runs from the form class's member initialiser, after its QWidget base is built, so the form
    // can already be resized and serve as parent.
    form->resize(control->size());
    form->setFocusProxy(control);
    return control;
}

// A form class of the brand list stands for the control it holds.
QWidget* selectionBehind(QWidget* widget) {
    if (auto* form = dynamic_cast<TessaroControls::Selection*>(widget)) return form->control();
    return widget;
}

}  // namespace

Tessaro::Tessaro(QWidget* parent) : QWidget(parent), control_(adopt(this, newTessaro(this))) {}
Selection::Selection(QWidget* parent) : QWidget(parent), control_(adopt(this, newSelection(this))) {}

QSize Tessaro::sizeHint() const { return control_->sizeHint(); }
QSize Tessaro::minimumSizeHint() const { return control_->minimumSizeHint(); }
QSize Selection::sizeHint() const { return control_->sizeHint(); }
QSize Selection::minimumSizeHint() const { return control_->minimumSizeHint(); }

// Width and height have factors of their own, since the panels differ in shape: 1024 gives 1024 /
// 1280 = 0.8 across and 768 / 1024 = 0.75 down.
QSize tessaroSize(int panelWidth) {
    const double factorX = panelWidth / kDesignPanelWidth;
    const double factorY = panelHeightFor(panelWidth) / 1024.0;
    return {static_cast<int>(std::lround(factorX * page_layout::kDesignWidth / kTwipsPerPixel)),
            static_cast<int>(std::lround(factorY * page_layout::kDesignHeight / kTwipsPerPixel))};
}

// One factor serves both directions, so the list keeps its proportions: at 1024 the sizes 0.8 *
// 636 = 508.8 and 0.8 * 566 = 452.8 round to 509 by 453.
QSize selectionSize(int panelWidth) {
    const double factor = panelWidth / kDesignPanelWidth;
    return {static_cast<int>(std::lround(factor * kSelectionDesignWidth / kTwipsPerPixel)),
            static_cast<int>(std::lround(factor * kSelectionDesignHeight / kTwipsPerPixel))};
}

QString libraryName() { return libraryBaseName(); }

// Unwraps a form class first, then drops whatever is not the real control. From then on widget_ is
// null or a Selection control, and QPointer nulls it when that control is deleted.
SelectionControl::SelectionControl(QWidget* selection) : widget_(selectionBehind(selection)) {
    if (!dynamic_cast<::Selection*>(widget_.data())) widget_ = nullptr;
}

bool SelectionControl::valid() const { return selectionOf(widget_) != nullptr; }

// Like the other forwarding methods, looks the control up anew at each call, so a call after the
// control's end is dropped without an error.
void SelectionControl::Start_S(const QString& OCXName, const QString& NameLang, const QString& NameKurz,
                               const QString& FirmenName, const QString& Code, bool value) {
    if (auto* s = selectionOf(widget_)) s->Start_S(OCXName, NameLang, NameKurz, FirmenName, Code, value);
}

void SelectionControl::Start_E(const QString& OCXName, const QString& NameLang, const QString& NameKurz,
                               const QString& FirmenName, const QString& Code, bool value) {
    if (auto* s = selectionOf(widget_)) s->Start_E(OCXName, NameLang, NameKurz, FirmenName, Code, value);
}

// A handle without a control answers false, just as an idle control does; valid() tells the two
// apart.
bool SelectionControl::Start() const {
    const auto* s = selectionOf(widget_);
    return s && s->Start();
}

void SelectionControl::NeueWerte(const QString& NameLang, const QString& NameKurz, const QString& FirmenName,
                                 const QString& Code, bool value) {
    if (auto* s = selectionOf(widget_)) s->NeueWerte(NameLang, NameKurz, FirmenName, Code, value);
}

void SelectionControl::Anzeigen() {
    if (auto* s = selectionOf(widget_)) s->Anzeigen();
}

void SelectionControl::AuswahlEinlesen() {
    if (auto* s = selectionOf(widget_)) s->AuswahlEinlesen();
}

void SelectionControl::onFertig(Brand handler) {
    if (auto* s = selectionOf(widget_)) {
        // The wrapper owns the handler and tests it at each event, because calling an empty
        // std::function throws.
        s->events.Fertig.connect([handler = std::move(handler)](QString l, QString k, QString f, QString c) {
            if (handler) handler(l, k, f, c);
        });
    }
}

void SelectionControl::onAnzeigen(Brand handler) {
    if (auto* s = selectionOf(widget_)) {
        s->events.Anzeigen.connect([handler = std::move(handler)](QString l, QString k, QString f, QString c) {
            if (handler) handler(l, k, f, c);
        });
    }
}

void SelectionControl::onKeineAenderung(std::function<void()> handler) {
    if (auto* s = selectionOf(widget_)) s->events.KeineAenderung.connect(std::move(handler));
}

void SelectionControl::onAllesSchwarz(std::function<void()> handler) {
    if (auto* s = selectionOf(widget_)) s->events.AllesSchwarz.connect(std::move(handler));
}

}  // namespace TessaroControls
