#pragma once
// Tessaro: the presets page of the operator panel. It shows the brand that the machine runs
// (short name, long name, company, code), the switch for manual downtime reasons and, where
// the plant uses it, the manual downtime timer; reads their values from the machine through
// the process-data server and writes confirmed changes back.
//
// The host framework's notifications map onto Qt as follows: creation is the constructor,
// Show the non-spontaneous show event, Resize the resize event, Terminate the destructor
// (UserControl_Terminate runs once). Everything runs on the user-interface thread.
//
// Sources, one concern each:
//   lifecycle.cpp    creation, Resize, the cyclic timer, Terminate
//   display.cpp      EingabeDarstellen, FußzeileFreigabe, Rahmen
//   definitions.cpp  IniLesen, IniSchreiben
//   show.cpp         UserControl_Show
//   link_events.cpp  StaticVantic_OnNewData, StaticVantic_OnNewLinkStatus
//   reading.cpp      WerteLesen
//   writing.cpp      WerteSchreiben
//   input_dispatcher.cpp  Eingabe (a touch on a row becomes an input), the operator's level
//                         read afresh, arming OK and ESC
//   footer_keys.cpp       Fußzeile_TasteClick (keys 4, 6, 10, 11)
//   widget_events.cpp     the input widgets' events, the physical keyboard, focus keeping;
//                         every child's event is connected there, at creation
//   brand_selection.cpp   the events of the brand list Selection
//   level_watch.cpp       the operator's level followed at every tick: rows, footer keys and
//                         open inputs follow a login or logout at once
//   refusals.cpp          a touch or key that does nothing says why, in a hint on the page
//
// Many child controls carry the name of their kind (Header, Feld, Schalter, Fußzeile,
// Eingabemaske, IniEingabe, Selection, EingabeZeile, Tastatur): inside this class the plain
// name is the member, and the kind is written with "::" (::Header).
#include "values/checked_array.h"
#include "values/variant.h"
#include "widgets/host/surface.h"
#include "outside/host/timer.h"
#include "widgets/kit/control_widget.h"
#include "widgets/kit/vws_lang_select.h"
#include "widgets/common/scaling.h"
#include "presets/on_first_use.h"
#include "settings/preset_defs.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class Eingabemaske;
class EingabeZeile;
class Feld;
class Fußzeile;
class Header;
class HintLine;
class Procedure;
class IniEingabe;
class Schalter;
class Selection;
namespace tessaro { class StaticVantic; }
class Tastatur;
class VWSIndex;
class VWSKey;
class VWSVarIn;

// One footer key's settings for the current machine: its picture and whether it is allowed.
struct FußTaste {
    QString Bild;        // picture file, relative to the installation tree
    bool Aktiv = false;  // the key is allowed on this machine
};

// The control's state, in the order of its declarations. Every procedure of the page works on
// these names. Colours are &H00BBGGRR values.
struct TessaroState {
    CheckedArray<PresetDef, 1, 10> Definitionen;  // rows 1, 5 and 7 are filled by IniLesen
    CheckedArray<FußTaste, 1, 10> FußTasten;      // footer keys 1 to 10, filled by Show
    bool WerteGeändert = false;                   // a value was changed and not yet written
    bool EngineModus = false;                     // footer key 4 on: touching a row edits its limits
    bool OkEscAktiv = false;                      // footer keys 10 and 11 confirm or cancel a change
    int16_t AktuelleMaschine = 0;                 // "Ch-1.intern<.aktuelle_maschine>"
    int16_t MaschinenAnzahl = 0;                  // "parameter<.maschinenanzahl>"
    CheckedArray<QString, 1, 5> MaschinenBez;     // "parameter<.maschinenbez_" n ">"
    int16_t AktivesFeld = 0;                      // row or key of the current input, 1 to 7
    CheckedArray<int32_t, 1, 11> TastenFarbe;     // saved back colours of footer keys 1 to 11
    int16_t PasswortStufe = 0;                    // operator's access level, 5 is the highest
    bool EingabeErlaubt = false;                  // operator input allowed on this panel at all
    QString OCXName;                              // the library's own name ("Tessaro")
    CheckedArray<bool, 1, 10> ZeileGeändert;      // per row: changed, still to be written
    bool Uhrzeiteingabe = false;                  // "parameter<.uhrzeiteingabe>"
    bool MarkeBearbeiten = false;                 // brand editing is open
    bool ZeileneingabeAktiv = false;              // the input line with the keyboard is open
    bool ManualDowntimeTimerActiv = false;        // rows 6 and 7 are in use
    // The data link, created by Show and released by Terminate (or the next Show).
    std::unique_ptr<::StaticVantic> StaticVantic;
};

