// The page's three definitions (limits and required access level of the brand rows, the
// switch and the timer) between the control's database, the module-wide table Defs and the
// control's own Definitionen.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_var_in.h"
#include "presets/definition_records.h"
#include "presets/page_layout.h"
#include "settings/preset_defs.h"

using namespace page_layout;

namespace {

// The definition behind a row of the page, found by var_name with offset 0; rows 2, 3, 4
// and 6 have none (empty name).
QString definitionName(int row) {
    switch (row) {
    case 1: return QStringLiteral("wechsel");
    case 5: return QStringLiteral("manuell");
    case 7: return QStringLiteral("timer");
    default: return {};
    }
}

}  // namespace

void Tessaro::IniLesen() {
    Procedure p{"IniLesen"};
    int16_t n = 0;
    p([&] { n = INI_Datenbank_Einlesen(libraryFile(OCXName, "mdb"), QStringLiteral("0"), QStringLiteral("alle")); });
    // Nothing loaded: the page keeps the definitions it has.
    if (n <= 0) return;
    for (int r = 1; r <= 7; ++r) {
        const QString name = definitionName(r);
        if (name.isEmpty()) continue;
        int16_t k = 0;
        p([&] { k = INI_Daten_Lesen(name, 0); });
        if (k > 0) p([&] { Definitionen(r) = Defs(k); });
    }
    // The timer field gets its limits as text (" 30"): the lower one, then the upper one.
    p([&] { SollwertZahl(7)->setLowerLimit(Str(Variant(Definitionen(7).Min))); });
    p([&] { SollwertZahl(7)->setMember(21, Variant(Str(Variant(Definitionen(7).Max)))); });
}

void Tessaro::IniSchreiben() {
    Procedure p{"IniSchreiben"};
    // The change log's record of the changed limits, appended after the save.
    const DefinitionRecords protokoll(*this);
    for (int r = 1; r <= 7; ++r) {
        const QString name = definitionName(r);
        if (name.isEmpty()) continue;
        int16_t k = 0;
        p([&] { k = INI_Daten_Lesen(name, 0); });
        if (k > 0) p([&] { Defs(k) = Definitionen(r); });
    }
    p([&] { INI_Datenbank_Schreiben(libraryFile(OCXName, "mdb"), QStringLiteral("alle")); });
}
