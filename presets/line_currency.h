#pragma once
// The page and the line's parties (outside/processdata/line_parties.h), on a plant link only.
//
// Not current: while the machine side that serves the page's machine (rows 1 to 4, the brand)
// or any of its machines (row 7, the timer they are given) is offline or has never said that
// it is online, the values of those rows are shown in kNotCurrent, a light grey apart from
// the grey of a row the operator may not change, and the error display gets one line per
// machine and outage, saying since when. The look goes when the machine side is back.
//
// A write that the link refused because its machine side is not current (machineOffline)
// is shown in WerteSchreiben's box with the machines that are not current and since when, in
// the panel's language.
class Tessaro;
namespace tessaro { class Failure; }
class QString;

#include <cstdint>

inline constexpr int32_t kNotCurrent = 0xB4B4B4;

// Brings the look up to date; the cyclic tick calls it (and the parties' news).
void showLineCurrency(Tessaro& page);
// Why a write was refused because its machine side is not current: one line per machine
// side that is not current.
QString notCurrentText(Tessaro& page);
// Whether a failure is such a refusal.
bool refusedAsNotCurrent(const Failure& failure);