// The highest access level.
inline constexpr int16_t kHighestLevel = 5;

// The access level that changing a row needs: its definition's Pass, or the highest level for
// a definition that never came from the database (no database, or no row of that name) or
// whose Pass could not be loaded, so that access fails closed.
int16_t requiredLevel(const PresetDef& definition);

class TimerHandover;

class Tessaro : public ControlWidget, private TessaroState {
    // The class name "Tessaro" in Qt's meta-object (Designer and forms go by it); no signals.
    Q_OBJECT
public:
    // Creation ("UserControl_Initialize"): reads the machine context, scales and places the
    // children for the panel's width. The timer is off and no data link exists yet.
    explicit Tessaro(QWidget* parent = nullptr);
    // Terminate, once.
    ~Tessaro() override;

    // --- Public methods, in the order of the control's automation interface ---

    // Locks (False) or releases (True) the footer keys around an input.
    void FußzeileFreigabe(bool Freigabe);
    // Draws the raised frame between (x1, y1) and (x2, y2), twips, on the control's surface.
    void Rahmen(const Variant& x1, const Variant& y1, const Variant& x2, int16_t y2);
    // Copies the page's three definitions from the definitions database into Definitionen.
    void IniLesen();
    // Copies the page's three definitions back into Defs and saves them to the database.
    void IniSchreiben();
    // Enables and colours the rows for the operator's level; True keeps green values green.
    void EingabeDarstellen(bool MitGruen);
    // Reads rows 5 and 7 from the machine; False is the full refresh, True the cyclic one.
    void WerteLesen(bool NurLesen);
    // Writes every changed row to its destinations and resets the footer and the flags.
    void WerteSchreiben();

    // --- Entry points of the host framework ---
    void UserControl_Show();
    void UserControl_Resize();
    // Stops the timer, disconnects and releases the data link, closes the error display.
    // The destructor calls it; a second call does nothing.
    void UserControl_Terminate();
    void TimerZyklus_Timer();

    // --- Events of the data link ---
    void StaticVantic_OnNewData();
    void StaticVantic_OnNewLinkStatus(int32_t status);

    // --- Operator input ---
    // A touch on row 1 to 4, 5 or 7 (the row events call it): opens the matching input widget,
    // toggles the switch, or in limits editing opens the definition editor. Input not allowed
    // shows "Standard.15000"; a row whose definition needs more than the operator's level (read
    // afresh) opens nothing and the page is redrawn.
    void Eingabe(int16_t row);
    // Footer keys 4 (limits editing), 6 (brand maintenance), 10 (OK: write), 11 (ESC: drop).
    void Fußzeile_TasteClick(int16_t key);

