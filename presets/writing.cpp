// Writing every row that the operator changed and confirmed: the brand through the data link,
// the switch and the timer to "Parameter\Program.ini" and then to their process variables.
//
// The panel's own store comes first, and only what it stored is sent: a value that the INI
// file did not take never reaches a machine, so that the panel and the machines end in one
// state (the next refresh would otherwise hand the old value back). Nothing is retried; a
// value that did not reach the machine is never left on the page as the machine's: the brand
// rows are refilled from the machine's last report (grey when that cannot be read), and the
// timer field turns grey while a machine did not get it. Every failing statement shows the
// data link's message box with its cause (the file and the system's reason, or the server's)
// and the value that was not sent.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/schalter.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "outside/profile/profile_file.h"
#include "presets/line_currency.h"
#include "presets/page_layout.h"
#include "presets/timer_handover.h"
#include "presets/write_records.h"
#include "selection/library_text.h"
#include "settings/ini_profile.h"

#include <cerrno>
#include <cstring>

using namespace page_layout;

namespace {

// Stores a value in section "Project" of "Parameter\Program.ini". False, with the cause in the
// operator's words, when the entry was not written.
bool speichern(const Tessaro& page, const Variant& wert, const QString& eintrag, QString& ursache) {
    // Only numbers, texts and Booleans can be stored (SaveIni shows its own message for the rest).
    switch (wert.kind()) {
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
    case Variant::Kind::Single:
    case Variant::Kind::Double:
    case Variant::Kind::Byte:
    case Variant::Kind::Boolean:
    case Variant::Kind::String: break;
    default:
        SaveIni(wert, QStringLiteral("Project"), eintrag, QString::fromLatin1(kProgramIni), true);
        ursache = libraryText(page.state().OCXName, 233, QStringLiteral("the value cannot be stored"));
        return false;
    }
    bool stored = false;
    const bool failed = silently([&] {
        stored = SaveIni(wert, QStringLiteral("Project"), eintrag, QString::fromLatin1(kProgramIni), true).toInteger() != 0;
    });
    if (stored && !failed) return true;
    const int error = lastProfileWriteError();
    QString file = QString::fromLatin1(kProgramIni);
    silently([&] { file = sharedFileService().ResolveFileName(file); });
    const QString reason = QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
    ursache = libraryText(page.state().OCXName, 232, QStringLiteral("'%1' could not be written (%2)")).arg(file, reason);
    return false;
}

QString wertText(const Variant& wert) {
    QString text;
    silently([&] { text = wert.toString().trimmed(); });
    return text;
}

// The brand rows as the machine last reported them through the page's data link, black; grey
// when the report cannot be read, as not what the machine has.
void markenZeilenVonDerMaschine(Tessaro& page) {
    QString firma, lang, kurz, code;
    const bool failed = silently([&] {
        ::StaticVantic* link = page.state().StaticVantic.get();
        if (!link) throw Failure::objectNotSet();
        Variant a, b;
        link->GetData(0, a, -1, 1, 0);
        link->GetData(1, b, -1, 1, 0);
        firma = a.array().at({0, 0}).toString();
        lang = b.array().at({0, 0}).toString();
        kurz = b.array().at({1, 0}).toString();
        code = b.array().at({2, 0}).toString();
    });
    const QString texts[] = {kurz, lang, firma, code};
    for (int row = 1; row <= 4; ++row) {
        silently([&] {
            if (!failed) page.Sollwert(row)->setText(texts[row - 1]);
            page.Sollwert(row)->setForeColor(failed ? kGrey : kBlack);
        });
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
    const auto text = [&](int number, const char* english) {
        return libraryText(OCXName, number, QString::fromUtf8(english));
    };
    // The box of the Part, then what was not sent and why.
    const auto box = [&](const QString& detail) {
        silently([&] {
            MsgBox(QString::fromLatin1(kDataLinkMessagePrefix) + VWLanguage.GetText(QString::fromLatin1(kDataLinkMessageKey)) +
                   QLatin1Char('\n') + detail);
        });
    };
    const auto nichtGesendet = [&](int label, const char* english, const QString& wert, const QString& ursache) {
        return text(230, "%1 '%2' was not sent: %3").arg(text(label, english), wert, ursache);
    };
    // A failing statement: its values count as not sent, and the box names them with the
    // failure's own words as the cause.
    const auto schritt = [&](auto&& statement, const std::function<QString(const QString& ursache)>& was) {
        return p.handled(statement, [&](const Failure& f) {
            protokoll.failed();
            // A machine whose side is not online: which, and since when, in the panel's language.
            box(was(refusedAsNotCurrent(f) ? notCurrentText(*this) : f.description()));
        });
    };
    const auto seite = [&](auto&& statement) {
        return p.handled(statement, [&](const Failure& f) { box(f.description()); });
    };
    // A data link of its own for the write, created on its first use: a creation that fails is
    // the failure of the request that needed it, and the next request tries again.
    std::unique_ptr<::StaticVantic> schreibLink;
    const auto schreibVerbindung = [&]() -> ::StaticVantic& {
        if (!schreibLink) schreibLink = newDataLink();
        return *schreibLink;
    };
    bool markeNichtGesendet = false;
    bool nichtGespeichert = false;  // the switch or the timer: read back as it is
    bool timerNichtÜberall = false;

    // No cyclic read runs between the writes.
    seite([&] { TimerZyklus.setEnabled(false); });
    WerteGeändert = false;
    normalKeysTenAndEleven([&](const std::function<void()>& statement) { seite(statement); });

    // The rows that were not changed are read again; the changed ones keep the operator's
    // values, since their flags are still set.
    seite([&] { WerteLesen(true); });

    for (int16_t i = 1; i <= 7; ++i) {
        if (!ZeileGeändert(i)) continue;
        protokoll.row(i);
        if (i == 1) {
            // The brand, as one group: the company name with command 2, then long name, short
            // name and code with command 1.
            protokoll.only({QStringLiteral("CompanyName")});
            std::vector<Variant> blockFirma(2);
            seite([&] { blockFirma[0] = Sollwert(3)->Text(); });
            blockFirma[1] = int16_t(2);
            const auto firmaText = [&](const QString& ursache) {
                return nichtGesendet(13, "Company", wertText(blockFirma[0]), ursache);
            };
            if (!schritt([&] {
                    Variant werte(VariantArray::ofValues(blockFirma));
                    schreibVerbindung().SendData(DataLinkItems::companyRequest(), werte, 5000);
                }, firmaText))
                markeNichtGesendet = true;
            protokoll.only({QStringLiteral("BrandNameLong"), QStringLiteral("BrandNameShort"), QStringLiteral("BrandCode")});
            std::vector<Variant> blockMarke(4);
            seite([&] { blockMarke[0] = Sollwert(2)->Text(); });
            seite([&] { blockMarke[1] = Sollwert(1)->Text(); });
            seite([&] { blockMarke[2] = Sollwert(4)->Text(); });
            blockMarke[3] = int16_t(1);
            const auto markeText = [&](const QString& ursache) {
                return nichtGesendet(11, "Brand short", wertText(blockMarke[1]), ursache);
            };
            if (!schritt([&] {
                    Variant werte(VariantArray::ofValues(blockMarke));
                    schreibVerbindung().SendData(DataLinkItems::brandRequest(), werte, 5000);
                }, markeText))
                markeNichtGesendet = true;
        } else if (i == 5) {
            Variant zustand;
            seite([&] { zustand = Variant(Schalter(5)->Zustand()); });
            QString ursache;
            if (!speichern(*this, zustand, QStringLiteral("ManualDowntimeReasons"), ursache)) {
                // Not stored on the panel: not sent to the machine either.
                protokoll.failed();
                nichtGespeichert = true;
                box(nichtGesendet(16, "Manual downtime reasons", wertText(zustand), ursache));
                continue;
            }
            schritt([&] { sharedVariableAccess().WriteVariable(ProcessVariable::bdeManuellerStillstand(), zustand); },
                    [&](const QString& ursache) {
                        return nichtGesendet(16, "Manual downtime reasons", wertText(zustand), ursache);
                    });
        } else if (i == 7) {
            Variant wert;
            seite([&] { wert = SollwertZahl(7)->Value(); });
            QString ursache;
            if (!speichern(*this, wert, QStringLiteral("ManualDowntimeTimer"), ursache)) {
                protokoll.failed();
                nichtGespeichert = true;
                box(nichtGesendet(17, "Downtime timer", wertText(wert), ursache));
                continue;
            }
            for (int n = 1; n <= MaschinenAnzahl; ++n) {
                protokoll.machine(n);
                const auto was = [&](const QString& ursache) {
                    QString machine = QString::number(n);
                    silently([&] { machine = MaschinenBez(n) + QStringLiteral(" (") + machine + QLatin1Char(')'); });
                    return text(231, "%1 '%2' was not sent to machine %3: %4")
                        .arg(text(17, "Downtime timer"), wertText(wert), machine, ursache);
                };
                // Designations exist for machines 1 to 5: a machine above 5 fails here. The
                // value goes in the type that the machine reports for its variable.
                if (!schritt([&] {
                        const QString name = ProcessVariable::manualDowntimeTimer(MaschinenBez(n));
                        Variant reported;
                        silently([&] { reported = sharedVariableAccess().ReadVariable(name); });
                        Variant typed = timerInTypeOf(wert, reported);
                        sharedVariableAccess().WriteVariable(name, typed);
                        TimerHandover::of(*this).sent(n, typed);
                    }, was))
                    timerNichtÜberall = true;
            }
        }
    }

    protokoll.finish();

    // Nothing is retried: a value whose write failed was shown as failed and is dropped.
    for (int i = 1; i <= 7; ++i) ZeileGeändert(i) = false;
    seite([&] { EingabeDarstellen(false); });
    // What did not reach the machine is not shown as the machine's.
    if (markeNichtGesendet) markenZeilenVonDerMaschine(*this);
    if (nichtGespeichert) seite([&] { WerteLesen(true); });
    if (timerNichtÜberall) silently([&] { SollwertZahl(7)->setForeColor(kGrey); });
    seite([&] { FußzeileFreigabe(true); });
    seite([&] { TimerZyklus.setEnabled(true); });
    schreibLink.reset();
}
