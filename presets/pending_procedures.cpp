// Empty bodies of the data-link events, WerteLesen and WerteSchreiben, so that the library
// links until their own sources (link_events.cpp, reading.cpp, writing.cpp) are in place.
// Whoever adds one of those sources deletes the matching body here, and this file with the
// last of them.
#include "presets/tessaro.h"

void Tessaro::StaticVantic_OnNewData() {}
void Tessaro::StaticVantic_OnNewLinkStatus(int32_t) {}
void Tessaro::WerteLesen(bool) {}
void Tessaro::WerteSchreiben() {}
