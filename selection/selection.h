#pragma once
// Selection: the paged brand list. A framed panel that lists the brands of
// "Parameter\Brand.mdb" ten rows at a time, pages with two auto-repeating arrow buttons and
// lets the operator pick a brand; in edit mode it appends, overwrites and deletes brands and
// stores the list back when the activation ends with Ok.
//
// The host talks to it through seven public members and four events:
//
//   selection->events.Fertig.connect([](QString NameLang, QString NameKurz, QString FirmenName,
//                                       QString Code) { ... });
//   selection->Start_S(OCXName, NameLang, NameKurz, FirmenName, Code, true);  // choose mode
//   selection->Start_E(OCXName, NameLang, NameKurz, FirmenName, Code, true);  // edit mode
//   ... after Fertig or KeineAenderung:
//   selection->Start_S("", "", "", "", "", false);  // ends the activation
//
// The event Anzeigen and the method Anzeigen are two members of the same name; the events
// live in the nested `events` so that both keep it. Events pass their strings by value and
// arrive synchronously from inside the control's own handlers.
//
// The control never hides itself and never ends its own activation: the host does both.
#include "values/checked_array.h"
#include "values/event.h"
#include "widgets/host/surface.h"
#include "outside/host/timer.h"
#include "widgets/kit/control_widget.h"
#include "selection/selection_state.h"

#include <QString>
#include <cstdint>

namespace tessaro { class Variant; }
class VWSIndex;
class PictureButton;
class PictureBox;

class Selection : public ControlWidget, private SelectionState {
    // The class name "Selection" in Qt's meta-object (Designer and forms go by it); no signals.
    Q_OBJECT
public:
    // Creation: scales the children for the panel's width and loads the pictures of Ok and Esc.
    explicit Selection(QWidget* parent = nullptr);
    // Termination, once.
    ~Selection() override;

    // --- Public members, in the order of the control's interface ---

    // Starts (value True) or ends (False) an activation in choose mode. OCXName is not used.
    void Start_S(const QString& OCXName, const QString& NameLang, const QString& NameKurz, QString FirmenName,
                 QString Code, bool value);
    // The same in edit mode; OCXName names the folder of the editing buttons' pictures.
    void Start_E(const QString& OCXName, const QString& NameLang, const QString& NameKurz, QString FirmenName,
                 QString Code, bool value);
    // Whether an activation runs (Gestartet).
    bool Start() const;
    // With True, the host's proposal for appending and overwriting; with False, nothing.
    void NeueWerte(const QString& NameLang, const QString& NameKurz, QString FirmenName, QString Code,
                   bool value);
    // Draws the raised frame two pixels wide on the control's surface (twips).
    void Rahmen(const Variant& x1, const Variant& y1, const Variant& x2, int16_t y2);
    // Redraws the ten rows and the states of the buttons.
    void Anzeigen();
    // Reads the brand list from the database and chooses the start brand.
    void AuswahlEinlesen();

    // --- Events, in the order of the control's event interface ---
    struct Events {
        // The activation ended with Ok: the chosen brand, or StartWerte (edit mode, or nothing chosen).
        Event<QString, QString, QString, QString> Fertig;      // NameLang, NameKurz, FirmenName, Code
        // Show these four values on your page.
        Event<QString, QString, QString, QString> Anzeigen;    // NameLang, NameKurz, FirmenName, Code
        // The activation ended with Esc: nothing is to be taken over.
        Event<> KeineAenderung;
        // The values on your page are no longer pending edits: show them in black.
        Event<> AllesSchwarz;
    } events;

    // --- Handlers of the children (the widget kit calls them; tests may too) ---
    void Down_Click();
    void Down_MouseDown();
    void Down_MouseUp();
    void Up_Click();
    void Up_MouseDown();
    void Up_MouseUp();
    void TimerUpDown_Timer();
    void Auswahl_Click(int16_t Index);
    void Ok_Click();
    void Esc_Click();
    void NeuAufnehmen_Click();
    void Loeschen_Click();
    void Uebernehmen_Click();
    void UserControl_Show();
    void UserControl_Resize();
    // Stops the scroll timer and closes the error display; the destructor calls it once.
    void UserControl_Terminate();

    // --- The child controls (owned through Qt's parent chain) ---
    CheckedArray<VWSIndex*, 1, 10> Auswahl{};
    PictureButton* Down = nullptr;
    PictureButton* Up = nullptr;
    PictureButton* Ok = nullptr;
    PictureButton* Esc = nullptr;
    PictureButton* NeuAufnehmen = nullptr;
    PictureButton* Loeschen = nullptr;
    PictureButton* Uebernehmen = nullptr;
    PictureBox* Picture2 = nullptr;
    Timer TimerUpDown;

    // The state and the drawing list, for tests and the host's diagnostics.
    const SelectionState& state() const { return *this; }
    const Surface& surface() const { return surface_; }

    // The size the control keeps, its design size at the panel's width: what a layout gives it.
    QSize sizeHint() const override { return twipsSizeInPixels(); }
    QSize minimumSizeHint() const override { return twipsSizeInPixels(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createChildren();
    void connectChildren();
    void startCall(const char* name, bool editMode, const QString& OCXName, const BrandRecord& brand, bool value);
    void ListeSpeichern();
    void stepTowardsStart();
    void stepTowardsEnd();

    Surface surface_;
    bool terminated_ = false;
    bool resizing_ = false;
};
