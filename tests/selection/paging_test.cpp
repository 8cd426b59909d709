// The ten rows and the button states, the scroll buttons with their auto-repeat, picking a
// row, and the closing keys Ok and Esc in both modes.
#include "tests/selection/selection_fixture.h"

#include <QTest>

using namespace selection_test;

namespace {

constexpr int32_t kBlue = 0xC00000, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0, kBlack = 0;

using Paging = SelectionTest;

struct DisplayCase {
    int count;
    int chosen;     // position of the start brand, 0 = none
    int shownRows;
    bool down, up, deleteAndOverwrite, append;
};

TEST_F(Paging, AnzeigenShowsTheRowsAndTheButtonStates) {
    const std::vector<DisplayCase> cases{
        {0, 0, 0, false, false, false, true},    {10, 0, 10, false, false, false, true},
        {11, 0, 10, false, true, false, true},   {25, 20, 10, true, false, true, true},
        {25, 3, 10, true, true, true, true},     {99, 0, 10, false, true, false, true},
        {100, 100, 10, true, false, true, false}, {4, 2, 4, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " brands, start brand " << c.chosen);
        install.writeBrands(brands(c.count));
        startEdit(c.chosen ? brand(c.chosen) : BrandRecord{});
        Selection& s = control();
        EXPECT_EQ(s.Down->Enabled(), c.down);
        EXPECT_EQ(s.Up->Enabled(), c.up);
        EXPECT_EQ(s.Loeschen->Enabled(), c.deleteAndOverwrite);
        EXPECT_EQ(s.Uebernehmen->Enabled(), c.deleteAndOverwrite);
        EXPECT_EQ(s.NeuAufnehmen->Enabled(), c.append);
        for (int r = 1; r <= 10; ++r) {
            SCOPED_TRACE(r);
            VWSIndex* row = s.Auswahl(r);
            const int pos = state().Versatz + r;
            ASSERT_EQ(row->Visible(), r <= c.shownRows);
            if (!row->Visible()) continue;
            EXPECT_EQ(row->Text(), brand(pos).NameKurz);
            EXPECT_EQ(row->BackColor(), pos == c.chosen ? kBlue : kGrey);
            EXPECT_EQ(row->ForeColor(), pos == c.chosen ? kWhite : kBlack);
        }
    }
}

TEST_F(Paging, OneStepEachWayStopsAtTheEnds) {
    install.writeBrands(brands(11));
    startChoose();
    Selection& s = control();
    s.Up_Click();
    EXPECT_EQ(state().Versatz, 1);
    EXPECT_FALSE(s.Up->Enabled());
    EXPECT_TRUE(s.Down->Enabled());
    EXPECT_EQ(rows().last(), "B11");
    s.Up_Click();
    EXPECT_EQ(state().Versatz, 1);
    s.Down_Click();
    s.Down_Click();
    EXPECT_EQ(state().Versatz, 0);
    EXPECT_EQ(rows().first(), "B1");

    install.writeBrands(brands(4));
    startChoose();
    s.Up_Click();
    EXPECT_EQ(state().Versatz, 0);
    EXPECT_EQ(rows(), (QStringList{"B1", "B2", "B3", "B4", "", "", "", "", "", ""}));
}

// A press starts the timer, each tick is one step, the release stops it and the click adds
// one more: held a little over one second (five ticks) it moves six brands.
TEST_F(Paging, HoldingAScrollButtonRepeatsEveryTickUntilTheRelease) {
    install.writeBrands(brands(30));
    startChoose();
    Selection& s = control();
    s.Up_MouseDown();
    EXPECT_TRUE(s.TimerUpDown.Enabled());
    EXPECT_EQ(state().Richtung, 2);
    for (int tick = 0; tick < 5; ++tick) s.TimerUpDown.tick();
    s.Up_MouseUp();
    EXPECT_FALSE(s.TimerUpDown.Enabled());
    s.Up_Click();
    EXPECT_EQ(state().Versatz, 6);
    EXPECT_EQ(rows().first(), "B7");

    s.Down_MouseDown();
    EXPECT_EQ(state().Richtung, 1);
    for (int tick = 0; tick < 3; ++tick) s.TimerUpDown.tick();
    s.Down_MouseUp();
    s.Down_Click();
    EXPECT_EQ(state().Versatz, 2);
}

TEST_F(Paging, AHeldUpStopsAtTheLastPageAndKeepsTicking) {
    install.writeBrands(brands(25));
    startChoose();
    Selection& s = control();
    s.Up_MouseDown();
    for (int tick = 0; tick < 20; ++tick) s.TimerUpDown.tick();
    EXPECT_EQ(state().Versatz, 15);
    EXPECT_FALSE(s.Up->Enabled());
    EXPECT_TRUE(s.TimerUpDown.Enabled());
    EXPECT_EQ(rows().last(), "B25");
    // A start call stops the timer as well.
    startChoose();
    EXPECT_FALSE(s.TimerUpDown.Enabled());
    EXPECT_TRUE(recorders.log->reports.empty());
}

// Through the widget kit: press, release and click in this order; a button disabled under the
// finger at the end of the list still reports its release, so the repeat stops.
TEST_F(Paging, TheMouseDrivesTheRepeatInTheKitsOrder) {
    install.writeBrands(brands(11));
    startChoose();
    Selection& s = control();
    s.show();
    QTest::mousePress(s.Up, Qt::LeftButton);
    EXPECT_TRUE(s.TimerUpDown.Enabled());
    s.TimerUpDown.tick();
    EXPECT_EQ(state().Versatz, 1);
    ASSERT_FALSE(s.Up->Enabled());
    QTest::mouseRelease(s.Up, Qt::LeftButton);
    EXPECT_FALSE(s.TimerUpDown.Enabled());
    EXPECT_EQ(state().Versatz, 1);  // no click from a disabled button

    QTest::mouseClick(s.Down, Qt::LeftButton);
    EXPECT_EQ(state().Versatz, 0);
    EXPECT_FALSE(s.TimerUpDown.Enabled());
    QTest::mouseClick(s.Up, Qt::LeftButton);
    EXPECT_EQ(state().Versatz, 1);
}

TEST_F(Paging, PickingRow3AtVersatz12ChoosesPosition15AndTellsTheHost) {
    install.writeBrands(brands(30));
    startChoose();
    Selection& s = control();
    s.show();
    for (int i = 0; i < 12; ++i) s.Up_Click();
    ASSERT_EQ(state().Versatz, 12);
    QTest::mouseClick(s.Auswahl(3), Qt::LeftButton);
    EXPECT_EQ(state().Gewaehlt, 15);
    EXPECT_EQ(state().NeuerSatz, brand(15));
    EXPECT_EQ(log.events, (QStringList{"AllesSchwarz", "Anzeigen(Long 15|B15|Company 15|C15)"}));
    EXPECT_EQ(s.Auswahl(3)->BackColor(), kBlue);
    EXPECT_TRUE(s.Loeschen->Enabled());
    // The same row again repeats it all.
    s.Auswahl_Click(3);
    EXPECT_EQ(log.events.size(), 4);
}

struct CloseCase {
    const char* name;
    bool edit;
    BrandRecord start;
    int pickRow;     // 0 = no pick
    bool ok;         // Ok, else Esc
    QStringList events;
};

TEST_F(Paging, OkAndEscRaiseTheirEventsInOrderInBothModes) {
    const BrandRecord none{"Start long", "Start", "Start company", "S1"};
    const auto ev = [](const char* name, const BrandRecord& r) { return EventLog::of(name, r); };
    const std::vector<CloseCase> cases{
        {"choose, Ok, start matched nothing", false, none, 0, true, {ev("Fertig", none)}},
        {"choose, Ok, start at 7, no pick", false, brand(7), 0, true, {ev("Fertig", brand(7))}},
        {"choose, Ok after picking row 3 at Versatz 2", false, brand(7), 3, true, {ev("Fertig", brand(5))}},
        {"choose, Esc after a pick", false, brand(7), 3, false, {ev("Anzeigen", brand(7)), "KeineAenderung"}},
        {"edit, Ok after a pick", true, none, 3, true, {ev("Anzeigen", none), ev("Fertig", none)}},
        {"edit, Esc", true, brand(2), 0, false, {ev("Anzeigen", brand(2)), "KeineAenderung"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.writeBrands(brands(12));
        c.edit ? startEdit(c.start) : startChoose(c.start);
        if (c.pickRow) control().Auswahl_Click(static_cast<int16_t>(c.pickRow));
        const int16_t chosen = state().Gewaehlt;
        log.events.clear();
        c.ok ? control().Ok_Click() : control().Esc_Click();
        EXPECT_EQ(log.events, c.events);
        // Neither key ends the activation or changes the choice: the host does that.
        EXPECT_TRUE(control().Start());
        EXPECT_EQ(state().Gewaehlt, chosen);
        EXPECT_EQ(install.readBrands(), brands(12));
    }
    EXPECT_TRUE(recorders.log->reports.empty());
}

}  // namespace
