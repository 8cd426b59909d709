// The change log of the page's writes and the readback check after key 10, driven as the
// operator drives the page, on a real log file.
#include "presets/write_records.h"
#include "settings/change_log.h"
#include "tests/presets/input_fixture.h"

#include <sys/stat.h>

using namespace presets_test;

namespace {

class ChangeLog : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        seed.level = 4;
    }
    // The records of one kind; without a kind, all but the timer's handovers at the page's
    // start (the fixture's machines report 0, the panel has 30).
    std::vector<change_log::Record> records(const QString& what = {}) const {
        if (!QFile::exists(path(QStringLiteral("Parameter/ChangeLog.db")))) return {};
        auto r = change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, what);
        if (what.isEmpty()) std::erase_if(r, [](const auto& record) { return record.what == change_log::what::timerHandover; });
        return r;
    }
    // The readback check polled until it ends (each poll is one tick of its timer).
    void pollReadback() {
        for (int i = 0; i < 100; ++i) {
            ReadbackCheck* check = ReadbackCheck::of(*page);
            if (!check || check->done()) return;
            check->tick();
        }
        FAIL() << "the readback check does not end";
    }
    void chooseBrandTwo() {
        touch(page->Sollwert(1));
        pick(2);
        listButton(page->Selection->Ok);
    }
    void timerTo45() {
        touch(page->SollwertZahl(7));
        mask("45\r");
    }
};

// One brand gives four records, one per value in the order of the page's rows, whatever the order
// in which the requests carry them.
TEST_F(ChangeLog, ABrandTheMachineTakesIsRecordedWithOldNewLevelMachineSentAndTaken) {
    showNoting();
    chooseBrandTwo();
    key(10);
    pollReadback();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    const auto r = records();
    ASSERT_EQ(r.size(), 4u);
    const QStringList values{"BrandNameShort", "BrandNameLong", "CompanyName", "BrandCode"};
    const QStringList before{"BA", "Long brand A", "Company A", "C-100"};
    const QStringList after{"BB", "Long brand B", "Company B", "C-200"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].what, "brand");
        EXPECT_EQ(r[i].value, values[i]);
        EXPECT_EQ(r[i].oldValue, before[i]);
        EXPECT_EQ(r[i].newValue, after[i]);
        EXPECT_EQ(r[i].reported, after[i]);
        EXPECT_EQ(r[i].level, 4);
        EXPECT_EQ(r[i].machine, 1);
        EXPECT_EQ(r[i].sent, true);
        EXPECT_EQ(r[i].taken, true);
        EXPECT_FALSE(r[i].panel.isEmpty());
        EXPECT_TRUE(r[i].when.isValid());
    }
}

// Sent and taken are separate facts: the requests go through, but the empty handler leaves BA in
// the machine's cells, so the records say sent and not taken.
TEST_F(ChangeLog, ABrandTheMachineIgnoresIsShownInABoxAndRecordedAsNotTaken) {
    showNoting();
    server().commandHandler = [](EmbeddedServer&, const Variant&) {};  // the machine takes nothing over
    chooseBrandTwo();
    key(10);
    EXPECT_TRUE(records().empty());  // recorded when the check ends
    pollReadback();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains("Machine M1 (1) did not take Brand short: sent 'BB', it reports 'BA'."))
        << boxes()[0].toStdString();
    EXPECT_EQ(boxes()[0].count('\n'), 3);  // one line per value
    const auto r = records("brand");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].sent, true);
    EXPECT_EQ(r[0].taken, false);
    EXPECT_EQ(r[0].reported, "BA");
    // The check leaves the rows alone: they follow the machine's next report, as before.
    EXPECT_EQ(brandRows(), QStringList({"BB", "Long brand B", "Company B", "C-200"}));
}

