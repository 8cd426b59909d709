// The editing keys of edit mode: append, delete and overwrite, in the list in memory only.
// The table follows when the activation ends with Ok.
#include "selection/selection.h"

#include "common/error_reporting.h"
#include "selection/brand_store.h"
#include "selection/running_brand.h"

void Selection::NeuAufnehmen_Click() {
    Procedure p{"NeuAufnehmen_Click"};
    // A full list is not an error: the button is disabled then, and a press does nothing.
    if (Anzahl >= kListCapacity) return;
    p([&] { Anzahl = addInteger(Anzahl, 1); });
    p([&] { Liste(Anzahl) = NeuerSatz; });
    // The host's values are in the list now, as after an overwrite: it shows them black.
    p([&] { events.AllesSchwarz(); });
    Gewaehlt = Anzahl;
    // The new brand is the last one: it stands in the last filled row.
    p([&] { placePage(*this); });
    p([&] { Anzeigen(); });
}

void Selection::Loeschen_Click() {
    Procedure p{"Loeschen_Click"};
    // Deleting needs a chosen brand; the button is disabled without one. Without this test a
    // press would still shorten the list by its last brand.
    if (Gewaehlt < 1 || Gewaehlt > Anzahl) return;
    if (!runningBrandEditConfirmed(*this, Gewaehlt, false)) return;
    // The brands after the chosen one move up one position, in their order.
    p([&] {
        for (int16_t pos = Gewaehlt; pos <= Anzahl - 1; ++pos) Liste(pos) = Liste(pos + 1);
    });
    p([&] { Anzahl = subtractInteger(Anzahl, 1); });
    Gewaehlt = 0;
    p([&] { Anzeigen(); });
}

void Selection::Uebernehmen_Click() {
    Procedure p{"Uebernehmen_Click"};
    if (!runningBrandEditConfirmed(*this, Gewaehlt, true)) return;
    p([&] { Liste(Gewaehlt) = NeuerSatz; });
    // The host's values are now stored in the list: they are no longer pending.
    p([&] { events.AllesSchwarz(); });
    p([&] { Anzeigen(); });
}
