// The data link's events: the brand data that the machine reports fills the four brand rows,
// unless the operator has chosen a brand that is not written yet.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/host/message_box.h"
#include "widgets/kit/vws_index.h"
#include "outside/processdata/data_link.h"
#include "presets/page_layout.h"
#include "presets/timer_handover.h"
#include "selection/selection.h"

using namespace page_layout;

namespace {

// Whether a reply can fill its rows: a two-dimensional array whose first element holds a
// value and which is one column wide or one row high, and nothing failed before. The first
// element is taken first, so a reply of another shape raises here.
bool brauchbar(const Variant& antwort, bool erfolg) {
    const bool ersterLeer = antwort.array().at({0, 0}).isEmpty();
    const bool breit = antwort.array().ubound(1) != 0 && antwort.array().ubound(2) != 0;
    return !(ersterLeer || antwort.isEmpty() || !erfolg || breit);
}

}  // namespace

void Tessaro::dataLinkMessage() {
    MsgBox(QString::fromLatin1(kDataLinkMessagePrefix) + VWLanguage.GetText(QString::fromLatin1(kDataLinkMessageKey)));
}

void Tessaro::StaticVantic_OnNewData() {
    // Failures here are shown to the operator, not reported to the error display: each failing
    // statement opens the data link's message box, and the handler goes on with the next one.
    Procedure p{"StaticVantic_OnNewData"};
    bool erfolg = true;
    Variant antwort;  // receives both replies in turn
    const auto fehler = [&](const Failure&) {
        dataLinkMessage();
        erfolg = false;
    };
    const auto schritt = [&](auto&& statement) { return p.handled(statement, fehler); };
    // A brand row takes the machine's value only while no chosen brand waits to be written
    // and the brand list is not started: a report between a pick and Ok would replace the
    // picked brand, and key 10 would send the machine's own brand back.
    bool listeGestartet = true;  // a failing test leaves the rows alone
    schritt([&] { listeGestartet = Selection->Start(); });
    const auto zeile = [&](int row, auto&& text) {
        schritt([&] {
            if (!ZeileGeändert(1) && !listeGestartet) Sollwert(row)->setText(text());
        });
    };

    // Group 0: the company name.
    schritt([&] {
        if (!StaticVantic) throw Failure::objectNotSet();
        StaticVantic->GetData(0, antwort, -1, 1, 0);
    });
    bool ok = false;
    schritt([&] { ok = brauchbar(antwort, erfolg); });  // a failing test counts as unusable
    noteBrandReply(0, antwort, ok);
    if (ok) {
        zeile(3, [&] { return antwort.array().at({0, 0}).toString(); });
    } else {
        erfolg = false;
        zeile(3, [] { return QString(); });
    }

    // Group 1: long name, short name and code. After a failure above it is always unusable.
    schritt([&] {
        if (!StaticVantic) throw Failure::objectNotSet();
        StaticVantic->GetData(1, antwort, -1, 1, 0);
    });
    ok = false;
    schritt([&] { ok = brauchbar(antwort, erfolg); });
    noteBrandReply(1, antwort, ok);
    if (ok) {
        zeile(1, [&] { return antwort.array().at({1, 0}).toString(); });
        zeile(2, [&] { return antwort.array().at({0, 0}).toString(); });
        zeile(4, [&] { return antwort.array().at({2, 0}).toString(); });
    } else {
        erfolg = false;
        zeile(1, [] { return QString(); });
        zeile(2, [] { return QString(); });
        zeile(4, [] { return QString(); });
    }
}

void Tessaro::StaticVantic_OnNewLinkStatus(int32_t status) {
    // The link's state is not shown: a lost link shows as missing data. Its return hands the
    // page's timer to the machines that report another value (presets/timer_handover.h).
    silently([&] { TimerHandover::of(*this).linkStatus(status); });
}