// The box's text is filled from the language table: %1 is the machine's name and number, %2 the
// value's name, %3 what was sent and %4 what was reported. Here that gives M2 (2),
// Stillstandszeit, 45 and 0. Machine 1 took the 45 and is not named.
TEST_F(ChangeLog, TheTimerOfAMachineThatKeepsItsValueIsNamedInTheBoxInThePanelsLanguage) {
    files.languageTable += QStringLiteral(
        "@Tessaro.17\tDowntime timer\tStillstandszeit\n"
        "@Tessaro.200\tMachine %1 did not take %2 (%3, %4)\tMaschine %1 hat %2 nicht übernommen: gesendet %3, gemeldet %4\n");
    showNoting();
    page->VWLanguage.setLanguage(QStringLiteral("de"));
    // Machine 2 keeps its own value, whatever is written.
    server().variableWritten = [this](const QString& name, const Variant&) {
        // The value is put back after each write, so the readback finds 0 where 45 was sent.
        if (name == timerOf(2)) server().setVariable(name, Variant(int16_t{0}));
    };
    timerTo45();
    key(10);
    pollReadback();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0], "Maschine M2 (2) hat Stillstandszeit nicht übernommen: gesendet 45, gemeldet 0");
    const auto r = records("timer");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].machine, 1);
    EXPECT_EQ(r[0].value, timerOf(1));
    EXPECT_EQ(r[0].oldValue, "30");  // as the page's last refresh handed it to every machine
    EXPECT_EQ(r[0].newValue, "45");
    EXPECT_EQ(r[0].taken, true);
    EXPECT_EQ(r[1].machine, 2);
    EXPECT_EQ(r[1].taken, false);
    EXPECT_EQ(r[1].reported, "0");
}

TEST_F(ChangeLog, AFailedWriteIsRecordedAsNotSentAndNotChecked) {
    showNoting();
    server().failWrite(timerOf(1));
    timerTo45();
    key(10);
    pollReadback();
    const auto r = records("timer");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sent, false);
    EXPECT_FALSE(r[0].taken.has_value());
    // The machine whose write went through is recorded and checked as such.
    EXPECT_EQ(r[1].sent, true);
    EXPECT_EQ(r[1].taken, true);
    // The write's own box only, naming the machine and the value that was not sent.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0], dataLinkMessage() + "\nDowntime timer '45' was not sent to machine M1 (1): Variable '" +
                              timerOf(1) + "' cannot be written");
}

TEST_F(ChangeLog, ABrandRequestThatFailsLeavesTheOtherRequestsValuesSentAndChecked) {
    showNoting();
    // The company name's request goes through and is taken; the server refuses the next one.
    server().commandHandler = [](EmbeddedServer& s, const Variant& command) {
        if (command.toLong() != 2) return;
        // The order matters: b4 is taken over first and the failure is set after it, so the
        // company's request succeeds and the refusal meets the next one.
        s.takeOver(DataLinkItems::sheet(), QStringLiteral("b4"));
        s.failSendData();
    };
    chooseBrandTwo();
    key(10);
    pollReadback();
    const auto r = records("brand");
    ASSERT_EQ(r.size(), 4u);
    for (const auto& record : r) {
        const bool company = record.value == "CompanyName";
        EXPECT_EQ(record.sent, company) << record.value.toStdString();
        // The company expects true. The other three values expect an empty result, since false
        // would mean a check that ran and found a difference.
        EXPECT_EQ(record.taken, company ? std::optional<bool>(true) : std::nullopt) << record.value.toStdString();
    }
}

// The panel's store comes first: a value that it could not store is sent to no machine, and
// recorded so.
TEST_F(ChangeLog, AnIniFileThatCannotBeStoredSendsNothingAndRecordsTheValuesAsNotSent) {
    showNoting();
    const QString ini = path(QStringLiteral("Parameter/Program.ini"));
    QFile::remove(ini);
    QDir().mkpath(ini);
    timerTo45();
    key(10);
    pollReadback();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains("Downtime timer '45' was not sent: '" + ini + "' could not be written (Is a directory)"))
        << boxes()[0].toStdString();
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 30);
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 30);
    const auto r = records("timer");
    ASSERT_EQ(r.size(), 2u);
    for (const auto& record : r) {
        EXPECT_EQ(record.newValue, "45");
        EXPECT_EQ(record.sent, false) << record.machine;
        EXPECT_FALSE(record.taken.has_value()) << record.machine;
    }
}

