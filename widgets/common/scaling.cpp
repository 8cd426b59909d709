#include "widgets/common/scaling.h"

#include "common/error_reporting.h"
#include "values/failure.h"
#include "values/variant.h"
#include "outside/components.h"
#include "widgets/host/child_control.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"

#include <cmath>

namespace {

constexpr int16_t True = -1;

// Floating division as the automation runtime does it: x / 0 is a division by zero, 0 / 0 an
// overflow (both raise instead of giving infinity or NaN).
template <typename T>
T divide(T a, T b) {
    if (b == 0) throw (a == 0 ? Failure::overflow() : Failure::divisionByZero());
    return a / b;
}

// The control a step works on; an empty reference raises "object not set" in that step.
ChildControl& object(ChildControl* o) {
    if (!o) throw Failure::objectNotSet();
    return *o;
}

// Int(): the next whole number downwards, in single precision as the layout is computed.
float intOf(float v) { return std::floor(v); }

// The twips of one display pixel in the design's twips: twipsPerPixel² / designTwips.
float pixelTwips(float twipsPerPixel, int16_t designTwips) {
    return divide(twipsPerPixel * twipsPerPixel, static_cast<float>(designTwips));
}

// The height of the panels that exist (800 x 600, 1024 x 768, 1280 x 1024); 0 for any other width.
int16_t panelHeightOf(int16_t width) {
    switch (width) {
    case 800: return 600;
    case 1024: return 768;
    case 1280: return 1024;
    default: return 0;
    }
}

// Int(length × factor / pixel) × twipsPerPixel: a scaled length on whole pixels.
float scaledLength(float length, float factor, float pixel, float twipsPerPixel) {
    const float scaled = length * factor;
    return intOf(divide(scaled, pixel)) * twipsPerPixel;
}

}  // namespace

LayoutValues& layoutValues() {
    static LayoutValues values;
    return values;
}

void resetLayoutValues() { layoutValues() = LayoutValues{}; }

void HoleAufloesung(int16_t DesignBreite) {
    Procedure p{"HoleAufloesung"};
    LayoutValues& v = layoutValues();
    const int16_t DesignHoehe = panelHeightOf(DesignBreite);
    p([&] { v.Aufloesung = sharedVariableAccess().ReadVariable(ProcessVariable::aufloesung()).toInteger(); });
    // The server's width counts only from 800 up to the design width.
    if (v.Aufloesung > DesignBreite || v.Aufloesung < 800) v.Aufloesung = DesignBreite;
    v.AufloesungText = QString::number(v.Aufloesung);
    p([&] {
        v.TwipsProPixelX = screenTwipsPerPixelX();
        v.TwipsProPixelY = screenTwipsPerPixelY();
    });
    p([&] { v.FaktorX = static_cast<float>(divide<double>(v.Aufloesung, DesignBreite)); });
    // Only the three panel heights that exist give a vertical factor; any other width keeps it.
    const int16_t panelHeight = panelHeightOf(v.Aufloesung);
    if (panelHeight != 0) p([&] { v.FaktorY = static_cast<float>(divide<double>(panelHeight, DesignHoehe)); });
    p([&] { v.Arabisch = sharedVariableAccess().ReadVariable(ProcessVariable::arabisch()).toBoolean(); });
}

void PosObjekt(ChildControl*& Objekt, float Hoehe, float Links, float Oben, float Breite,
               int16_t SchriftAnpassen, int16_t MinSchrift, int16_t DesignBreite,
               int16_t DesignTwipsX, int16_t DesignTwipsY, int16_t AusrichtungBehalten) {
    Procedure p{"PosObjekt"};
    const LayoutValues& v = layoutValues();
    float px = 0.0f;
    float py = 0.0f;
    p([&] { px = pixelTwips(v.TwipsProPixelX, DesignTwipsX); });
    p([&] { py = pixelTwips(v.TwipsProPixelY, DesignTwipsY); });
    const bool differs = v.Aufloesung != DesignBreite;

    if (SchriftAnpassen == True) {
        int16_t Schrift = 0;
        p([&] { Schrift = Variant(object(Objekt).fontSize()).toInteger(); });
        if (differs) {
            p([&] { Schrift = Variant(intOf(object(Objekt).fontSize() * v.FaktorY)).toInteger(); });
            if (Schrift < MinSchrift) Schrift = MinSchrift;
        }
        bool isIndexLabel = false;
        if (p([&] { isIndexLabel = object(Objekt).className().toUpper() == QLatin1String("VWSINDEX"); })) {
            if (isIndexLabel) {
                p([&] { object(Objekt).setFontClass(QString::number(Schrift) + QStringLiteral("LSU")); });
                if (AusrichtungBehalten == 0 && v.Arabisch) {
                    int alignment = -1;
                    // Left, right and centre (0, 1, 2) become their right-to-left forms (3, 4, 5).
                    if (p([&] { alignment = object(Objekt).alignment(); }) && alignment >= 0 && alignment <= 2) {
                        p([&] { object(Objekt).setAlignment(alignment + 3); });
                    }
                }
            } else {
                p([&] { object(Objekt).setFontSize(Schrift); });
            }
        }
    }

    // Each length in turn: a given value is set as it is; 0 scales what the control has when
    // the panel's width differs from the design.
    const auto placeLength = [&](float given, float (ChildControl::*get)() const,
                                 void (ChildControl::*set)(float), float factor, float pixel,
                                 float twipsPerPixel) {
        if (given != 0) {
            p([&] { (object(Objekt).*set)(given); });
        } else if (differs) {
            p([&] {
                ChildControl& o = object(Objekt);
                (o.*set)(scaledLength((o.*get)(), factor, pixel, twipsPerPixel));
            });
        }
    };
    placeLength(Hoehe, &ChildControl::Height, &ChildControl::setHeight, v.FaktorY, py, v.TwipsProPixelY);
    placeLength(Links, &ChildControl::Left, &ChildControl::setLeft, v.FaktorX, px, v.TwipsProPixelX);
    placeLength(Oben, &ChildControl::Top, &ChildControl::setTop, v.FaktorY, py, v.TwipsProPixelY);
    placeLength(Breite, &ChildControl::Width, &ChildControl::setWidth, v.FaktorX, px, v.TwipsProPixelX);
    Objekt = nullptr;
}

int16_t KorrekturTwipPix(float Wert, int16_t Waagrecht, int16_t DesignBreite, int16_t DesignTwipsX,
                         int16_t DesignTwipsY) {
    Procedure p{"KorrekturTwipPix"};
    const LayoutValues& v = layoutValues();
    float pixel = 0.0f;
    if (Waagrecht == True) {
        p([&] { pixel = pixelTwips(v.TwipsProPixelX, DesignTwipsX); });
    } else {
        p([&] { pixel = pixelTwips(v.TwipsProPixelY, DesignTwipsY); });
    }
    int16_t result = 0;
    p([&] {
        const double snapped = static_cast<double>(intOf(divide(Wert, pixel))) * static_cast<double>(intOf(pixel));
        result = Variant(snapped).toInteger();
    });
    return result;
}
