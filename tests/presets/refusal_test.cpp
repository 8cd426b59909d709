// No silent refusals: a touch or key that does nothing says why in the page's hint line, in
// the panel's language, and changes nothing else. The sample's levels: brand rows 3, switch
// 2, timer 4; key 6 of machine 1 allowed by the INI file in these tests.
#include "widgets/panel/hint_line.h"
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

class Refusal : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        files.tessaroIni.replace(QStringLiteral("F6=false"), QStringLiteral("F6=true"));
        files.languageTable += QStringLiteral("@Tessaro.300\tThis needs access level %1.\tDafür ist Stufe %1 nötig.\n");
    }
    QString hint() const { return page->Hint->shownText(); }
};

const QString kInputOpen = QStringLiteral("Finish the open input first (OK or ESC).");

TEST_F(Refusal, KeySixAndRowsAboveTheLevelSayWhichLevelTheyNeed) {
    seed.level = 1;
    Tessaro& page = showNoting();
    EXPECT_TRUE(hint().isEmpty());
    ASSERT_TRUE(page.Fußzeile->TastenFreigabe(6));
    key(6);
    EXPECT_EQ(hint(), QStringLiteral("This needs access level 3."));
    EXPECT_FALSE(page.Selection->isVisible());

    page.Hint->hide();
    touch(page.Sollwert(2));  // greyed: the touch reaches the page
    EXPECT_EQ(hint(), QStringLiteral("This needs access level 3."));
    touch(page.Schalter(5));
    EXPECT_EQ(hint(), QStringLiteral("This needs access level 2."));
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    touch(page.SollwertZahl(7));
    EXPECT_EQ(hint(), QStringLiteral("This needs access level 4."));
    touch(page.Fußzeile->key(4));
    EXPECT_EQ(hint(), QStringLiteral("This needs access level 5."));
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(reports().empty());

    language::setCurrent(QStringLiteral("de"));
    touch(page.Sollwert(1));
    EXPECT_EQ(hint(), QString::fromUtf8("Dafür ist Stufe 3 nötig."));
}

TEST_F(Refusal, TheSwitchAndTheTimerSayThatTheBrandListIsOpen) {
    Tessaro& page = showNoting();
    key(6);
    ASSERT_TRUE(page.Selection->isVisible());
    touch(page.Schalter(5));
    EXPECT_EQ(hint(), kInputOpen);
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    page.Hint->hide();
    touch(page.SollwertZahl(7));
    EXPECT_EQ(hint(), kInputOpen);
    EXPECT_FALSE(page.Eingabemaske->Offen());

    // Choosing: a brand row touched again while the list is open.
    listButton(page.Selection->Esc);
    touch(page.Sollwert(1));
    page.Hint->hide();
    touch(page.Sollwert(3));
    EXPECT_EQ(hint(), kInputOpen);
}

TEST_F(Refusal, KeySixSaysWhyWhileLimitsEditingIsOnAndStaysLockedAfterALimitsEdit) {
    Tessaro& page = showNoting();
    key(4);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));
    key(6);
    EXPECT_EQ(hint(), QStringLiteral("Not while limits editing is on (key 4)."));
    touch(page.Sollwert(1));  // the limits of the brand rows
    touch(page.IniEingabe->okKey());
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));
    key(6);
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_EQ(hint(), QStringLiteral("Not while limits editing is on (key 4)."));
    key(4);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(6));
}

TEST_F(Refusal, AWaitingChangeIsNamedWhenAKeyIsLocked) {
    Tessaro& page = showNoting();
    touch(page.Schalter(5));
    ASSERT_TRUE(armed());
    touch(page.Fußzeile->key(6));
    EXPECT_EQ(hint(), QStringLiteral("Confirm or drop the pending change first (key 10 or 11)."));
}

TEST_F(Refusal, ACharacterOutsideTheCodePageIsRefusedVisibly) {
    Tessaro& page = showNoting();
    key(6);
    touch(page.Sollwert(1));
    physical(QString::fromUtf8("aب"));
    EXPECT_EQ(page.EingabeZeile->text(), QStringLiteral("BAa"));
    EXPECT_EQ(hint(), QString::fromUtf8("'ب' can not be sent to the machine."));
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
}

}  // namespace

namespace {

// The touch that opens an input disables its row before its release: that release is no
// refused touch.
TEST_F(Refusal, ATouchThatOpensAnInputSaysNothing) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    ASSERT_TRUE(page.Eingabemaske->Offen());
    EXPECT_TRUE(hint().isEmpty());
    mask("\x1b");
    touch(page.Sollwert(1));
    ASSERT_TRUE(page.Selection->isVisible());
    EXPECT_TRUE(hint().isEmpty());
}

}  // namespace