// The timer as the page hands it over at its start, and a change that a machine reports
// later, set elsewhere on the line: each in a record of its own kind, saying from where.
TEST_F(ChangeLog, TheStartsHandoverAndAChangeFromTheLineAreRecordedAsSuch) {
    showNoting();
    auto handed = records(change_log::what::timerHandover);
    ASSERT_EQ(handed.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(handed[n - 1].machine, n);
        EXPECT_EQ(handed[n - 1].value, timerOf(n));
        EXPECT_EQ(handed[n - 1].oldValue, "0");
        EXPECT_EQ(handed[n - 1].newValue, "30");
        EXPECT_EQ(handed[n - 1].sent, true);
    }

    server().setVariable(timerOf(2), Variant(int16_t{47}));  // the machine's own screen
    QStringList written;
    server().variableWritten = [&](const QString& name, const Variant&) { written << name; };
    page->TimerZyklus_Timer();
    page->TimerZyklus_Timer();
    server().variableWritten = nullptr;
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("47"));
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=47\r\n")));
    EXPECT_EQ(written.count(timerOf(1)), 0);  // taking it over writes to no machine
    const auto r = records(change_log::what::timerFromLine);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].machine, 2);
    EXPECT_EQ(r[0].value, timerOf(2));
    EXPECT_EQ(r[0].oldValue, "30");
    EXPECT_EQ(r[0].newValue, "47");
    EXPECT_EQ(r[0].sent, true);  // stored as the panel's own
    EXPECT_EQ(records(change_log::what::timerHandover).size(), 2u);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

TEST_F(ChangeLog, ReadbackOffRecordsAtOnceAndASwitchIsRecordedUnchecked) {
    files.programIni += QStringLiteral("[ChangeLog]\r\nReadbackMs=0\r\n");
    showNoting();
    // A timer, which the check would read back, and a switch, which it never checks.
    timerTo45();
    touch(page->Schalter(5));
    key(10);
    EXPECT_EQ(ReadbackCheck::of(*page), nullptr);
    const auto timers = records("timer");
    ASSERT_EQ(timers.size(), 2u);
    for (const auto& record : timers) {
        EXPECT_EQ(record.newValue, "45");
        EXPECT_EQ(record.sent, true);
        EXPECT_FALSE(record.taken.has_value()) << record.machine;
    }
    const auto r = records("switch");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].what, "switch");
    EXPECT_EQ(r[0].oldValue, "False");
    EXPECT_EQ(r[0].newValue, "True");
    EXPECT_FALSE(r[0].taken.has_value());
}

