// Writing the changed rows: the brand in two data-link requests, the switch and the timer to
// "Parameter\Program.ini" first and then to their variables; the footer, flags and timer
// afterwards; one message box per failing statement, with its cause; a write that did not
// reach the machine, operated through keys and touches.
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "outside/processdata/data_link.h"
#include "settings/change_log.h"
#include "tests/presets/input_fixture.h"
#include "tests/presets/noting_link.h"
#include "tests/presets/page_fixture.h"
#include "tests/support/child_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <set>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace presets_test;

namespace {

const QString kSwitchVariable = QStringLiteral("parameter<.bde_manueller_stillstand>");

class Writing : public PageFixture {
protected:
    // Shows the page, stops its timer and notes from here on the data links created, their
    // requests and the variables written.
    Tessaro& showPage() {
        Tessaro& page = showSettled();
        auto log = links;
        componentFactories().dataLink = [log]() -> std::unique_ptr<StaticVantic> {
            ++log->created;
            return std::make_unique<NotingLink>(makeEmbeddedDataLink(), log);
        };
        server().variableWritten = [this](const QString& name, const Variant& value) {
            written.push_back({name, value});
            timerOffWhileWriting = timerOffWhileWriting && !this->page->TimerZyklus.Enabled();
        };
        return page;
    }
    // The operator's confirmed change: the brand rows, the switch and the timer field, with
    // the flags of the rows given.
    void pend(Tessaro& page, const std::set<int>& rows) {
        const QStringList brand{"BB", "Long brand B", "Company B", "C-200"};
        for (int row = 1; row <= 4; ++row) page.Sollwert(row)->setText(brand[row - 1]);
        page.Schalter(5)->setZustand(true);
        page.SollwertZahl(7)->setValue(Variant(int16_t{45}));
        for (int row : rows) page.state().ZeileGeändert(row) = true;
        page.state().WerteGeändert = true;
        page.Fußzeile->setTastenBild(10, QStringLiteral("Standard\\OK.wmf"));
        page.Fußzeile->setTastenBild(11, QStringLiteral("Standard\\ESC.wmf"));
        page.Fußzeile->setTastenNummer(10, 10000);
        page.Fußzeile->setTastenNummer(11, 10000);
        page.Fußzeile->setTastenHintergrund(10, 0x8000);
        written.clear();
    }
    QStringList writtenNames(const QString& prefix) const {
        QStringList names;
        for (const auto& w : written)
            if (w.name.startsWith(prefix)) names << w.name;
        return names;
    }
    QString programIni() const { return readText(QStringLiteral("Parameter/Program.ini")); }
    static QString timerOf(int n) { return ProcessVariable::manualDowntimeTimer(QStringLiteral("M%1").arg(n)); }
    Variant cell(const char* name) { return server().cell(DataLinkItems::sheet(), QString::fromLatin1(name)); }

