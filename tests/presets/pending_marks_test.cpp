// Pending changes are visible until key 10 writes or key 11 drops them: the brand rows in
// green (as before), the timer's value in green, the switch framed in green. And what the
// page must not lose or gain on the way: a timer input after a brand pick keeps the brand
// pending, a closed input line takes no keys.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

class PendingMarks : public InputFixture {};

TEST_F(PendingMarks, AChangedTimerIsGreenUntilKeyTenOrEleven) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    mask("\r");  // closed without a change: nothing is pending
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kBlack);

    touch(page.SollwertZahl(7));
    mask("60\r");
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kGreen);
    page.TimerZyklus.tick();  // the refresh leaves it pending
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kGreen);
    key(10);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kBlack);
    EXPECT_EQ(server().variable(timerOf(1)).toInteger(), 60);

    touch(page.SollwertZahl(7));
    mask("90\r");
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kGreen);
    key(11);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kBlack);
    EXPECT_EQ(page.SollwertZahl(7)->Value().toInteger(), 60);
}

TEST_F(PendingMarks, AToggledSwitchIsFramedUntilKeyTenOrEleven) {
    Tessaro& page = showNoting();
    EXPECT_FALSE(page.Schalter(5)->Pending());
    touch(page.Schalter(5));
    EXPECT_TRUE(page.Schalter(5)->Pending());
    key(10);
    EXPECT_FALSE(page.Schalter(5)->Pending());
    EXPECT_TRUE(server().variable(ProcessVariable::bdeManuellerStillstand()).toBoolean());
    touch(page.Schalter(5));
    EXPECT_TRUE(page.Schalter(5)->Pending());
    key(11);
    EXPECT_FALSE(page.Schalter(5)->Pending());
    EXPECT_TRUE(page.Schalter(5)->Zustand());
}

TEST_F(PendingMarks, ATimerInputAfterABrandPickKeepsTheBrandPending) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(1));
    pick(2);
    listButton(page.Selection->Ok);
    ASSERT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));

    touch(page.SollwertZahl(7));
    mask("45\r");
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kGreen);
    key(10);
    ASSERT_EQ(links->requests.size(), 2u);  // both brand requests
    EXPECT_EQ(links->requests[0].items, QStringLiteral("_pp!b4,b1"));
    EXPECT_EQ(links->requests[1].items, QStringLiteral("_pp!b13-b15,b1"));
    EXPECT_EQ(cell("b14"), Variant(QStringLiteral("BB")));
    EXPECT_EQ(server().variable(timerOf(2)).toInteger(), 45);
}

TEST_F(PendingMarks, AClosedInputLineTakesNoKeyOfTheOnScreenKeyboard) {
    Tessaro& page = showNoting();
    key(6);
    touch(page.Sollwert(1));
    onScreen('x');
    onScreen(1013);  // the line ends: row 1 shows "BAx"
    ASSERT_FALSE(page.state().ZeileneingabeAktiv);
    ASSERT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BAx"));
    pick(2);
    ASSERT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BB"));
    onScreen(1013);  // a key of the hidden keyboard: the closed line must not end again
    onScreen('y');
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BB"));
    EXPECT_FALSE(page.EingabeZeile->isVisible());
}

}  // namespace

namespace {

// Brand editing: green marks a typed value that is not in the list yet, black one that is
// (or one the operator did not change).
TEST_F(PendingMarks, BrandEditingMarksOnlyTypedValuesThatTheListDoesNotHold) {
    Tessaro& page = showNoting();
    key(6);
    touch(page.Sollwert(1));
    onScreen(1027);  // Escape: nothing typed
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BA"));
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kBlack);
    EXPECT_EQ(page.Sollwert(1)->BackColor(), kLightGrey);
    touch(page.Sollwert(1));
    onScreen(1013);  // Enter without an edit
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kBlack);

    touch(page.Sollwert(1));
    onScreen('x');
    onScreen(1013);
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kGreen);
    listButton(page.Selection->NeuAufnehmen);  // now in the list
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_EQ(page.Selection->state().Liste(3).NameKurz, QStringLiteral("BAx"));

    // Deleting it leaves the page's values as they were: the operator may append them again.
    listButton(page.Selection->Loeschen);
    EXPECT_EQ(page.Selection->state().Anzahl, 2);
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BAx"));
    listButton(page.Selection->Ok);
    EXPECT_EQ(storedShortNames(), QStringList({"BA", "BB"}));
}

}  // namespace
