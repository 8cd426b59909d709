#pragma once
// Resolution and layout scaling. Both controls are laid out for a panel 1280 pixels wide at
// 15 twips per pixel; HoleAufloesung learns the panel's width from the process-data server
// and settles the module-wide scale factors, PosObjekt places a child control for that width,
// KorrekturTwipPix snaps one coordinate to whole pixels. Each reports under its own name.
#include <QString>
#include <cstdint>

class ChildControl;

// The module-wide layout values, one copy per loaded library, shared by every control.
// All are 0, empty or False when the library is loaded; HoleAufloesung sets them.
struct LayoutValues {
    int16_t Aufloesung = 0;        // effective panel width in pixels (800, 1024 or 1280 …)
    QString AufloesungText;        // Aufloesung as decimal text, part of every image file name
    float FaktorX = 0.0f;          // Aufloesung / design width
    float FaktorY = 0.0f;          // panel height / design height
    float TwipsProPixelX = 0.0f;   // the display's twips per pixel
    float TwipsProPixelY = 0.0f;
    bool Arabisch = false;         // right-to-left: language-keyed labels mirror their alignment
};
LayoutValues& layoutValues();
// Back to the values of a freshly loaded library.
void resetLayoutValues();

// Reads the panel's width ("parameter<.aufloesung>") and the right-to-left flag
// ("Ch-1.param_client<.arabisch>") and computes the module-wide values for a layout designed
// DesignBreite pixels wide (800, 1024 or 1280). A failing read keeps the value it concerns.
void HoleAufloesung(int16_t DesignBreite);

// Places Objekt for the panel's width: a non-zero length is set as given (the caller has
// scaled it), a zero length scales the control's current value when the panel's width differs
// from DesignBreite; SchriftAnpassen True (-1) scales the font too (not below MinSchrift).
// Empties the caller's reference at the end.
void PosObjekt(ChildControl*& Objekt, float Hoehe, float Links, float Oben, float Breite,
               int16_t SchriftAnpassen, int16_t MinSchrift, int16_t DesignBreite,
               int16_t DesignTwipsX, int16_t DesignTwipsY, int16_t AusrichtungBehalten);

// Wert (twips) snapped down to whole pixels of the display; Waagrecht True (-1) is horizontal.
// A result beyond 16 bits is reported as an overflow and gives 0.
int16_t KorrekturTwipPix(float Wert, int16_t Waagrecht, int16_t DesignBreite, int16_t DesignTwipsX,
                         int16_t DesignTwipsY);