    std::shared_ptr<LinkLog> links = std::make_shared<LinkLog>();
    struct Written {
        QString name;
        Variant value;
    };
    std::vector<Written> written;
    bool timerOffWhileWriting = true;
};

const QString kProgramIni = QStringLiteral(
    "[Project]\r\nManualDowntimeTimerActiv=false\r\nManualDowntimeTimer=30\r\nManualDowntimeReasons=false\r\n");

TEST_F(Writing, TheBrandGoesInTwoRequestsAndTheMachineTakesItOver) {
    Tessaro& page = showPage();
    pend(page, {1});

    page.WerteSchreiben();

    ASSERT_EQ(links->requests.size(), 2u);
    EXPECT_EQ(links->created, 1);
    const Request& firma = links->requests[0];
    EXPECT_EQ(firma.items, QStringLiteral("_pp!b4,b1"));
    EXPECT_EQ(firma.values, Variant(VariantArray::ofValues({QStringLiteral("Company B"), int16_t{2}})));
    EXPECT_EQ(firma.timeoutMs, 5000);
    const Request& marke = links->requests[1];
    EXPECT_EQ(marke.items, QStringLiteral("_pp!b13-b15,b1"));
    EXPECT_EQ(marke.values, Variant(VariantArray::ofValues({QStringLiteral("Long brand B"), QStringLiteral("BB"),
                                                             QStringLiteral("C-200"), int16_t{1}})));
    EXPECT_EQ(marke.timeoutMs, 5000);
    EXPECT_EQ(cell("b4"), Variant(QStringLiteral("Company B")));
    EXPECT_EQ(cell("b13"), Variant(QStringLiteral("Long brand B")));
    EXPECT_EQ(cell("b14"), Variant(QStringLiteral("BB")));
    EXPECT_EQ(cell("b15"), Variant(QStringLiteral("C-200")));

    EXPECT_EQ(programIni(), kProgramIni);  // nothing of the brand goes to the INI file
    EXPECT_TRUE(writtenNames(ProcessVariable::bdeManuellerStillstand()).isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

struct RowsCase {
    const char* name;
    std::set<int> rows;
    int16_t machines;
    int requests;        // data-link requests
    bool switchWritten;  // its variable and "ManualDowntimeReasons"
    bool timerWritten;   // the field's value to the machines and "ManualDowntimeTimer"
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class WritingRows : public Writing, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(WritingRows, EachChangedRowGoesToItsDestinations) {
    const RowsCase& c = GetParam();
    seed.machines = c.machines;
    Tessaro& page = showPage();
    pend(page, c.rows);

    page.WerteSchreiben();

    EXPECT_EQ(static_cast<int>(links->requests.size()), c.requests);
    EXPECT_EQ(links->created, c.requests > 0 ? 1 : 0);  // no data link without a brand change
    const QStringList switchWrites = writtenNames(ProcessVariable::bdeManuellerStillstand());
    EXPECT_EQ(switchWrites.size(), c.switchWritten ? 1 : 0);
    if (c.switchWritten) {
        EXPECT_EQ(server().variable(ProcessVariable::bdeManuellerStillstand()), Variant(true));
    }

    // Changed, the field's value goes to the machines, in the type they report (Integer);
    // unchanged, the timer row is read back from the INI file and the machines, which have it
    // since the page's start, get nothing.
    QStringList expectedTimers;
    if (c.timerWritten)
        for (int n = 1; n <= std::min<int>(c.machines, 5); ++n) expectedTimers << timerOf(n);
    EXPECT_EQ(writtenNames(QStringLiteral("Ch1.")), expectedTimers);
    for (const auto& w : written) {
        if (w.name.startsWith(QLatin1String("Ch1."))) {
            EXPECT_EQ(w.value, Variant(int16_t{45})) << w.name.toStdString();
            EXPECT_EQ(w.value.typeName(), QStringLiteral("Integer"));
        }
    }

    QString ini = kProgramIni;
    if (c.timerWritten) ini.replace(QStringLiteral("ManualDowntimeTimer=30"), QStringLiteral("ManualDowntimeTimer=45"));
    if (c.switchWritten)
        ini.replace(QStringLiteral("ManualDowntimeReasons=false"), QStringLiteral("ManualDowntimeReasons=true"));
    EXPECT_EQ(programIni(), ini);

    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WritingRows,
    ::testing::Values(RowsCase{"Switch", {5}, 2, 0, true, false},
                      RowsCase{"Timer", {7}, 2, 0, false, true},
                      RowsCase{"TimerWithoutMachines", {7}, 0, 0, false, true},
                      RowsCase{"BrandRowsWithoutTheGroupFlag", {2, 3, 4}, 2, 0, false, false},
                      RowsCase{"LabelRow", {6}, 2, 0, false, false},
                      RowsCase{"Nothing", {}, 2, 0, false, false},
                      RowsCase{"Everything", {1, 2, 3, 4, 5, 6, 7}, 2, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writing, AfterwardsNothingIsPendingAndTheFooterAndTimerAreBack) {
    Tessaro& page = showPage();
    pend(page, {1, 5, 7});
    // The cyclic refresh runs, as it does after Show (the fixture stopped it): the write must
    // stop it itself.
    page.TimerZyklus.setEnabled(true);

    page.WerteSchreiben();

    const TessaroState& s = page.state();
    EXPECT_FALSE(s.WerteGeändert);
    for (int row = 1; row <= 7; ++row) EXPECT_FALSE(s.ZeileGeändert(row)) << row;
    EXPECT_EQ(page.Fußzeile->TastenBild(10), s.FußTasten(10).Bild);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(10), 0xC0C0C0);
    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 1110);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(10));  // machine 1 allows key 10
    EXPECT_EQ(page.Fußzeile->TastenBild(11), QStringLiteral("Standard\\F_Exit_1280.gif"));
    EXPECT_EQ(page.Fußzeile->TastenNummer(11), 1111);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(page.Sollwert(row)->ForeColor(), 0x000000) << row;
    // No cyclic read ran between the writes; the timer runs again afterwards.
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(timerOffWhileWriting);
    EXPECT_TRUE(page.TimerZyklus.Enabled());
}

// --- failures -------------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::set<int> rows;
    // Breaks something after the change is pending: the server, the page, the INI file's path.
    std::function<void(EmbeddedServer&, Tessaro&, const QString&)> breakIt;
    QStringList boxes;                      // the message boxes in order: what each one holds
    QString ini;                            // "Parameter\Program.ini" afterwards
    QStringList switchAndTimers;            // variables written by the write
    QString brandShown = QStringLiteral("BB");  // row 1 afterwards
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WritingFails : public Writing, public ::testing::WithParamInterface<FailureCase> {};

// Each box keeps the data link's text and adds which value was not sent and why.
TEST_P(WritingFails, EachFailingStatementShowsItsBoxWithItsCauseAndTheRestIsStillWritten) {
    const FailureCase& c = GetParam();
    seed.machines = 7;  // machines 6 and 7 have no designation on the page
    Tessaro& page = showPage();
    pend(page, c.rows);
    c.breakIt(server(), page, path(QStringLiteral("Parameter/Program.ini")));

    page.WerteSchreiben();

    ASSERT_EQ(boxes().size(), c.boxes.size()) << boxes().join('|').toStdString();
    for (int i = 0; i < c.boxes.size(); ++i) {
        if (!c.boxes[i].startsWith(QLatin1String("Ini Save"))) {
            EXPECT_TRUE(boxes()[i].startsWith(dataLinkMessage() + QLatin1Char('\n'))) << boxes()[i].toStdString();
        }
        EXPECT_TRUE(boxes()[i].contains(c.boxes[i])) << boxes()[i].toStdString() << " lacks " << c.boxes[i].toStdString();
    }
    EXPECT_EQ(programIni(), c.ini);
    QStringList names = writtenNames(ProcessVariable::bdeManuellerStillstand());
    if (c.rows.count(7)) names += writtenNames(QStringLiteral("Ch1."));
    EXPECT_EQ(names, c.switchAndTimers);
    // Nothing is retried, and the page is back to normal all the same; a brand that did not
    // reach the machine is not shown as the machine's.
    for (int row = 1; row <= 7; ++row) EXPECT_FALSE(page.state().ZeileGeändert(row)) << row;
    EXPECT_EQ(page.Sollwert(1)->Text(), c.brandShown);
    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 1110);
    EXPECT_TRUE(page.TimerZyklus.Enabled());
}

// A full disk while the switch and the timer are stored: neither entry is stored, so neither
// is sent; each shows its box with the file and the system's reason, and the file keeps what
// it held.
TEST_F(Writing, AFullDiskShowsTheBoxesSendsNothingAndKeepsTheFile) {
    seed.machines = 2;
    Tessaro& page = showPage();
    pend(page, {5, 7});
    {
        // Every file write past its first bytes fails, as on a full disk.
        const child_process::FileSizeLimit fullDisk(16);
        page.WerteSchreiben();
    }
    const QString cause = QStringLiteral("'%1' could not be written (File too large)").arg(path(QStringLiteral("Parameter/Program.ini")));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0], dataLinkMessage() + "\nManual downtime reasons 'True' was not sent: " + cause);
    EXPECT_EQ(boxes()[1], dataLinkMessage() + "\nDowntime timer '45' was not sent: " + cause);
    EXPECT_EQ(programIni(), kProgramIni);
    EXPECT_TRUE(writtenNames(QStringLiteral("Ch1.")).isEmpty());
    EXPECT_TRUE(writtenNames(kSwitchVariable).isEmpty());
    // The field shows the stored value again, which the machines have.
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(QStringLiteral("30")));
    // No temporary file is left beside it (the change log has files of its own).
    QStringList files = QDir(path(QStringLiteral("Parameter"))).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("Program.ini")));
    for (const QString& f : files) EXPECT_FALSE(f.startsWith(QLatin1String("Program.ini."))) << f.toStdString();
}