TEST_F(ChangeLog, ALogThatCannotBeWrittenIsReportedOnceAndTheWritesGoOn) {
    files.programIni += QStringLiteral("[ChangeLog]\r\nReadbackMs=0\r\n");
    showNoting();
    // A folder where the log should be (the log of the start's handovers taken away first):
    // SQLite cannot open it; the INI file stays writable.
    QFile::remove(path(QStringLiteral("Parameter/ChangeLog.db")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Parameter/ChangeLog.db"))));
    for (int value : {45, 46}) {
        touch(page->SollwertZahl(7));
        mask((std::to_string(value) + "\r").c_str());
        key(10);
        EXPECT_EQ(server().variable(timerOf(1)).toDouble(), value);
        EXPECT_EQ(server().variable(timerOf(2)).toDouble(), value);
        EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=%1\r\n").arg(value)));
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    ASSERT_EQ(recorders->log->reports.size(), 1u);
    EXPECT_EQ(recorders->log->reports[0].procedure, "ChangeLog");
    EXPECT_EQ(change_log::heldBack(), 4);  // kept until the log can be written
    EXPECT_EQ(change_log::heldInMemory(), 0);  // in the journal beside it

    // Writable again: the held records go out with the next one, in order.
    ASSERT_TRUE(QDir().rmdir(path(QStringLiteral("Parameter/ChangeLog.db"))));
    touch(page->Schalter(5));
    key(10);
    EXPECT_EQ(change_log::heldBack(), 0);
    const auto r = records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].newValue, "45");
    EXPECT_EQ(r[3].newValue, "46");
    EXPECT_EQ(r[4].what, "switch");
}

TEST_F(ChangeLog, RecordsLostBeyondWhatIsHeldBackAreReportedOnce) {
    // Neither the log nor its journal can be opened: the records stay in memory.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Parameter/ChangeLog.db"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Parameter/ChangeLog.db.held"))));
    change_log::Record record;
    record.what = change_log::what::timer;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(change_log::append(record));
    EXPECT_EQ(change_log::heldBack(), 1000);
    ASSERT_EQ(recorders->log->reports.size(), 1u);  // the log cannot be written
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(change_log::append(record));
    EXPECT_EQ(change_log::heldBack(), 1000);
    ASSERT_EQ(recorders->log->reports.size(), 2u);  // and the oldest records are lost, once
    EXPECT_TRUE(recorders->log->reports[1].description.contains("the oldest records are lost"))
        << recorders->log->reports[1].description.toStdString();
}

TEST_F(ChangeLog, AReadOnlyLogFileDoesNotStopTheWrite) {
    files.programIni += QStringLiteral("[ChangeLog]\r\nReadbackMs=0\r\n");
    showNoting();
    touch(page->Schalter(5));
    key(10);
    // The log must exist with one record before it is closed to writing, so that the count at the
    // end shows whether anything was added.
    ASSERT_EQ(records().size(), 1u);
    const QString log = path(QStringLiteral("Parameter/ChangeLog.db"));
    ASSERT_EQ(::chmod(log.toLocal8Bit().constData(), 0444), 0);
    std::unique_ptr<SQLite::Database> lock;
    if (::geteuid() == 0) {
        // Root writes read-only files: another writer's lock refuses the write instead.
        lock = std::make_unique<SQLite::Database>(log.toStdString(), SQLite::OPEN_READWRITE);
        // The exclusive transaction can shut out readers as well as writers, so it stays open over
        // key(10) and must end before records() reads the file.
        lock->exec("BEGIN EXCLUSIVE");
    }
    timerTo45();
    key(10);
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 45);
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    EXPECT_EQ(recorders->log->reports.size(), 1u);
    // Destroying the connection rolls its transaction back and frees the lock; where none was
    // taken, this does nothing.
    lock.reset();
    EXPECT_EQ(records().size(), 1u);
}

// Only limits that changed are recorded: two stepped values give two records, and each old value
// is the one stored before.
TEST_F(ChangeLog, StoredLimitsAreRecordedPerChangedValueAndReadBackFromTheDatabase) {
    seed.level = 5;
    showNoting();
    key(4);
    touch(page->SollwertZahl(7));
    touch(page->IniEingabe->stepKey(0, +1));  // Min up
    touch(page->IniEingabe->stepKey(2, +1));  // Pass up
    // The expected minimum is taken from the entry itself, so the test does not depend on the size
    // of a step.
    const double min = page->IniEingabe->Minimum();
    touch(page->IniEingabe->okKey());
    const auto r = records("limits");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value, "timer.Min");
    EXPECT_EQ(r[0].oldValue, "5");
    EXPECT_EQ(r[0].newValue, QString::number(min));
    EXPECT_EQ(r[0].reported, QString::number(min));
    EXPECT_EQ(r[0].taken, true);
    EXPECT_EQ(r[0].level, 5);
    EXPECT_EQ(r[1].value, "timer.Pass");
    EXPECT_EQ(r[1].oldValue, "4");
    EXPECT_EQ(r[1].newValue, "5");
}

// The whole list makes one record, not one per brand. Each side holds the number of brands and
// their short names, so deleting BB turns "2: BA, BB" into "1: BA".
TEST_F(ChangeLog, AStoredBrandListIsRecordedWithTheBrandsBeforeAndAfter) {
    seed.level = 5;
    showNoting();
    key(6);
    pick(2);  // BB
    listButton(page->Selection->Loeschen);
    listButton(page->Selection->Ok);
    const auto r = records("brand list");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].oldValue, "2: BA, BB");
    EXPECT_EQ(r[0].newValue, "1: BA");
    EXPECT_EQ(r[0].level, 5);
    EXPECT_EQ(r[0].taken, true);
}

}  // namespace
