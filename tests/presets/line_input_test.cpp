// Brand text editing: footer key 6 opens the brand list for maintenance; a touch on a brand
// row opens the input line with the on-screen keyboard, fed also by the physical keyboard
// through the focus key; the line's end puts the text into the row and hands the four rows
// to the list. Focus keeping while the line is open.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

class LineInput : public InputFixture {
protected:
    // Brand maintenance open, and the input line on row r.
    Tessaro& openLine(int r) {
        Tessaro& shown = showNoting();
        key(6);
        EXPECT_TRUE(shown.state().MarkeBearbeiten);
        EXPECT_TRUE(shown.Selection->Start());
        touch(shown.Sollwert(r));
        return shown;
    }
};

TEST_F(LineInput, OnScreenKeyboardTypesUmlautsAmpersandAndEuroIntoTheRow) {
    Tessaro& page = openLine(1);
    ASSERT_TRUE(page.state().ZeileneingabeAktiv);
    EXPECT_EQ(page.state().AktivesFeld, 1);
    EXPECT_EQ(page.Sollwert(1)->BackColor(), kBrightGreen);
    EXPECT_EQ(page.EingabeZeile->Vorgabe(), QStringLiteral("BA"));
    EXPECT_EQ(page.EingabeZeile->MaxLaenge(), 15);
    EXPECT_TRUE(page.EingabeZeile->isVisible());
    EXPECT_TRUE(page.Tastatur->isVisible());
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_TRUE(page.Selection->Start());  // only hidden
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);

    onScreen(228);  // ä
    touch(page.Tastatur->keyShift());
    onScreen(254);  // &, Shift+6
    touch(page.Tastatur->keyAltGr());
    onScreen(128);  // €
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
    onScreen(1013);
    EXPECT_EQ(page.Sollwert(1)->Text(), QString::fromUtf8("BAä&€"));
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kGreen);
    EXPECT_EQ(page.Sollwert(1)->BackColor(), kLightGrey);
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), kBlack);  // only the typed row
    EXPECT_FALSE(page.state().ZeileneingabeAktiv);
    EXPECT_FALSE(page.EingabeZeile->isVisible());
    EXPECT_FALSE(page.Tastatur->isVisible());
    EXPECT_TRUE(page.Selection->isVisible());
    const BrandRecord proposal = page.Selection->state().NeuerSatz;
    EXPECT_EQ(proposal, (BrandRecord{"Long brand A", QString::fromUtf8("BAä&€"), "Company A", "C-100"}));
    EXPECT_FALSE(page.state().WerteGeändert);  // typed texts feed the list, not the machine
    EXPECT_FALSE(page.state().ZeileGeändert(1));
}

TEST_F(LineInput, PhysicalKeyboardEditsTheLineInTheCodePage) {
    Tessaro& page = openLine(2);
    EXPECT_EQ(page.EingabeZeile->MaxLaenge(), 30);
    physicalKey(Qt::Key_Home);
    physicalKey(Qt::Key_Delete);        // "ong brand A"
    physical(QString::fromUtf8("Ü"));   // "Üong brand A"
    physicalKey(Qt::Key_End);
    physical(QString::fromUtf8("&€ł"));  // "ł" is not in the code page: nothing
    physicalKey(Qt::Key_Backspace);     // the euro sign goes again
    physical(QStringLiteral("a"));
    EXPECT_EQ(page.EingabeZeile->text(), QString::fromUtf8("Üong brand A&a"));
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
    physicalKey(Qt::Key_Return);
    EXPECT_EQ(page.Sollwert(2)->Text(), QString::fromUtf8("Üong brand A&a"));
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), kGreen);
}

// A character typed on the physical keyboard reaches the line as its code in the panel's code
// page; the ampersand goes through a code of its own. "þ" and "ÿ" (254 and 255 there: 254
// would read as the ampersand), control characters and characters outside the code page give
// nothing. The focus key keeps the focus throughout.
struct TypedCase {
    const char* name;
    const char* typed;
    const char* added;  // to the row's text "Long brand A"
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedCharacters : public LineInput, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCharacters, ReachTheLineInItsCoding) {
    const TypedCase& c = GetParam();
    Tessaro& page = openLine(2);
    physical(QString::fromUtf8(c.typed));
    EXPECT_EQ(page.EingabeZeile->text(), QStringLiteral("Long brand A") + QString::fromUtf8(c.added));
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
}

