// Reading rows 5 and 7 from the machine: the switch from its variable, the timer from
// "Parameter\Program.ini" handed to the machines at the page's start (and only when they need
// it, see timer_handover_test.cpp); the full refresh that drops pending changes, the cyclic
// one that leaves them alone; a missing server; repaints of the tick.
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "tests/presets/page_fixture.h"
#include "tests/support/paint_counter.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

using namespace presets_test;

namespace {

struct Written {
    QString name;
    Variant value;
};

class Reading : public PageFixture {
protected:
    // Shows the page, stops its timer (the tests tick it themselves) and starts recording what
    // the page writes to the machine from here on.
    Tessaro& showPage() {
        Tessaro& page = showSettled();
        server().variableWritten = [this](const QString& name, const Variant& value) {
            written.push_back({name, value});
        };
        return page;
    }
    void setTimerEntry(const QString& line) {
        writeText(QStringLiteral("Parameter/Program.ini"),
                  QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\n") + line + QStringLiteral("\r\n"));
    }
    // The machines' timer variables that were written, in order, with their values.
    std::vector<Written> timerWrites() const {
        std::vector<Written> result;
        for (const Written& w : written)
            if (w.name.startsWith(QLatin1String("Ch1."))) result.push_back(w);
        return result;
    }
    QStringList timerNames() const {
        QStringList names;
        for (const Written& w : timerWrites()) names << w.name;
        return names;
    }
    static QString timerOf(int n) { return ProcessVariable::manualDowntimeTimer(QStringLiteral("M%1").arg(n)); }

    std::vector<Written> written;
};

// --- the timer entry --------------------------------------------------------------------------

struct TimerCase {
    const char* name;
    std::optional<QString> line;  // the entry's line in section Project; none: no file at all
    Variant shown;                // what SollwertZahl(7) holds
    Variant handed;               // what every machine gets, in the type it reports (Integer)
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerEntry : public Reading, public ::testing::WithParamInterface<TimerCase> {};

// At the page's start the field shows the entry (or 0) and every machine that reports another
// value gets it; the ticks after that write nothing.
TEST_P(TimerEntry, TheFieldShowsTheEntryOrZeroAndEveryMachineGetsItAtTheStart) {
    const TimerCase& c = GetParam();
    files.programIni.clear();
    install();
    QDir().mkpath(path(QStringLiteral("Parameter")));  // the change log's folder
    if (c.line) setTimerEntry(*c.line);
    createPage();
    for (int n = 1; n <= 2; ++n) server().setVariable(timerOf(n), Variant(int16_t{7}));
    server().variableWritten = [this](const QString& name, const Variant& value) { written.push_back({name, value}); };
    Tessaro& page = show();
    settle();
    page.TimerZyklus.setEnabled(false);

    const Variant field = page.SollwertZahl(7)->Value();
    EXPECT_EQ(field.typeName(), c.shown.typeName());
    EXPECT_EQ(field, c.shown) << field.toString().toStdString();
    EXPECT_EQ(server().variable(ProcessVariable::sollwertZahl7()), c.shown);
    ASSERT_EQ(timerNames(), (QStringList{timerOf(1), timerOf(2)}));
    for (const Written& w : timerWrites()) {
        EXPECT_EQ(w.value.typeName(), QStringLiteral("Integer")) << w.name.toStdString();
        EXPECT_EQ(w.value, c.handed) << w.name.toStdString();
    }
    for (int tick = 0; tick < 3; ++tick) page.TimerZyklus.tick();
    EXPECT_EQ(timerWrites().size(), 2u);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TimerEntry,
    ::testing::Values(TimerCase{"Number", QStringLiteral("ManualDowntimeTimer=45"), Variant(QStringLiteral("45")), Variant(int16_t{45})},
                      // Quotes keep the blanks: numeric all the same, blanks included in the field.
                      TimerCase{"BlankPadded", QStringLiteral("ManualDowntimeTimer=\" 45 \""), Variant(QStringLiteral(" 45 ")),
                                Variant(int16_t{45})},
                      // An Integer timer takes the whole number, rounded half to even.
                      TimerCase{"SignedFraction", QStringLiteral("ManualDowntimeTimer=-2.5"), Variant(QStringLiteral("-2.5")),
                                Variant(int16_t{-2})},
                      TimerCase{"Letters", QStringLiteral("ManualDowntimeTimer=abc"), Variant(int16_t{0}), Variant(int16_t{0})},
                      TimerCase{"TwoNumbers", QStringLiteral("ManualDowntimeTimer=4 5"), Variant(int16_t{0}), Variant(int16_t{0})},
                      TimerCase{"EmptyEntry", QStringLiteral("ManualDowntimeTimer="), Variant(int16_t{0}), Variant(int16_t{0})},
                      TimerCase{"NoEntry", QStringLiteral("ManualDowntimeReasons=true"), Variant(int16_t{0}), Variant(int16_t{0})},
                      TimerCase{"NoFile", std::nullopt, Variant(int16_t{0}), Variant(int16_t{0})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the machines -------------------------------------------------------------------------------

struct MachinesCase {
    int16_t machines;
    int written;  // machines whose timer variable is written
};
void PrintTo(const MachinesCase& c, std::ostream* os) { *os << c.machines << " machines"; }

class MachineCount : public Reading, public ::testing::WithParamInterface<MachinesCase> {};

TEST_P(MachineCount, TheTimerGoesToTheFirstFiveMachinesAndEachFurtherOneIsReported) {
    const MachinesCase& c = GetParam();
    seed.machines = c.machines;
    files.programIni = QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=12\r\n");
    createPage();
    server().variableWritten = [this](const QString& name, const Variant& value) { written.push_back({name, value}); };
    Tessaro& page = show();
    settle();
    page.TimerZyklus.setEnabled(false);
    clearRecords();

    for (int call = 0; call < 2; ++call) page.WerteLesen(true);

    // Handed over once, at the start.
    QStringList expected;
    for (int n = 1; n <= c.written; ++n) expected << timerOf(n);
    EXPECT_EQ(timerNames(), expected);
    // Machines above 5 have no designation: reported on every call, never a message box. A
    // count beyond a Byte was reported once at creation and is not looped over.
    const int beyond = c.machines > 255 ? 0 : std::max(0, c.machines - 5);
    ASSERT_EQ(reports().size(), static_cast<std::size_t>(2 * beyond)) << procedures().join(',').toStdString();
    for (const RecordedReport& r : reports()) {
        EXPECT_EQ(r.procedure, QStringLiteral("WerteLesen"));
        EXPECT_EQ(r.number, 9);
    }
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(QStringLiteral("12")));  // set even without machines
    EXPECT_TRUE(boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Counts, MachineCount,
                         ::testing::Values(MachinesCase{0, 0}, MachinesCase{1, 1}, MachinesCase{5, 5},
                                           MachinesCase{7, 5}, MachinesCase{32767, 0}),
                         [](const auto& info) { return std::to_string(info.param.machines); });

// --- full and cyclic refresh ---------------------------------------------------------------------

class Refresh : public Reading {
protected:
    // An input in progress on every row: a brand chosen, the switch and the timer edited, the
    // footer armed with OK and ESC.
    void pendEverything(Tessaro& page) {
        TessaroState& s = page.state();
        for (int row = 1; row <= 7; ++row) s.ZeileGeändert(row) = true;
        s.WerteGeändert = true;
        s.OkEscAktiv = true;
        s.TastenFarbe(10) = 0x8000;
        page.Sollwert(2)->setText(QStringLiteral("Chosen brand"));
        page.Sollwert(2)->setForeColor(0x8000);
        page.Sollwert(1)->setEnabled(false);
        page.Schalter(5)->setZustand(true);
        page.SollwertZahl(7)->setValue(Variant(int16_t{99}));
        page.Fußzeile->setTastenBild(10, QStringLiteral("Standard\\OK.wmf"));
        page.Fußzeile->setTastenNummer(10, 10000);
        page.Fußzeile->setTastenNummer(11, 10000);
        page.Fußzeile->setTastenHintergrund(10, 0x8000);
        page.Fußzeile->setTastenFreigabe(10, true);
        setTimerEntry(QStringLiteral("ManualDowntimeTimer=45"));
        written.clear();
    }
};

TEST_F(Refresh, TheCyclicRefreshLeavesChangedRowsAndThePageAsTheyAre) {
    Tessaro& page = showPage();
    pendEverything(page);

    page.WerteLesen(true);

    const TessaroState& s = page.state();
    for (int row = 1; row <= 7; ++row) EXPECT_TRUE(s.ZeileGeändert(row)) << row;
    EXPECT_TRUE(s.WerteGeändert);
    EXPECT_TRUE(page.Schalter(5)->Zustand());  // the server says off
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(int16_t{99}));
    EXPECT_TRUE(timerWrites().empty());
    EXPECT_EQ(page.Sollwert(2)->Text(), QStringLiteral("Chosen brand"));
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), 0x8000);
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());
    EXPECT_EQ(page.Fußzeile->TastenBild(10), QStringLiteral("Standard\\OK.wmf"));
    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 10000);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(10), 0x8000);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(10));

    // A row whose change was written (or dropped) follows the machine and the INI file again
    // on the next tick; the machines, which have their timer since the start, get nothing.
    page.state().ZeileGeändert(5) = false;
    page.state().ZeileGeändert(7) = false;
    page.WerteLesen(true);
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(QStringLiteral("45")));
    EXPECT_TRUE(timerWrites().empty());
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(Refresh, TheFullRefreshDropsEveryChangeAndResetsKeysTenAndEleven) {
    Tessaro& page = showPage();
    pendEverything(page);
    server().setVariable(ProcessVariable::bdeManuellerStillstand(), Variant(false));

    page.WerteLesen(false);

    const TessaroState& s = page.state();
    for (int row = 1; row <= 7; ++row) EXPECT_FALSE(s.ZeileGeändert(row)) << row;
    EXPECT_FALSE(s.WerteGeändert);
    EXPECT_TRUE(s.OkEscAktiv);  // the caller that ends the input resets it
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    // The INI value replaces the edit; only key 10 (or the start) writes to the machines.
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(QStringLiteral("45")));
    EXPECT_TRUE(timerWrites().empty());
    // Key 10 grey with its normal picture and number, then released as machine 1 allows it.
    EXPECT_EQ(page.Fußzeile->TastenBild(10), s.FußTasten(10).Bild);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(10), 0xC0C0C0);
    EXPECT_EQ(s.TastenFarbe(10), 0xC0C0C0);
    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 1110);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(10));
    EXPECT_EQ(page.Fußzeile->TastenBild(11), QStringLiteral("Standard\\F_Exit_1280.gif"));
    EXPECT_EQ(page.Fußzeile->TastenNummer(11), 1111);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    // The page shown anew: the chosen brand is no longer green.
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), 0x000000);
    EXPECT_TRUE(page.Sollwert(1)->isEnabled());
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(Refresh, KeyNumbersBeyondSixteenBitsAreReportedAndKeepTheirNumbers) {
    seed.machine = 400;  // 100 x 400 + 1010 does not fit an Integer
    Tessaro& page = showPage();
    page.Fußzeile->setTastenNummer(10, 77);
    page.Fußzeile->setTastenNummer(11, 78);

    page.WerteLesen(false);

    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 77);
    EXPECT_EQ(page.Fußzeile->TastenNummer(11), 78);
    ASSERT_EQ(reports().size(), 2u) << procedures().join(',').toStdString();
    for (const RecordedReport& r : reports()) {
        EXPECT_EQ(r.procedure, QStringLiteral("WerteLesen"));
        EXPECT_EQ(r.number, 6);
    }
    EXPECT_EQ(page.Fußzeile->TastenBild(11), QStringLiteral("Standard\\F_Exit_1280.gif"));
}

