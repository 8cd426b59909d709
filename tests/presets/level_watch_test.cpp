// The operator's level followed while the page is up: the level variable changes on the
// server, the page's tick sees it, and the rows, the footer keys and any open input follow it
// without a touch. The sample's definitions: brand rows level 3, switch 2, timer 4.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

class LevelWatch : public InputFixture {
protected:
    // The level changes on the line; the page's next tick follows it.
    void levelTo(int16_t level) {
        setLevel(level);
        page->TimerZyklus.tick();
    }
    bool rowsFree() const {
        return page->Sollwert(1)->isEnabled() && page->Schalter(5)->Bedienbar() && page->SollwertZahl(7)->isEnabled();
    }
    QString keyPicture(int k) const { return page->Fußzeile->TastenBild(k); }
};

TEST_F(LevelWatch, ALogoutGreysThePageAtOnceAndALoginFreesItAgain) {
    Tessaro& page = showNoting();
    EXPECT_TRUE(rowsFree());
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_EQ(keyPicture(3), QStringLiteral("Standard\\Level5_1280.gif"));
    EXPECT_EQ(keyPicture(6), QStringLiteral("Tessaro\\Tessaro_Bearb_1280.gif"));

    levelTo(1);
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kGrey);
    EXPECT_FALSE(page.Schalter(5)->Bedienbar());
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));  // machine 1 allows key 6 only by level
    EXPECT_EQ(keyPicture(3), QStringLiteral("Standard\\Level1_1280.gif"));
    EXPECT_EQ(keyPicture(6), QStringLiteral("Standard\\empty_1280.gif"));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));  // the machine's own keys stay

    // Rows of the level come back: at 2 the switch, at 5 everything, without a touch.
    levelTo(2);
    EXPECT_TRUE(page.Schalter(5)->Bedienbar());
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());
    levelTo(5);
    EXPECT_TRUE(rowsFree());
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kBlack);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(6));
    EXPECT_EQ(keyPicture(3), QStringLiteral("Standard\\Level5_1280.gif"));
    EXPECT_EQ(keyPicture(4), QStringLiteral("Standard\\F_engine_1280.gif"));

    // And the freed page takes touches: the brand list opens, key 4 switches limits editing.
    touch(page.Sollwert(2));
    EXPECT_TRUE(page.Selection->isVisible());
    listButton(page.Selection->Esc);
    key(4);
    EXPECT_TRUE(page.state().EngineModus);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(LevelWatch, ALevelDropEndsLimitsEditingAndFreesKeySixAgainAtTheLogin) {
    Tessaro& page = showNoting();
    key(4);
    ASSERT_TRUE(page.state().EngineModus);
    levelTo(4);
    EXPECT_FALSE(page.state().EngineModus);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kLightGrey);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(4));
    levelTo(5);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(6));
}

// Each input of a row, open when the level drops: below its row's level it ends as its ESC
// ends it, nothing written or stored; at or above it the input stays open.
struct OpenInput {
    const char* name;
    int row;             // the row touched (0: key 6 then row 1, the brand input line)
    bool limits;         // limits editing (key 4) first
    int16_t level;       // the level it drops to
    bool closes;
};

class LevelDrop : public LevelWatch, public ::testing::WithParamInterface<OpenInput> {};

TEST_P(LevelDrop, AnInputOfARowAboveTheLevelEndsAsItsEscWould) {
    const OpenInput c = GetParam();
    Tessaro& page = showNoting();
    const QString ini = programIni();
    const QStringList stored = storedShortNames();
    if (c.limits) key(4);
    if (c.row == 0) {
        key(6);
        touch(page.Sollwert(1));
        ASSERT_TRUE(page.state().ZeileneingabeAktiv);
        onScreen('x');
    } else if (c.row == 7) {
        touch(page.SollwertZahl(7));
        if (!c.limits) mask("60");
    } else {
        touch(page.Sollwert(c.row));
        if (!c.limits) pick(2);
    }
    const auto open = [&] {
        return page.Eingabemaske->Offen() || page.IniEingabe->Offen() || page.Selection->Start() ||
               page.state().ZeileneingabeAktiv;
    };
    ASSERT_TRUE(open());

    levelTo(c.level);
    EXPECT_EQ(open(), !c.closes);
    if (!c.closes) return;
    EXPECT_FALSE(page.Eingabemaske->isVisible());
    EXPECT_FALSE(page.IniEingabe->isVisible());
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_FALSE(page.EingabeZeile->isVisible());
    EXPECT_FALSE(page.Tastatur->isVisible());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_FALSE(page.state().OkEscAktiv);
    // The machine's values, black or grey: nothing pending.
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    EXPECT_EQ(page.SollwertZahl(7)->Value().toInteger(), 30);
    EXPECT_TRUE(links->requests.empty());
    EXPECT_EQ(programIni(), ini);
    EXPECT_EQ(storedShortNames(), stored);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));  // the footer is released
    EXPECT_TRUE(boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, LevelDrop,
                         ::testing::Values(OpenInput{"TimerMaskBelowItsLevel", 7, false, 3, true},
                                           OpenInput{"TimerMaskAtItsLevel", 7, false, 4, false},
                                           OpenInput{"BrandListBelowItsLevel", 1, false, 2, true},
                                           OpenInput{"BrandListAtItsLevel", 1, false, 3, false},
                                           OpenInput{"BrandInputLineBelowItsLevel", 0, false, 2, true},
                                           OpenInput{"LimitsEditorBelowTheHighestLevel", 7, true, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelWatch, APendingChangeOfARowAboveTheLevelIsDroppedAsKeyElevenDropsIt) {
    Tessaro& page = showNoting();
    touch(page.Schalter(5));
    ASSERT_TRUE(armed());
    ASSERT_TRUE(page.Schalter(5)->Zustand());
    levelTo(3);  // the switch needs 2: the change stays
    EXPECT_TRUE(armed());
    levelTo(1);
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_FALSE(page.Schalter(5)->Zustand());  // the machine's state again
    EXPECT_FALSE(page.Schalter(5)->Pending());
    EXPECT_EQ(page.Fußzeile->TastenBild(11), QStringLiteral("Standard\\F_Exit_1280.gif"));
    EXPECT_FALSE(server().variable(ProcessVariable::bdeManuellerStillstand()).toBoolean());
}

TEST_F(LevelWatch, ALevelThatIsNoWholeNumberCountsAsZeroAtTheTickToo) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    server().setVariable(ProcessVariable::passwort(), Variant(QStringLiteral("five")));
    page.TimerZyklus.tick();  // counts as 0: the mask closes
    EXPECT_FALSE(page.Eingabemaske->Offen());
    levelTo(5);
    EXPECT_TRUE(rowsFree());
}

}  // namespace
