// When the page hands its timer to the machines and when it takes a machine's over, on the
// embedded server: a reconnect, a machine side that starts again or goes away, a machine that
// reports no timer, the type of the machine's variable, the page's own writes coming back,
// and a change from the line while the operator edits the timer.
#include "presets/timer_handover.h"
#include "settings/change_log.h"
#include "tests/presets/input_fixture.h"

#include <map>

using namespace presets_test;

namespace {

class Handover : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        machineRunSource() = nullptr;
    }
    void TearDown() override {
        machineRunSource() = nullptr;
        InputFixture::TearDown();
    }
    // Shows the page with the machines at 30 (the panel's value) and records what it writes.
    Tessaro& showAtThirty() {
        createPage();
        for (int n = 1; n <= 2; ++n) server().setVariable(timerOf(n), Variant(int16_t{30}));
        showNoting();
        server().variableWritten = [this](const QString& name, const Variant& value) {
            if (name.contains(QLatin1String("md_timer"))) written.push_back({name, value});
        };
        return *page;
    }
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) page->TimerZyklus_Timer();
    }
    QStringList writtenNames() const {
        QStringList names;
        for (const auto& [name, value] : written) names << name;
        return names;
    }
    std::vector<change_log::Record> records(const QString& what) const {
        if (!QFile::exists(path(QStringLiteral("Parameter/ChangeLog.db")))) return {};
        return change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, what);
    }

    std::vector<std::pair<QString, Variant>> written;
};

TEST_F(Handover, AfterTheLinkCameBackAMachineThatReportsAnotherValueGetsThePanelsTimer) {
    showAtThirty();
    server().setUnavailable(true);
    settle();
    tick();
    // Meanwhile the machine lost its value.
    server().setVariable(timerOf(1), Variant(int16_t{0}));
    server().setUnavailable(false);
    settle();
    tick(3);
    EXPECT_EQ(writtenNames(), QStringList{timerOf(1)});
    EXPECT_EQ(server().variable(timerOf(1)), Variant(int16_t{30}));
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
    EXPECT_TRUE(records(change_log::what::timerFromLine).empty());
}

// The line's parties as a test sets them: machine side per designation.
struct Parties {
    std::map<QString, MachineRun> runs;
    void install() {
        machineRunSource() = [this](const QString& designation) -> std::optional<MachineRun> {
            const auto found = runs.find(designation);
            if (found == runs.end()) return std::nullopt;
            return found->second;
        };
    }
};

TEST_F(Handover, AMachineSideThatStartsAgainGetsThePanelsTimerAndOneThatIsAwayGetsNothing) {
    Parties parties;
    parties.runs = {{"M1", {true, "08:00"}}, {"M2", {true, "08:00"}}};
    parties.install();
    showAtThirty();
    tick();
    ASSERT_TRUE(written.empty());

    // M1 starts again with its own default: a restart, not a change from the line.
    parties.runs["M1"] = {true, "09:00"};
    server().setVariable(timerOf(1), Variant(int16_t{10}));
    tick();
    EXPECT_EQ(writtenNames(), QStringList{timerOf(1)});
    EXPECT_EQ(server().variable(timerOf(1)), Variant(int16_t{30}));

    // M2 goes away; what it reports meanwhile is neither taken over nor answered.
    written.clear();
    parties.runs["M2"] = {false, "08:00"};
    server().setVariable(timerOf(2), Variant(int16_t{0}));
    tick(2);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
    // Back online: it gets the panel's timer.
    parties.runs["M2"] = {true, "08:00"};
    tick(2);
    EXPECT_EQ(writtenNames(), QStringList{timerOf(2)});
    EXPECT_TRUE(records(change_log::what::timerFromLine).empty());
    EXPECT_EQ(records(change_log::what::timerHandover).size(), 2u);
}

TEST_F(Handover, AMachineThatReportsNoTimerGetsItOnceNotOnEveryTick) {
    seed.machines = 3;
    createPage();
    // Machine 3 has no timer variable, and the server refuses to write it.
    server().failWrite(timerOf(3));
    QStringList tried;
    showNoting();
    clearRecords();
    tick(4);
    // The start's attempt was its one try: it was reported then, not on each tick.
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
    server().clearFaults();
    server().variableWritten = [&](const QString& name, const Variant&) { tried << name; };
    tick(4);
    EXPECT_EQ(tried.count(timerOf(3)), 0);
}

TEST_F(Handover, TheTimerGoesInTheTypeThatTheMachineReports) {
    createPage();
    server().setVariable(timerOf(1), Variant(int32_t{0}));   // a Long on this machine
    server().setVariable(timerOf(2), Variant(int16_t{0}));   // an Integer here
    std::vector<std::pair<QString, Variant>> sent;
    server().variableWritten = [&](const QString& name, const Variant& value) {
        if (name.contains(QLatin1String("md_timer"))) sent.push_back({name, value});
    };
    show();
    settle();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second.typeName(), QStringLiteral("Long"));
    EXPECT_EQ(sent[0].second, Variant(int32_t{30}));
    EXPECT_EQ(sent[1].second.typeName(), QStringLiteral("Integer"));
    EXPECT_EQ(sent[1].second, Variant(int16_t{30}));
}

// While the operator edits the timer, a change from the line neither replaces the edit nor
// is taken over; key 10 then writes the operator's value, recorded with what the machines had.
TEST_F(Handover, AChangeFromTheLineWhileTheOperatorEditsTheTimerLeavesTheEditAlone) {
    files.programIni += QStringLiteral("[ChangeLog]\r\nReadbackMs=0\r\n");  // records at once
    showAtThirty();
    touch(page->SollwertZahl(7));
    mask("45\r");
    ASSERT_TRUE(page->state().ZeileGeändert(7));
    server().setVariable(timerOf(1), Variant(int16_t{47}));
    tick(2);
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("45"));
    EXPECT_TRUE(records(change_log::what::timerFromLine).empty());
    key(10);
    EXPECT_EQ(server().variable(timerOf(1)), Variant(int16_t{45}));
    EXPECT_EQ(server().variable(timerOf(2)), Variant(int16_t{45}));
    tick(3);
    // Its own write coming back is no change from the line.
    EXPECT_TRUE(records(change_log::what::timerFromLine).empty());
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    const auto r = records(change_log::what::timer);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].oldValue, QStringLiteral("47"));
}

}  // namespace
