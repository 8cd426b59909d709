// Creation of the presets page: machine context, the page's size and the placement of its
// children at the three panel widths, right-to-left placement, Resize, Terminate.
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/hint_line.h"
#include "widgets/common/scaling.h"
#include "selection/selection.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "outside/processdata/data_link.h"
#include "tests/presets/page_fixture.h"

#include <cmath>

using namespace presets_test;

namespace {

// Builds the page from seeded server values and installation files and checks what creation alone
// leaves behind: geometry, machine context, reports and timer state. A test fills seed and files
// first and then calls createPage(), because the page takes its context while it is being built.
// Geometry is in units of 15 per pixel, so a 1280-pixel page is 19200 wide. Two parameterised
// suites repeat the same checks for several panel widths and machine counts. The tests for Resize
// and Terminate work on a shown page, which show() provides.
class Creation : public PageFixture {};

// A design length scaled onto whole pixels as the layout does it: Int(length × f / 15) × 15;
// at the design width no dimension changes.
float scaled(float length, float factor) {
    return factor == 1.0f ? length : std::floor(length * factor / 15.0f) * 15.0f;
}

// Width is in pixels, the other sizes are in units of 15 per pixel: 800 pixels give a page width
// of 800 × 15 = 12000.
struct WidthCase {
    int16_t width;
    float pageWidth, pageHeight;
    float keyboardWidth, keyboardHeight;
};

class CreationAtWidth : public PageFixture, public ::testing::WithParamInterface<WidthCase> {};

// The two axes have factors of their own. At 800 pixels fx is 800/1280 = 0.625, while the page
// height of 9000 units is 600 pixels and gives fy = 600/1024 = 0.586, so a value scaled with the
// wrong factor is noticed.
TEST_P(CreationAtWidth, PageAndChildrenAreScaledForThePanel) {
    const WidthCase c = GetParam();
    seed.width = c.width;
    files.programIni = QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\n");
    Tessaro& page = createPage();
    const float fx = static_cast<float>(c.width) / 1280.0f;
    const float fy = static_cast<float>(panelHeight(c.width)) / 1024.0f;

    EXPECT_FLOAT_EQ(page.Width(), c.pageWidth);
    EXPECT_FLOAT_EQ(page.Height(), c.pageHeight);
    EXPECT_EQ(page.width(), c.width);
    EXPECT_EQ(page.height(), panelHeight(c.width));

    // The footer and the header span the page; the footer sits on its bottom.
    EXPECT_FLOAT_EQ(page.Fußzeile->Width(), fx * 19200);
    // 13740 + 1620 = 15360, the design height, so the footer ends exactly at the page's bottom.
    // Its size is scaled without cutting to whole pixels, unlike the rows below.
    EXPECT_FLOAT_EQ(page.Fußzeile->Height(), fy * 1620);
    EXPECT_FLOAT_EQ(page.Fußzeile->Top(), fy * 13740);
    EXPECT_FLOAT_EQ(page.Header->Height(), fy * 1560);

    // A row scaled onto whole pixels (at 1280 nothing changes).
    EXPECT_FLOAT_EQ(page.Sollwert(2)->Left(), scaled(165, fx));
    EXPECT_FLOAT_EQ(page.Sollwert(2)->Top(), scaled(4350, fy));
    // At 800: 9300 × 0.625 = 5812.5, which is 387.5 pixels; cut to 387 this gives 5805.
    EXPECT_FLOAT_EQ(page.Sollwert(2)->Width(), scaled(9300, fx));
    EXPECT_FLOAT_EQ(page.Sollwert(2)->Height(), scaled(480, fy));
    EXPECT_FLOAT_EQ(page.SollwertZahl(7)->Left(), scaled(8100, fx));

    // With the timer rows in use, row 5 moves onto whole pixels of its corrected position.
    EXPECT_FLOAT_EQ(page.Beschriftung(5)->Top(), scaled(8895, fy));
    // Both controls of row 5 move down by 660 design units when the timer rows are in use: the
    // switch from 7800 to 8460, the label from 8235 to 8895.
    EXPECT_FLOAT_EQ(page.Schalter(5)->Top(), scaled(8460, fy));

    // The keyboard is sized by resolution and centred.
    EXPECT_FLOAT_EQ(page.Tastatur->Width(), c.keyboardWidth);
    EXPECT_FLOAT_EQ(page.Tastatur->Height(), c.keyboardHeight);
    EXPECT_FLOAT_EQ(page.Tastatur->Left(), (c.pageWidth - c.keyboardWidth) / 2);
    EXPECT_FLOAT_EQ(page.Tastatur->Top(), fy * 7500);

    // 36 × fy, rounded: 21 at 800, 27 at 1024, 36 at 1280.
    EXPECT_EQ(page.EingabeZeile->Schriftgroesse(), static_cast<int>(std::lround(36 * fy)));
    EXPECT_TRUE(reports().empty()) << procedures().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(boxes().empty()) << boxes().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Widths, CreationAtWidth,
                         ::testing::Values(WidthCase{800, 12000, 9000, 11200, 3570},
                                           WidthCase{1024, 15360, 11520, 11200, 3570},
                                           WidthCase{1280, 19200, 15360, 13890, 5895}),
                         [](const auto& info) { return std::to_string(info.param.width); });

// The page's children at their design geometry (Left, Top, Width, Height in twips for the
// 1280-pixel panel, as the page's layout table gives them), each placed at creation by the
// layout's scaling onto whole pixels: at every panel width, its design values scaled.
TEST_P(CreationAtWidth, EveryChildSitsAtItsDesignGeometryScaledForThePanel) {
    const WidthCase c = GetParam();
    seed.width = c.width;
    Tessaro& page = createPage();
    const float fx = static_cast<float>(c.width) / 1280.0f;
    const float fy = static_cast<float>(panelHeight(c.width)) / 1024.0f;
    struct Design { const char* name; ChildControl* control; float left, top, width, height; };
    const Design design[] = {
        {"Überschrift", page.Überschrift, 0, 1560, 19200, 675},
        {"Beschriftung(1)", page.Beschriftung(1), 165, 2580, 9300, 480},
        {"Beschriftung(2)", page.Beschriftung(2), 165, 3840, 9300, 480},
        {"Beschriftung(3)", page.Beschriftung(3), 165, 5100, 9300, 480},
        {"Beschriftung(4)", page.Beschriftung(4), 165, 6360, 9300, 480},
        {"Sollwert(1)", page.Sollwert(1), 165, 3090, 3180, 480},
        {"Sollwert(2)", page.Sollwert(2), 165, 4350, 9300, 480},
        {"Sollwert(3)", page.Sollwert(3), 165, 5610, 3180, 480},
        {"Sollwert(4)", page.Sollwert(4), 165, 6870, 9300, 480},
        {"Feld(1)", page.Feld(1), 165, 7500, 18875, 135},
        {"Beschriftung(5)", page.Beschriftung(5), 165, 8235, 7800, 480},  // without the timer rows
        {"Schalter(5)", page.Schalter(5), 8100, 7800, 1245, 1350},
        {"Beschriftung(6)", page.Beschriftung(6), 165, 7800, 9180, 480},
        {"Beschriftung(7)", page.Beschriftung(7), 150, 9990, 7800, 480},
        {"SollwertZahl(7)", page.SollwertZahl(7), 8100, 9990, 1245, 480},
        {"Eingabemaske", page.Eingabemaske, 9600, 4080, 4125, 9315},
        {"IniEingabe", page.IniEingabe, 9600, 2235, 7530, 4920},
        {"EingabeZeile", page.EingabeZeile, 300, 6150, 18600, 1050},
        {"Cursor(0)", page.Cursor(0), 840, 1800, 135, 255},
        {"Cursor(1)", page.Cursor(1), 1200, 1920, 375, 255},
        {"PseudoTaste", page.PseudoTaste, 240, 1800, 255, 135},
    };
    for (const Design& d : design) {
        SCOPED_TRACE(d.name);
        EXPECT_FLOAT_EQ(d.control->Left(), scaled(d.left, fx));
        EXPECT_FLOAT_EQ(d.control->Top(), scaled(d.top, fy));
        EXPECT_FLOAT_EQ(d.control->Width(), scaled(d.width, fx));
        EXPECT_FLOAT_EQ(d.control->Height(), scaled(d.height, fy));
    }
    // Header and footer span the page exactly, without the snap to pixels.
    EXPECT_FLOAT_EQ(page.Header->Width(), fx * 19200);
    EXPECT_FLOAT_EQ(page.Header->Height(), fy * 1560);
    EXPECT_FLOAT_EQ(page.Fußzeile->Top(), fy * 13740);
}

TEST_F(Creation, AtTheDesignWidthTheTimerRowsStayHiddenAndTheFocusKeysBehindTheHeading) {
    Tessaro& page = createPage();
    // Without the timer rows, row 5 keeps its design place; rows 6 and 7 stay hidden.
    EXPECT_FALSE(page.state().ManualDowntimeTimerActiv);
    EXPECT_TRUE(page.Beschriftung(6)->isHidden());
    EXPECT_TRUE(page.SollwertZahl(7)->isHidden());
    EXPECT_EQ(page.SollwertZahl(7)->VarName(), QStringLiteral("Ch-1.intern_v<.i1_01>"));
    EXPECT_EQ(page.Beschriftung(7)->TextKey(), QStringLiteral("@Tessaro.17"));
    EXPECT_TRUE(page.IniEingabe->isHidden());
    EXPECT_FALSE(page.Eingabemaske->Offen());
    // The small focus keys sit behind the heading, which hides them.
    for (QWidget* key : {static_cast<QWidget*>(page.Cursor(0)), static_cast<QWidget*>(page.Cursor(1)),
                         static_cast<QWidget*>(page.PseudoTaste)})
        EXPECT_EQ(page.childAt(key->geometry().center()), page.Überschrift);
}

TEST_F(Creation, OverlaysComeOnFirstUsePlacedForThePagesWidthAndStackedAsDesigned) {
    seed.width = 800;
    Tessaro& page = createPage();
    // The first frame shows none of them: the page's start builds none.
    for (QObject* child : page.children()) {
        EXPECT_EQ(dynamic_cast<Tastatur*>(child), nullptr);
        EXPECT_EQ(dynamic_cast<EingabeZeile*>(child), nullptr);
        EXPECT_EQ(dynamic_cast<Eingabemaske*>(child), nullptr);
        EXPECT_EQ(dynamic_cast<IniEingabe*>(child), nullptr);
    }

    // Another width settled since (another page created) does not move them: they are placed
    // for the width of their own page, and the module's values are left as they were.
    const LayoutValues at800 = layoutValues();
    layoutValues().Aufloesung = 1280;
    layoutValues().FaktorX = layoutValues().FaktorY = 1.0f;
    EXPECT_FLOAT_EQ(page.Tastatur->Width(), 11200);
    EXPECT_FLOAT_EQ(page.Tastatur->Top(), at800.FaktorY * 7500);
    EXPECT_EQ(page.EingabeZeile->Schriftgroesse(), static_cast<int>(std::lround(36 * at800.FaktorY)));
    EXPECT_FLOAT_EQ(page.Eingabemaske->Width(), scaled(4125, at800.FaktorX));
    EXPECT_FLOAT_EQ(page.IniEingabe->Top(), scaled(2235, at800.FaktorY));
    EXPECT_EQ(layoutValues().Aufloesung, 1280);

    // Created in the reverse order, they stack as the page's creation stacked them: the mask,
    // the INI input, the brand list, the input line, the keyboard, the hint line on top.
    const QObjectList order = page.children();
    const std::vector<QWidget*> designed = {page.Eingabemaske, page.IniEingabe, page.Selection, page.EingabeZeile,
                                            page.Tastatur, page.Hint};
    for (std::size_t i = 1; i < designed.size(); ++i)
        EXPECT_LT(order.indexOf(designed[i - 1]), order.indexOf(designed[i])) << i;
    EXPECT_TRUE(page.Tastatur->isHidden());
    EXPECT_TRUE(page.Eingabemaske->isHidden());
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_TRUE(reports().empty()) << procedures().join(QLatin1Char(',')).toStdString();
}

TEST_F(Creation, AnUnknownPanelWidthLeavesTheKeyboardAtItsDesignSizeCentred) {
    seed.width = 900;
    Tessaro& page = createPage();
    EXPECT_FLOAT_EQ(page.Width(), 900.0f / 1280.0f * 19200);
    EXPECT_FLOAT_EQ(page.Tastatur->Width(), 13890);
    EXPECT_FLOAT_EQ(page.Tastatur->Height(), 5895);
    // The page is 13500 wide, narrower than the keyboard, so Left becomes (13500 − 13890) / 2 =
    // −195: the keyboard sticks out equally on both sides rather than being moved to 0.
    EXPECT_FLOAT_EQ(page.Tastatur->Left(), (page.Width() - 13890) / 2);
}

// Fields 1 and 3 are the short ones. Equal right ends mean that a short field starts further right
// by the difference of the widths, with the design widths of rows 1 and 2 that is 9300 − 3180 =
// 6120 units. The second panel width shows that the ends still meet after scaling.
TEST_F(Creation, RightToLeftAlignsTheShortFieldsWithTheEndOfTheLongOnes) {
    seed.rtl = true;
    for (int16_t width : {int16_t{1280}, int16_t{800}}) {
        SCOPED_TRACE(width);
        // A second page in the same test needs a fresh start: the old host goes before the common
        // state is reset, and the installation root is set again after the reset, before the next
        // page is created.
        host.reset();
        resetCommonState();
        setInstallationRoot(dir.path());
        seed.width = width;
        Tessaro& page = createPage();
        ASSERT_TRUE(layoutValues().Arabisch);
        EXPECT_FLOAT_EQ(page.Sollwert(1)->Left() + page.Sollwert(1)->Width(),
                        page.Sollwert(2)->Left() + page.Sollwert(2)->Width());
        // Equal ends would also hold for two fields of the same extent; this shows that the short
        // one has really moved.
        EXPECT_GT(page.Sollwert(1)->Left(), page.Sollwert(2)->Left());
        EXPECT_FLOAT_EQ(page.Sollwert(3)->Left(), page.Sollwert(1)->Left());
        EXPECT_FLOAT_EQ(page.Sollwert(3)->Width(), page.Sollwert(1)->Width());
        // Language-keyed labels mirror their alignment.
        EXPECT_EQ(page.Beschriftung(1)->alignment(), 3);
    }
}

// The host may move the page but not size it: 2000 × 1500 is answered with 1024 × 768 pixels,
// which is 15360 × 11520 units.
TEST_F(Creation, ResizeByTheHostRestoresTheScaledDesignSize) {
    seed.width = 1024;
    Tessaro& page = show();
    page.move(30, 40);
    page.resize(2000, 1500);
    EXPECT_FLOAT_EQ(page.Width(), 15360);
    EXPECT_FLOAT_EQ(page.Height(), 11520);
    EXPECT_EQ(page.size(), QSize(1024, 768));
    EXPECT_EQ(page.pos(), QPoint(30, 40));  // the host may place it
}

// Machine, count and level get different numbers, so a value stored in the wrong place shows up.
TEST_F(Creation, ReadsTheMachineContextAndPublishesTheLibraryName) {
    seed.machine = 2;
    seed.machines = 3;
    seed.level = 4;
    seed.uhrzeit = true;
    Tessaro& page = createPage();
    const TessaroState& s = page.state();
    EXPECT_EQ(s.OCXName, QStringLiteral("Tessaro"));
    EXPECT_EQ(server().variable(ProcessVariable::ocxName()).toString(), QStringLiteral("Tessaro"));
    EXPECT_EQ(s.AktuelleMaschine, 2);
    EXPECT_EQ(s.MaschinenAnzahl, 3);
    EXPECT_EQ(s.MaschinenBez(3), QStringLiteral("M3"));
    EXPECT_EQ(s.PasswortStufe, 4);
    EXPECT_TRUE(s.Uhrzeiteingabe);
    EXPECT_TRUE(s.EingabeErlaubt);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(s.TastenFarbe(i), 0xC0C0C0);
    // Creation sets the interval but leaves the timer off; after show() it runs, as the Terminate
    // test asserts.
    EXPECT_FALSE(page.TimerZyklus.Enabled());
    EXPECT_EQ(page.TimerZyklus.Interval(), 500);
    EXPECT_FALSE(s.StaticVantic);
}

struct CountCase {
    const char* name;
    int16_t machines;
    int designations;              // designations read (M1 …)
    std::vector<double> reported;  // error numbers reported at creation, in order
};

class MachineCount : public PageFixture, public ::testing::WithParamInterface<CountCase> {};

// With 7 machines M1 to M5 are read, and machines 6 and 7 add one report each, hence {9, 9}.
// Designations beyond the count must stay empty.
TEST_P(MachineCount, DesignationsOfMachinesOneToFiveAreReadAndTheRestReported) {
    const CountCase c = GetParam();
    seed.machines = c.machines;
    Tessaro& page = createPage();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(page.state().MaschinenBez(n), n <= c.designations ? QStringLiteral("M%1").arg(n) : QString()) << n;
    std::vector<double> numbers;
    for (const RecordedReport& r : reports()) {
        EXPECT_EQ(r.procedure, QStringLiteral("UserControl_Initialize"));
        numbers.push_back(r.number);
    }
    EXPECT_EQ(numbers, c.reported);
}

// Above 5: one subscript error (9) per machine; outside the Byte range of the loop: one
// overflow (6) and no designation.
INSTANTIATE_TEST_SUITE_P(Counts, MachineCount,
                         ::testing::Values(CountCase{"None", 0, 0, {}}, CountCase{"Five", 5, 5, {}},
                                           CountCase{"Seven", 7, 5, {9, 9}},
                                           CountCase{"Negative", -1, 0, {6}},
                                           CountCase{"AboveAByte", 300, 0, {6}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Creation, InputNotAllowedByTheFileServiceIsRemembered) {
    // Set before creation, as the page takes the answer then and keeps it in its state.
    setInputAllowed(false);
    EXPECT_FALSE(createPage().state().EingabeErlaubt);
}

TEST_F(Creation, TerminateStopsTheTimerReleasesTheLinkAndClosesTheErrorDisplay) {
    Tessaro& page = show();
    // Without a running timer and a connected link the checks after Terminate would prove nothing.
    ASSERT_TRUE(page.TimerZyklus.Enabled());
    ASSERT_EQ(server().connectedLinks(), 1);
    // One report, so that the error display exists and is told to close.
    server().failRead(ProcessVariable::passwort());
    // Showing the page reads the level again; the failing read is what produces the report.
    showAgain();
    ASSERT_FALSE(reports().empty());
    page.UserControl_Terminate();
    EXPECT_FALSE(page.TimerZyklus.Enabled());
    EXPECT_FALSE(page.state().StaticVantic);
    EXPECT_EQ(server().connectedLinks(), 0);
    EXPECT_EQ(recorders->log->closeCalls, 1);
    page.UserControl_Terminate();  // the destructor's call does nothing more
    EXPECT_EQ(recorders->log->closeCalls, 1);
}

}  // namespace
