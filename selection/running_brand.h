#pragma once
// The running brand protected: in edit mode, the brand that the machine runs (the start brand
// that the page passed with Start_E, as the machine reported it) is deleted or overwritten only
// after the operator confirms it in a box, in the panel's language.
#include <cstdint>

class Selection;

// Whether the edit of position `position` may go on: true when it is not the running brand,
// when an overwrite would leave it as it is, or when the operator says yes.
bool runningBrandEditConfirmed(const Selection& list, int16_t position, bool overwrite);