// --- without a server -----------------------------------------------------------------------------

enum class NoServer { Unavailable, NoComponent, LostAfterShow };

struct NoServerCase {
    const char* name;
    NoServer how;  // from the start the embedded server unavailable or no server at all; or lost later
    int reports;   // reports of one tick
};
void PrintTo(const NoServerCase& c, std::ostream* os) { *os << c.name; }

class WithoutServer : public Reading, public ::testing::WithParamInterface<NoServerCase> {};

TEST_P(WithoutServer, EachTickReportsEveryFailingCallAndOpensNoMessageBox) {
    const NoServerCase& c = GetParam();
    if (c.how == NoServer::Unavailable) server().setUnavailable(true);
    if (c.how == NoServer::NoComponent) {
        componentFactories().variableAccess = nullptr;
        componentFactories().dataLink = nullptr;
    }
    if (c.how != NoServer::LostAfterShow) createPage(false);
    Tessaro& page = showPage();
    page.Schalter(5)->setZustand(true);
    if (c.how == NoServer::LostAfterShow) server().setUnavailable(true);
    setTimerEntry(QStringLiteral("ManualDowntimeTimer=45"));
    clearRecords();

    page.TimerZyklus.tick();  // the 500 ms refresh

    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    // The switch read and the field's own variable, under the reading procedure's name; a
    // machine that cannot be reached is not written to.
    EXPECT_EQ(procedures(), QStringList(c.reports, QStringLiteral("WerteLesen")));
    EXPECT_TRUE(page.Schalter(5)->Zustand());  // keeps its state
    EXPECT_EQ(page.SollwertZahl(7)->Value(), Variant(QStringLiteral("45")));
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutServer,
                         ::testing::Values(NoServerCase{"Unavailable", NoServer::Unavailable, 2},
                                           NoServerCase{"NoComponent", NoServer::NoComponent, 2},
                                           NoServerCase{"LostAfterShow", NoServer::LostAfterShow, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- repaints -------------------------------------------------------------------------------------

TEST_F(Refresh, ATickWhoseValuesDidNotChangeRepaintsNothing) {
    files.programIni = QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=30\r\n");
    Tessaro& page = showPage();
    ASSERT_TRUE(page.SollwertZahl(7)->isVisible());
    page.WerteLesen(true);
    settle();

    PaintCounter paints(&page);
    page.TimerZyklus.tick();
    settle();
    EXPECT_EQ(paints.count, 0);
    EXPECT_TRUE(timerNames().empty());  // nor does it write to the machines

    // A value that changed is painted.
    setTimerEntry(QStringLiteral("ManualDowntimeTimer=46"));
    page.TimerZyklus.tick();
    settle();
    EXPECT_GT(paints.count, 0);
}

}  // namespace