INSTANTIATE_TEST_SUITE_P(
    Physical, TypedCharacters,
    ::testing::Values(TypedCase{"lowerCaseLetter", "a", "a"}, TypedCase{"ampersand", "&", "&"},
                      TypedCase{"umlautsAndSharpS", "\u00e4\u00d6\u00fc\u00df", "\u00e4\u00d6\u00fc\u00df"},
                      TypedCase{"euroAndTheOtherHighCodes", "\u20ac\u0160\u0153\u2122", "\u20ac\u0160\u0153\u2122"},
                      TypedCase{"highestCharacter", "\u00fd", "\u00fd"},
                      TypedCase{"thornIsNoAmpersand", "\u00fe", ""}, TypedCase{"yDiaeresis", "\u00ff", ""},
                      TypedCase{"controlCharacters", "\x01\t\x1f", ""},
                      TypedCase{"outsideTheCodePage", "\u0142\u0416", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineInput, EscapeEndsTheLineWithTheRowsText) {
    Tessaro& page = openLine(3);
    EXPECT_EQ(page.EingabeZeile->MaxLaenge(), 15);
    physical(QStringLiteral("xyz"));
    physicalKey(Qt::Key_Escape);
    EXPECT_FALSE(page.state().ZeileneingabeAktiv);
    EXPECT_EQ(page.Sollwert(3)->Text(), QStringLiteral("Company A"));
    touch(page.Sollwert(4));
    EXPECT_EQ(page.EingabeZeile->MaxLaenge(), 30);
}

TEST_F(LineInput, KeysReachTheLineOnlyWhileItIsOpen) {
    Tessaro& page = openLine(1);
    physical(QStringLiteral("X"));
    physicalKey(Qt::Key_Return);
    ASSERT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BAX"));
    // The line is closed: an Enter typed now must not end it once more into a brand row.
    physical(QStringLiteral("Y"));
    physicalKey(Qt::Key_Return);
    touch(page.Cursor(0));
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BAX"));
    EXPECT_EQ(page.EingabeZeile->text(), QStringLiteral("BAX"));
}

TEST_F(LineInput, WhileTheLineIsOpenTheFocusComesBackAndOtherRowsWait) {
    Tessaro& page = openLine(1);
    touch(page.Sollwert(2));  // the line is open: another brand row does nothing
    EXPECT_EQ(page.state().AktivesFeld, 1);
    EXPECT_EQ(page.Sollwert(2)->BackColor(), kLightGrey);
    page.Eingabemaske->setFocus();  // the focus strays
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
    touch(page.EingabeZeile);
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(5, page.height() / 2));  // the page itself
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
    touch(page.Cursor(0));
    touch(page.Cursor(0));
    physical(QStringLiteral("-"));
    touch(page.Cursor(1));
    physical(QStringLiteral("+"));
    EXPECT_EQ(page.EingabeZeile->text(), QStringLiteral("-B+A"));
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(LineInput, InChooseModeABrandRowTouchDoesNothing) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(1));
    ASSERT_TRUE(page.Selection->Start());
    touch(page.Sollwert(2));
    EXPECT_FALSE(page.state().ZeileneingabeAktiv);
    EXPECT_FALSE(page.EingabeZeile->isVisible());
}

}  // namespace

namespace {

// The named keys of the on-screen keyboard speak the panel's language: English where the
// table has no text, the table's text otherwise, and a change of language follows at once.
TEST_F(LineInput, TheKeyboardsNamedKeysSpeakThePanelsLanguage) {
    files.languageTable += QStringLiteral("Standard.16023\tDel\tEntf\nStandard.16024\tHome\tPos1\n");
    Tessaro& page = openLine(1);
    EXPECT_EQ(page.Tastatur->keyForCode(2013)->caption(), QStringLiteral("Del"));
    EXPECT_EQ(page.Tastatur->keyForCode(2011)->caption(), QStringLiteral("Home"));
    EXPECT_EQ(page.Tastatur->keyForCode(2014)->caption(), QStringLiteral("End"));  // no text: English
    language::setCurrent(QStringLiteral("de"));
    settle();
    EXPECT_EQ(page.Tastatur->keyForCode(2013)->caption(), QStringLiteral("Entf"));
    EXPECT_EQ(page.Tastatur->keyForCode(2011)->caption(), QStringLiteral("Pos1"));
    EXPECT_EQ(page.Tastatur->keyForCode(2014)->caption(), QStringLiteral("End"));
}

}  // namespace

namespace {

// Nothing covers what is edited: the input line and the keyboard leave the edited brand row
// and its label in sight, for each brand row, at each width, left to right and right to left.
struct Placement {
    int16_t width;
    bool rtl;
};

class LinePlacement : public LineInput, public ::testing::WithParamInterface<Placement> {};

TEST_P(LinePlacement, TheEditedRowAndItsLabelStayInSightOfLineKeyboardAndMask) {
    seed.width = GetParam().width;
    seed.rtl = GetParam().rtl;
    Tessaro& page = showNoting();
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        key(6);
        touch(page.Sollwert(r));
        ASSERT_TRUE(page.EingabeZeile->isVisible());
        for (QWidget* cover : {static_cast<QWidget*>(page.EingabeZeile), static_cast<QWidget*>(page.Tastatur)}) {
            EXPECT_FALSE(cover->geometry().intersects(page.Sollwert(r)->geometry()));
            EXPECT_FALSE(cover->geometry().intersects(page.Beschriftung(r)->geometry()));
            EXPECT_TRUE(page.rect().contains(cover->geometry()));
        }
        onScreen(1027);
        listButton(page.Selection->Esc);
    }
    // The timer's mask beside its field and label.
    touch(page.SollwertZahl(7));
    ASSERT_TRUE(page.Eingabemaske->isVisible());
    EXPECT_FALSE(page.Eingabemaske->geometry().intersects(page.SollwertZahl(7)->geometry()));
    EXPECT_FALSE(page.Eingabemaske->geometry().intersects(page.Beschriftung(7)->geometry()));
}

INSTANTIATE_TEST_SUITE_P(Widths, LinePlacement,
                         ::testing::Values(Placement{800, false}, Placement{1024, false}, Placement{1280, false},
                                           Placement{800, true}, Placement{1280, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + (info.param.rtl ? "RightToLeft" : "");
                         });

}  // namespace
