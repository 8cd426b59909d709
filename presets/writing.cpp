// Writing every row that the operator changed and confirmed: the brand through the data link,
// the switch and the timer to their process variables and to "Parameter\Program.ini".
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/kit/vws_index.h"
#include "outside/kit/vws_var_in.h"
#include "outside/panel/schalter.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/page_layout.h"
#include "presets/write_records.h"
#include "settings/ini_profile.h"

using namespace page_layout;

namespace {

// Stores a value in section "Project" of "Parameter\Program.ini". An entry that was not
// written fails like any other statement, so that the operator never takes a value that was
// not stored for a written one.
void speichern(const Variant& wert, const QString& eintrag) {
    const Variant result = SaveIni(wert, QStringLiteral("Project"), eintrag, QString::fromLatin1(kProgramIni), true);
    if (result.toInteger() == 0) {
        throw Failure(75, QStringLiteral("'") + QString::fromLatin1(kProgramIni) + QStringLiteral("': entry '") +
                              eintrag + QStringLiteral("' was not written"),
                      QStringLiteral("SaveIni"));
    }
}

}  // namespace

void Tessaro::WerteSchreiben() {
    // The procedure's name stands for its first statements only: from here on every failing
    // statement shows the data link's message box to the operator, one box per statement,
    // and the next statement runs.
    Procedure p{"WerteSchreiben"};
    // The change log's notes of this write (and the readback check after it).
    WriteRecords protokoll(*this);
    const auto fehler = [&](const Failure&) {
        protokoll.failed();
        dataLinkMessage();
    };
    const auto schritt = [&](auto&& statement) { return p.handled(statement, fehler); };
    // A data link of its own for the write, created on its first use: a creation that fails is
    // the failure of the request that needed it, and the next request tries again.
    std::unique_ptr<::StaticVantic> schreibLink;
    const auto schreibVerbindung = [&]() -> ::StaticVantic& {
        if (!schreibLink) schreibLink = newDataLink();
        return *schreibLink;
    };

    // No cyclic read runs between the writes.
    schritt([&] { TimerZyklus.setEnabled(false); });
    WerteGeändert = false;
    normalKeysTenAndEleven([&](const std::function<void()>& statement) { schritt(statement); });

    // The rows that were not changed are read again; the changed ones keep the operator's
    // values, since their flags are still set.
    schritt([&] { WerteLesen(true); });

    for (int16_t i = 1; i <= 7; ++i) {
        if (!ZeileGeändert(i)) continue;
        protokoll.row(i);
        if (i == 1) {
            // The brand, as one group: the company name with command 2, then long name, short
            // name and code with command 1.
            protokoll.only({QStringLiteral("CompanyName")});
            std::vector<Variant> blockFirma(2);
            schritt([&] { blockFirma[0] = Sollwert(3)->Text(); });
            blockFirma[1] = int16_t(2);
            schritt([&] {
                Variant werte(VariantArray::ofValues(blockFirma));
                schreibVerbindung().SendData(DataLinkItems::companyRequest(), werte, 5000);
            });
            protokoll.only({QStringLiteral("BrandNameLong"), QStringLiteral("BrandNameShort"), QStringLiteral("BrandCode")});
            std::vector<Variant> blockMarke(4);
            schritt([&] { blockMarke[0] = Sollwert(2)->Text(); });
            schritt([&] { blockMarke[1] = Sollwert(1)->Text(); });
            schritt([&] { blockMarke[2] = Sollwert(4)->Text(); });
            blockMarke[3] = int16_t(1);
            schritt([&] {
                Variant werte(VariantArray::ofValues(blockMarke));
                schreibVerbindung().SendData(DataLinkItems::brandRequest(), werte, 5000);
            });
        } else if (i == 5) {
            schritt([&] {
                Variant zustand = Schalter(5)->Zustand();
                sharedVariableAccess().WriteVariable(ProcessVariable::bdeManuellerStillstand(), zustand);
            });
            protokoll.panelOnly();
            schritt([&] { speichern(Variant(Schalter(5)->Zustand()), QStringLiteral("ManualDowntimeReasons")); });
        } else if (i == 7) {
            for (int n = 1; n <= MaschinenAnzahl; ++n) {
                protokoll.machine(n);
                // Designations exist for machines 1 to 5: a machine above 5 fails here.
                schritt([&] {
                    Variant wert = SollwertZahl(7)->Value();
                    sharedVariableAccess().WriteVariable(ProcessVariable::manualDowntimeTimer(MaschinenBez(n)), wert);
                });
            }
            protokoll.panelOnly();
            schritt([&] { speichern(SollwertZahl(7)->Value(), QStringLiteral("ManualDowntimeTimer")); });
        }
    }

    protokoll.finish();

    // Nothing is retried: a value whose write failed was shown as failed and is dropped.
    for (int i = 1; i <= 7; ++i) ZeileGeändert(i) = false;
    schritt([&] { EingabeDarstellen(false); });
    schritt([&] { FußzeileFreigabe(true); });
    schritt([&] { TimerZyklus.setEnabled(true); });
    schreibLink.reset();
}