const QString kIniSwitchOn = QString(kProgramIni).replace(QStringLiteral("Reasons=false"), QStringLiteral("Reasons=true"));
const QString kIniTimer45 = QString(kProgramIni).replace(QStringLiteral("Timer=30"), QStringLiteral("Timer=45"));
const QString kIniBoth = QString(kIniSwitchOn).replace(QStringLiteral("Timer=30"), QStringLiteral("Timer=45"));
using Server = EmbeddedServer;
const QStringList kFiveTimers{"Ch1.M1_T_zyk_fehler<.mM1_md_timer>", "Ch1.M2_T_zyk_fehler<.mM2_md_timer>",
                              "Ch1.M3_T_zyk_fehler<.mM3_md_timer>", "Ch1.M4_T_zyk_fehler<.mM4_md_timer>",
                              "Ch1.M5_T_zyk_fehler<.mM5_md_timer>"};
const QString kSwitch = QStringLiteral("parameter<.bde_manueller_stillstand>");
const QString kCompanyNotSent = QStringLiteral("Company 'Company B' was not sent: ");
const QString kBrandNotSent = QStringLiteral("Brand short 'BB' was not sent: ");
QString timerNotSentTo(const QString& machine) {
    return QStringLiteral("Downtime timer '45' was not sent to machine %1: ").arg(machine);
}
const QString kSubscript = QStringLiteral("Subscript out of range");
const QString kUnavailable = QStringLiteral("The process-data server is not available");

