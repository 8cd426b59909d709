// The page's overlays created on first use: the input mask, the INI input, the input line and
// the keyboard. The first frame shows none of them, so the page's start does not build them;
// the first call of their accessor does, with the steps that the page's creation ran for
// each, under the creation's name, with the layout values of the page's creation.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/hint_line.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/tastatur.h"
#include "selection/selection.h"

namespace {

constexpr int16_t True = -1;

// PosObjekt with the page's fixed arguments, as the page's creation places its children.
void place(ChildControl* o, float height, float left, float top, float width, bool scaleFont) {
    PosObjekt(o, height, left, top, width, scaleFont ? True : 0, 8, 1280, 15, 15, 0);
}

// The module-wide layout values set to the page's creation values while an overlay is placed
// (another page created since may have set others), and given back after.
class CreationLayout {
public:
    explicit CreationLayout(const LayoutValues& atCreation) : saved_(layoutValues()) { layoutValues() = atCreation; }
    ~CreationLayout() { layoutValues() = saved_; }
    CreationLayout(const CreationLayout&) = delete;
    CreationLayout& operator=(const CreationLayout&) = delete;
    CreationLayout(CreationLayout&&) = delete;
    CreationLayout& operator=(CreationLayout&&) = delete;

private:
    LayoutValues saved_;
};

}  // namespace

void Tessaro::stackOverlay(QWidget* overlay, std::initializer_list<QWidget*> above) const {
    for (QWidget* w : above) {
        if (w != nullptr) {
            overlay->stackUnder(w);
            return;
        }
    }
}

bool Tessaro::eingabemaskeOffen() const { return Eingabemaske.existing() != nullptr && Eingabemaske->Offen(); }
bool Tessaro::iniEingabeOffen() const { return IniEingabe.existing() != nullptr && IniEingabe->Offen(); }

::Eingabemaske* Tessaro::createEingabemaske() {
    auto* mask = new ::Eingabemaske(this);
    mask->setTwips(9600, 4080, 4125, 9315);
    stackOverlay(mask, {IniEingabe.existing(), Selection, EingabeZeile.existing(), Tastatur.existing(), Hint});
    mask->EingabeAenderung.connect([this] { Eingabemaske_EingabeAenderung(); });
    mask->Eingabefertig.connect([this] { Eingabemaske_Eingabefertig(); });
    const CreationLayout layout(layoutAtCreation_);
    Procedure p{"UserControl_Initialize"};
    p([&] { mask->setOffen(false); });
    p([&] { mask->setVisible(false); });
    p([&] { place(mask, 0, 0, 0, 0, false); });
    if (overlayCreated) overlayCreated(mask);
    return mask;
}

::IniEingabe* Tessaro::createIniEingabe() {
    auto* input = new ::IniEingabe(this);
    input->setTwips(9600, 2235, 7530, 4920);
    input->setVisible(false);
    stackOverlay(input, {Selection, EingabeZeile.existing(), Tastatur.existing(), Hint});
    input->EingabeFertig.connect([this] { IniEingabe_EingabeFertig(); });
    input->LostFocus.connect([this] { IniEingabe_LostFocus(); });
    const CreationLayout layout(layoutAtCreation_);
    Procedure p{"UserControl_Initialize"};
    p([&] { input->setOffen(false); });
    p([&] { input->setVisible(false); });
    p([&] { place(input, 0, 0, 0, 0, false); });
    if (overlayCreated) overlayCreated(input);
    return input;
}

::EingabeZeile* Tessaro::createEingabeZeile() {
    auto* line = new ::EingabeZeile(this);
    line->setTwips(300, 6150, 18600, 1050);
    line->setSchriftgroesse(36);
    line->setMaxLaenge(30);
    line->setVisible(false);
    stackOverlay(line, {Tastatur.existing(), Hint});
    line->Ende.connect([this](QString& text) { EingabeZeile_Ende(text); });
    line->Click.connect([this] { EingabeZeile_Click(); });
    const CreationLayout layout(layoutAtCreation_);
    const LayoutValues& v = layoutAtCreation_;
    Procedure p{"UserControl_Initialize"};
    p([&] { place(line, 0, 0, 0, 0, false); });
    p([&] { line->setSchriftgroesse(static_cast<float>(line->Schriftgroesse()) * v.FaktorY); });
    if (overlayCreated) overlayCreated(line);
    return line;
}

::Tastatur* Tessaro::createTastatur() {
    auto* keyboard = new ::Tastatur(this);
    keyboard->setTwips(10000, 7500, 13890, 5895);
    keyboard->setVisible(false);
    stackOverlay(keyboard, {Hint});
    keyboard->Eingabe.connect([this](int16_t code) { Tastatur_Eingabe(code); });
    const LayoutValues& v = layoutAtCreation_;
    Procedure p{"UserControl_Initialize"};
    // The keyboard is sized by resolution, not scaled, and centred.
    p([&] {
        if (v.Aufloesung == 800 || v.Aufloesung == 1024) {
            keyboard->setWidth(11200);
            keyboard->setHeight(3570);
        } else if (v.Aufloesung == 1280) {
            keyboard->setWidth(13890);
            keyboard->setHeight(5895);
        }
    });
    p([&] { keyboard->setLeft((widthAtCreation_ - keyboard->Width()) / 2); });
    p([&] { keyboard->setTop(v.FaktorY * 7500); });
    if (overlayCreated) overlayCreated(keyboard);
    return keyboard;
}
