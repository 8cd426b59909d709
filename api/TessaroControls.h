#pragma once
// The two controls of the Tessaro library, for a host application (installed as
// <prefix>/include/Tessaro/TessaroControls.h; CMake: find_package(Tessaro), Tessaro::Tessaro).
//
//   QWidget* page = TessaroControls::newTessaro(window);     // the presets page
//   QWidget* list = TessaroControls::newSelection(window);   // the paged brand list
//   TessaroControls::SelectionControl brands(list);
//   brands.onFertig([](const QString& lang, const QString& kurz, const QString& firma,
//                      const QString& code) { ... });
//   brands.Start_S("Tessaro", lang, kurz, firma, code, true);
//
// Both are ordinary widgets owned by their parent. Each keeps its design size for the panel's
// width, and gives it as its size hint and minimum size, so that a layout keeps it too. Set the outside components
// (TessaroComponents.h) before the first control is created: a control reads the machine
// context and the installation's files while it is created.
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace TessaroControls {

// The presets page "Tessaro": brand, manual downtime switch and timer of the current machine.
// It places and sizes itself for the panel's width (800, 1024 or 1280 pixels, from the
// machine context) and talks to the machine through the data link on its own.
QWidget* newTessaro(QWidget* parent = nullptr);
// The paged brand list "Selection" of the installation's brand database.
QWidget* newSelection(QWidget* parent = nullptr);

// The size each control takes at a panel width (pixels), as Qt Designer places it.
QSize tessaroSize(int panelWidth = 1024);
QSize selectionSize(int panelWidth = 1024);

// The library's own name, the base name of its file ("Tessaro"): the control's folder, INI
// file, database and text keys follow it. Start_E takes it for the editing buttons' pictures.
QString libraryName();

// The interface of a Selection control made by newSelection (or found in a form). A handle:
// it does not own the control, and does nothing once the control is gone.
class SelectionControl {
public:
    using Brand = std::function<void(const QString& NameLang, const QString& NameKurz,
                                     const QString& FirmenName, const QString& Code)>;

    // selection must be a Selection control; anything else gives a handle that does nothing.
    explicit SelectionControl(QWidget* selection);
    // Whether the handle reaches a live Selection control.
    bool valid() const;

    // Starts (value true) or ends (false) an activation in choose mode, resp. edit mode.
    void Start_S(const QString& OCXName, const QString& NameLang, const QString& NameKurz,
                 const QString& FirmenName, const QString& Code, bool value);
    void Start_E(const QString& OCXName, const QString& NameLang, const QString& NameKurz,
                 const QString& FirmenName, const QString& Code, bool value);
    // Whether an activation runs.
    bool Start() const;
    // With true, the host's proposal for appending and overwriting; with false, nothing.
    void NeueWerte(const QString& NameLang, const QString& NameKurz, const QString& FirmenName,
                   const QString& Code, bool value);
    // Redraws the rows; reads the brand list from the database anew.
    void Anzeigen();
    void AuswahlEinlesen();

    // The control's events, one handler each (a new one replaces the old). The control never
    // hides itself and never ends its own activation: the host does both.
    void onFertig(Brand handler);       // ended with Ok: the chosen brand
    void onAnzeigen(Brand handler);     // show these values on your page
    void onKeineAenderung(std::function<void()> handler);  // ended with Esc
    void onAllesSchwarz(std::function<void()> handler);    // pending edits are no longer pending

private:
    QPointer<QWidget> widget_;
};

// The controls as classes of their own, for forms compiled with uic (TessaroForms.h names
// them Tessaro and Selection, as Designer's widget box does). Each holds its control as its
// only child, at the child's own size, and passes the keyboard focus on to it. A form loaded
// through QUiLoader gets the controls themselves instead; SelectionControl takes either.
class Tessaro : public QWidget {
public:
    explicit Tessaro(QWidget* parent = nullptr);
    // The presets page itself.
    QWidget* control() const { return control_; }
    // The control's: its design size at the panel's width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QWidget* control_;
};

class Selection : public QWidget {
public:
    explicit Selection(QWidget* parent = nullptr);
    // The brand list itself; SelectionControl(this) reaches it as well.
    QWidget* control() const { return control_; }
    // The control's: its design size at the panel's width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QWidget* control_;
};

}  // namespace TessaroControls