INSTANTIATE_TEST_SUITE_P(
    Faults, WritingFails,
    ::testing::Values(
        // Machines 6 and 7: one box each; machines 1 to 5 are written.
        FailureCase{"MoreThanFiveMachines", {7}, [](Server&, Tessaro&, const QString&) {},
                    {timerNotSentTo("6") + kSubscript, timerNotSentTo("7") + kSubscript}, kIniTimer45, kFiveTimers},
        // No data link: one box per request; the other rows are still written; the brand rows
        // show what the machine reports.
        FailureCase{"NoDataLink", {1, 5},
                    [](Server&, Tessaro&, const QString&) { componentFactories().dataLink = nullptr; },
                    {kCompanyNotSent + "Can't create object", kBrandNotSent + "Can't create object"}, kIniSwitchOn,
                    {kSwitch}, QStringLiteral("BA")},
        FailureCase{"ServerRefusesTheRequests", {1, 5}, [](Server& s, Tessaro&, const QString&) { s.failSendData(); },
                    {kCompanyNotSent, kBrandNotSent}, kIniSwitchOn, {kSwitch}, QStringLiteral("BA")},
        // The server gone: both requests and every variable write fail, the INI file is written;
        // the brand rows keep the unsent brand, grey (the machine's report cannot be read).
        FailureCase{"ServerUnavailable", {1, 5, 7},
                    [](Server& s, Tessaro&, const QString&) { s.setUnavailable(true); },
                    {kCompanyNotSent + kUnavailable, kBrandNotSent + kUnavailable,
                     "Manual downtime reasons 'True' was not sent: " + kUnavailable, timerNotSentTo("M1 (1)") + kUnavailable,
                     timerNotSentTo("M2 (2)") + kUnavailable, timerNotSentTo("M3 (3)"), timerNotSentTo("M4 (4)"),
                     timerNotSentTo("M5 (5)"), timerNotSentTo("6") + kSubscript, timerNotSentTo("7") + kSubscript},
                    kIniBoth, {}},
        FailureCase{"SwitchVariableRefused", {5}, [](Server& s, Tessaro&, const QString&) { s.failWrite(kSwitch); },
                    {"Manual downtime reasons 'True' was not sent: Variable '" + kSwitch + "' cannot be written"},
                    kIniSwitchOn, {}},
        // An INI file that cannot be written: neither value is stored, so neither is sent.
        FailureCase{"ProgramIniNotWritable", {5, 7},
                    [](Server&, Tessaro&, const QString& ini) {
                        QFile::remove(ini);
                        QDir().mkpath(ini);
                    },
                    {"Manual downtime reasons 'True' was not sent: ", "Program.ini' could not be written (Is a directory)"},
                    QString(), {}},
        // A timer value that cannot be stored keeps the stored one and is not sent.
        FailureCase{"TimerOfAnUnstorableType", {7},
                    [](Server&, Tessaro& page, const QString&) {
                        page.SollwertZahl(7)->setValue(Variant::other(QStringLiteral("Object")));
                    },
                    {QStringLiteral("Ini Save:  wrong data type"), QStringLiteral("was not sent: the value cannot be stored")},
                    kProgramIni, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- the operator's write that does not reach the machine ------------------------------------------

namespace {

// File access as the unprivileged user for the guard's lifetime (root writes any folder), on
// this thread only; the test's folder is opened to every user first.
class AsUnprivileged {
public:
    AsUnprivileged() {
        if (::geteuid() != 0) return;
        ::setfsgid(child_process::unprivilegedGroup);
        ::setfsuid(child_process::unprivilegedUser);
    }
    ~AsUnprivileged() {
        if (::geteuid() != 0) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
};

class WritingByKeys : public presets_test::InputFixture {
protected:
    std::vector<change_log::Record> records(const QString& what) const {
        return change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, what);
    }
    void timerTo(const char* keys) {
        touch(page->SollwertZahl(7));
        mask(keys);
    }
};

// "Parameter" read-only: key 10 sends 59 to no machine while the INI file keeps 30; the box
// keeps the data link's text and says which value was not sent, with the file and the
// system's reason; the page shows 30 again; the change log says 59 was not sent.
TEST_F(WritingByKeys, AReadOnlyParameterFolderStoresNothingAndSendsNothing) {
    showNoting();
    const QString folder = path(QStringLiteral("Parameter"));
    child_process::openToEveryone(dir.path());
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    timerTo("59\r");
    {
        const AsUnprivileged nobody;
        key(10);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_EQ(boxes()[0], dataLinkMessage() + "\nDowntime timer '59' was not sent: '" + path("Parameter/Program.ini") +
                              "' could not be written (Permission denied)");
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=30\r\n")));
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 30);
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 30);
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
    // The next refresh puts nothing back on the machines: they have what the panel stored.
    QStringList written;
    server().variableWritten = [&](const QString& name, const Variant&) { written << name; };
    page->TimerZyklus_Timer();
    server().variableWritten = nullptr;
    EXPECT_EQ(written.count(timerOf(1)) + written.count(timerOf(2)), 0);

    // The log lives in that folder too: its records went out once it could be written.
    touch(page->Schalter(5));
    key(10);
    const auto r = records(change_log::what::timer);
    ASSERT_EQ(r.size(), 2u);
    for (const auto& record : r) {
        EXPECT_EQ(record.newValue, "59");
        EXPECT_EQ(record.sent, false) << record.machine;
        EXPECT_FALSE(record.taken.has_value());
    }
}

// A server that refuses the timer of one machine: the INI file and the other machine take it;
// the box names the machine, the value and the server's reason; the field turns grey (not
// what every machine has); the change log says which machine did not get it.
TEST_F(WritingByKeys, AServerThatRefusesTheWriteIsNamedAndTheFieldIsNotShownAsCurrent) {
    showNoting();
    server().failWrite(timerOf(2));
    timerTo("45\r");
    key(10);
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_EQ(boxes()[0], dataLinkMessage() + "\nDowntime timer '45' was not sent to machine M2 (2): Variable '" + timerOf(2) +
                              "' cannot be written");
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 45);
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 30);
    EXPECT_EQ(page->SollwertZahl(7)->ForeColor(), presets_test::kGrey);
    EXPECT_FALSE(page->state().ZeileGeändert(7));  // not retried
}

// The box in the panel's language, from the library's keys of the language table.
TEST_F(WritingByKeys, TheBoxSaysWhatWasNotSentInThePanelsLanguage) {
    files.languageTable += QStringLiteral(
        "@Tessaro.231\t%1 '%2' was not sent to machine %3: %4\t%1 „%2“ wurde nicht an Maschine %3 gesendet: %4\n");
    showNoting();
    page->VWLanguage.setLanguage(QStringLiteral("de"));
    server().failWrite(timerOf(1));
    timerTo("45\r");
    key(10);
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_EQ(boxes()[0], "'Global.xls' Keine Verbindung zum Prozessdatenserver\nStillstandszeit „45“ wurde nicht an "
                          "Maschine M1 (1) gesendet: Variable '" + timerOf(1) + "' cannot be written");
}

// A brand that the server refuses: the rows show what the machine reports, in black, not the
// brand that was not sent.
TEST_F(WritingByKeys, ABrandTheServerRefusesLeavesTheMachinesBrandOnTheRows) {
    showNoting();
    server().failSendData();
    touch(page->Sollwert(1));
    pick(2);
    listButton(page->Selection->Ok);
    key(10);
    ASSERT_EQ(boxes().size(), 2) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(dataLinkMessage() + "\nCompany 'Company B' was not sent: ")) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[1].startsWith(dataLinkMessage() + "\nBrand short 'BB' was not sent: ")) << boxes()[1].toStdString();
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({presets_test::kBlack, presets_test::kBlack, presets_test::kBlack, presets_test::kBlack}));
}

}  // namespace
