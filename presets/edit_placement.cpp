// Where the brand input line opens: never over the row being edited nor its label. The line
// spans the page's width; it lies over the next brand row (the row below the edited one, or
// for the last brand row the one above), so that the edited row, its label and the keyboard
// below the brand rows all stay in sight, at every width and right to left (only the line's
// height changes, never its sides).
#include "presets/tessaro.h"

#include "widgets/common/scaling.h"
#include "widgets/panel/eingabe_zeile.h"

namespace {

// The brand rows' label tops at the design resolution, in twips (rows 1 to 4).
constexpr float kLabelTops[] = {2580, 3840, 5100, 6360};

}  // namespace

void Tessaro::placeInputLine(int16_t row) {
    if (row < 1 || row > 4) return;
    const int other = row == 4 ? 3 : row + 1;
    EingabeZeile->setTop(layoutValues().FaktorY * kLabelTops[other - 1]);
}