    // The input widgets' events, under their handlers' names.
    void Sollwert_Click(int16_t Index);
    void Schalter_SchalterGedrückt(int16_t Index);
    void Sollwert_MouseDown(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
    void Eingabemaske_EingabeAenderung();
    void Eingabemaske_Eingabefertig();
    void IniEingabe_EingabeFertig();
    void IniEingabe_LostFocus();
    void EingabeZeile_Ende(QString& text);
    void EingabeZeile_Click();
    void Tastatur_Eingabe(int16_t KeyCode);
    void PseudoTaste_KeyDown(int16_t KeyCode, int16_t Shift);
    void PseudoTaste_KeyPress(int16_t KeyAscii);
    void PseudoTaste_LostFocus();
    void Cursor_Click(int16_t Index);
    void UserControl_Click();

    // The brand list's events.
    void Selection_Fertig(const QString& NameLang, const QString& NameKurz, const QString& FirmenName,
                          const QString& Code);
    void Selection_Anzeigen(const QString& NameLang, const QString& NameKurz, const QString& FirmenName,
                            const QString& Code);
    void Selection_AllesSchwarz();
    void Selection_KeineAenderung();

    // The input line's code of a physical key (key-down, Windows key code) or character
    // (key press, Windows-1252 code); 0 when the key gives none.
    static int16_t lineCodeOfKey(int16_t keyCode);
    static int16_t lineCodeOfCharacter(int16_t characterCode);

    // --- The child controls (owned through Qt's parent chain) ---
    ::Header* Header = nullptr;
    VWSVarIn* Pseudo = nullptr;  // inside Header
    VWSIndex* Überschrift = nullptr;
    CheckedArray<VWSIndex*, 1, 7> Beschriftung{};
    CheckedArray<VWSIndex*, 1, 4> Sollwert{};
    CheckedArray<::Feld*, 1, 1> Feld{};
    CheckedArray<::Schalter*, 5, 5> Schalter{};
    CheckedArray<VWSVarIn*, 7, 7> SollwertZahl{};
    ::Fußzeile* Fußzeile = nullptr;
    // The overlays that the first frame never shows are created on their first use
    // (overlays.cpp), the brand list with the page: its creation reads the panel's width,
    // its pictures and starts the master copy's catching up, which the page's start does.
    OnFirstUse<::Eingabemaske, Tessaro> Eingabemaske{this, &Tessaro::createEingabemaske};
    OnFirstUse<::IniEingabe, Tessaro> IniEingabe{this, &Tessaro::createIniEingabe};
    ::Selection* Selection = nullptr;
    OnFirstUse<::EingabeZeile, Tessaro> EingabeZeile{this, &Tessaro::createEingabeZeile};
    OnFirstUse<::Tastatur, Tessaro> Tastatur{this, &Tessaro::createTastatur};
    // Called with each of those overlays when it is created, once it is placed and hidden
    // (the panel's window watches them to keep its error display clear of them).
    std::function<void(QWidget*)> overlayCreated;
    CheckedArray<VWSKey*, 0, 1> Cursor{};
    VWSKey* PseudoTaste = nullptr;
    Timer TimerZyklus;
    VWSLangSelect VWLanguage;
    // A short line over the heading that says why a touch did nothing, and goes by itself.
    HintLine* Hint = nullptr;

    // The state, for tests and the host's diagnostics. Tests also set an input in progress
    // through it (a pending brand, a level, a definition) before calling a procedure.
    const TessaroState& state() const { return *this; }
    TessaroState& state() { return *this; }
    // The drawing list of the control's surface (the frame).
    const Surface& surface() const { return surface_; }
    // Persistent drawing: Show switches it on around drawing the frame.
    bool AutoRedraw() const { return autoRedraw_; }

    // The size the control keeps, its design size at the panel's width: what a layout gives it.
    QSize sizeHint() const override { return twipsSizeInPixels(); }
    QSize minimumSizeHint() const override { return twipsSizeInPixels(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A click on the page itself is the control's own Click; a touch on a disabled row says
    // why it did nothing (refusals.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createChildren();
    // The overlays, each created, placed for the page's width and connected on first use
    // (overlays.cpp), as the page's creation placed them.
    ::Eingabemaske* createEingabemaske();
    ::IniEingabe* createIniEingabe();
    ::EingabeZeile* createEingabeZeile();
    ::Tastatur* createTastatur();
    // A new overlay stacked where creating it with the page put it: under the overlays made
    // after it at creation, and under the hint line.
    void stackOverlay(QWidget* overlay, std::initializer_list<QWidget*> above) const;
    // Open tests that leave an overlay never created uncreated: it is not open.
    bool eingabemaskeOffen() const;
    bool iniEingabeOffen() const;
    // The control's own size in twips, where the host placed it.
    void setOwnSize(float width, float height);
    // Disconnects and releases the data link (a failing Disconnect is reported through p).
    void releaseDataLink(const Procedure& p);
    // A new data-link object from the registered factory; none raises "Can't create object"
    // (429). Show's link and the write's own link both come from here.
    static std::unique_ptr<::StaticVantic> newDataLink();
    // Creates Show's data link and connects its events.
    void createDataLink();
    // The data link's message box, for every failure of the link that the operator is shown:
    // "'Global.xls' " and the language text of "Standard.1000", OK only.
    void dataLinkMessage();
    // Footer keys 10 and 11 back to their normal meaning: key 10 grey and locked with its own
    // picture, key 11 the exit key, both with this machine's key numbers. Each statement runs
    // through `step`, which applies the caller's failure convention.
    void normalKeysTenAndEleven(const std::function<void(const std::function<void()>&)>& step);
    // Connects the children's events to the handlers above (creation).
    void connectInput();
    // Footer keys 10 and 11 armed as OK and ESC: their pictures, the key number 10000,
    // OkEscAktiv, both enabled. Each statement is a step of p.
    void armOkEsc(const Procedure& p);
    // The open test: the definition editor, the brand list or the input mask is open.
    bool inputWidgetOpen() const;
    // The operator's level read afresh into PasswortStufe; a level that fails to read, is not
    // a whole number or lies outside 0 to 5 counts as 0. Below the highest level, limits
    // editing ends (key 4 grey, its saved colour too). With failedIsZero False a failed read
    // is neither reported nor taken: the level stays, and the result is false.
    bool PasswortStufeLesen(const Procedure& p, bool failedIsZero = true);
    // Focus back: to PseudoTaste while the input line is open, otherwise nothing.
    void focusBack();
    // The dispatcher's limits editing: opens the definition editor on the row's definition.
    void limitsEditing(const Procedure& p, int16_t row);

    // --- The level followed while the page is up (level_watch.cpp) ---
    // At every tick: the level read afresh; on a change the rows, the footer keys and every
    // open input follow it.
    void levelWatch();
    // The page after a change of level from `before`: an input of a row above the level ends
    // as its ESC would, a pending change of such a row is dropped as key 11 drops it, the rows
    // and the footer keys show the new level.
    void followLevel(const Procedure& p, int16_t before);
    // Footer keys 1 to 10 for the level: their pictures (key 3 one per level, keys 4 and 6
    // the level's own at the highest) and, while the footer is not locked around an input,
    // enabled exactly when allowed.
    void showFooterKeys(const Procedure& p, bool setEnabled);
    // The footer is locked around an input or a pending change.
    bool footerLocked() const;
    // The pending marks of rows 5 and 7 (the switch framed, the timer's text green) follow
    // their row flags, as the brand rows' green does; EingabeDarstellen ends with it.
    void showPendingMarks(const Procedure& p);
    // The timer's value was changed in the mask since its row was last written or read.
    bool timerEdited_ = false;

    // The input line moved over another brand row than `row`, which stays in sight with its
    // label (edit_placement.cpp).
    void placeInputLine(int16_t row);

    // --- Refusals said in a hint (refusals.cpp) ---
    // The hint of the page's language key "@Tessaro.<key>", its English text where the table
    // has none; %1 in it becomes the argument.
    void hint(const char* key, const char* english, const QString& argument = {});
    // A row that needs more than the operator's level was touched.
    void refuseLevel(int16_t row);
    // A touch while another input is open, or a change waits for key 10 or 11.
    void refuseOpenInput();
    // A character typed into the input line that the machine's code page lacks.
    void refuseCharacter(const QString& character);
    // Footer key 4 or 6 touched while it is locked or not allowed.
    void refuseKey(int16_t key);
    // A touch on a disabled row of the page reaches the page itself: say why it did nothing.
    void refuseDisabledChild(QWidget* child);

    // --- The brand replies checked (brand_reply_check.cpp) ---
    // Called by the data-link handler with each group's reply (0 company, 1 brand) and
    // whether it filled its rows: an empty or unusable cell is reported once per incident.
    void noteBrandReply(int group, const Variant& reply, bool usable);
    QString brandFaultCell_;           // the cell named in this handler's run
    bool brandFaultReported_ = false;  // the incident has been reported

    // The disabled child that the touch going on began on.
    QWidget* refusedPress_ = nullptr;

    // Key pictures as the INI file names them: key 3's stem (the level and width are added),
    // keys 4 and 6 below the highest level.
    QString keyThreeStem_;
    QString keyFourPicture_;
    QString keySixPicture_;

    // The layout values of the page's creation: an overlay created later is placed with them,
    // as it was placed when the page created it.
    LayoutValues layoutAtCreation_;
    float widthAtCreation_ = 0;

    Surface surface_;
    bool autoRedraw_ = false;
    bool terminated_ = false;
    bool resizing_ = false;
    // The timer field's value reached its bound variable at the last refresh.
    bool timerFieldStored_ = false;
    // Who sets the machines' timer (presets/timer_handover.h): a child of the page, made at
    // its first use and kept here, so that the refresh does not look for it every 500 ms.
    friend class TimerHandover;
    TimerHandover* timerHandover_ = nullptr;
};
