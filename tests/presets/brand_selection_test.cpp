// The brand selection on the presets page, end to end with clicks only: the typical request
// from a touch on a brand row to the machine reporting the new brand back, a report from the
// machine between the pick and Ok, key 11 after a pick, and brand maintenance to the file.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

// Each test opens the page over a list of 25 brands, works it with touches and keys, and checks
// the rows' text and colour, the change flags, the footer and what left for the machine or the
// file. A choice passes through stages: a pick is shown in black, Ok turns it green and flags it,
// key 10 sends it, and the machine's next report shows it in black again. Maintenance, opened with
// key 6, works on the same list and rows but ends in the brand file instead of a request.
class BrandSelection : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The named brand is number 1 and the 24 numbered ones follow, so brand k of the list is
        // N(k-1): brand 2 is N1 and brand 13 is N12.
        writeBrands({{"BA", "Long brand A", "Company A", "C-100"}}, 24);  // 25 brands
    }
    // Scrolls the list by n rows towards its end (the arrow that pages down).
    void pageDown(int n) {
        // Each touch moves the list by one row, so ten touches give an offset of 10. This uses the
        // fixture's own page, so showNoting() must have run before.
        for (int i = 0; i < n; ++i) listButton(page->Selection->Up);
    }
    // In the order of the page's rows: short name, long name, company, code. The values equal
    // brand 1 of the list, which is why the selection opens with Gewaehlt at 1.
    const QStringList kMachineBrand{"BA", "Long brand A", "Company A", "C-100"};
};

TEST_F(BrandSelection, TheTypicalRequestFromATouchToTheMachinesReport) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(1));
    ASSERT_TRUE(page.Selection->isVisible());
    EXPECT_TRUE(page.Selection->Start());
    EXPECT_FALSE(page.Selection->state().Bearbeiten);
    EXPECT_EQ(page.Selection->state().Gewaehlt, 1);  // the page's brand is chosen
    EXPECT_EQ(page.state().AktivesFeld, 1);
    // While the list is open, the number field and the footer keys 1 to 11 are locked, so the
    // brand has to be settled with Ok or Esc first.
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    for (int k = 1; k <= 11; ++k) EXPECT_FALSE(page.Fußzeile->TastenFreigabe(k)) << k;

    pageDown(10);
    EXPECT_EQ(page.Selection->state().Versatz, 10);
    pick(3);  // brand 13 of the list: numbered 12
    EXPECT_EQ(brandRows(), QStringList({"N12", "Numbered 12", "Firm 12", "K12"}));
    // A pick is only a preview and stays black; the green comes with Ok.
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    listButton(page.Selection->Ok);

    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_FALSE(page.Selection->Start());
    EXPECT_EQ(brandRows(), QStringList({"N12", "Numbered 12", "Firm 12", "K12"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    EXPECT_TRUE(page.state().ZeileGeändert(1));
    EXPECT_TRUE(page.state().WerteGeändert);
    EXPECT_TRUE(armed());
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(1));

    key(10);
    // One brand takes two requests. The company goes to b4 with 2 in b1, then long name, short
    // name and code go to b13 to b15 with 1 in b1. The second request's order differs from the
    // rows, which show the short name first.
    ASSERT_EQ(links->requests.size(), 2u);
    EXPECT_EQ(links->requests[0].items, QStringLiteral("_pp!b4,b1"));
    EXPECT_EQ(links->requests[0].values, Variant(VariantArray::ofValues({QStringLiteral("Firm 12"), int16_t{2}})));
    EXPECT_EQ(links->requests[1].items, QStringLiteral("_pp!b13-b15,b1"));
    EXPECT_EQ(links->requests[1].values,
              Variant(VariantArray::ofValues({QStringLiteral("Numbered 12"), QStringLiteral("N12"),
                                              QStringLiteral("K12"), int16_t{1}})));
    EXPECT_EQ(cell("b14"), Variant(QStringLiteral("N12")));  // the machine took it over
    // The flag has dropped once the values are sent; colour and footer are checked only after
    // settle(), when the machine's report has reached the page.
    EXPECT_FALSE(page.state().ZeileGeändert(1));
    settle();  // OnNewData
    EXPECT_EQ(brandRows(), QStringList({"N12", "Numbered 12", "Firm 12", "K12"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_TRUE(page.SollwertZahl(7)->isEnabled());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

// The report changes two of the brand's cells while the list is open. Neither the rows nor the
// values that key 10 sends later may come from it.
TEST_F(BrandSelection, AMachineReportBetweenThePickAndOkLeavesThePick) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(2));
    pick(4);
    server().setCell(DataLinkItems::sheet(), QStringLiteral("b14"), Variant(QStringLiteral("BM")));
    server().setCell(DataLinkItems::sheet(), QStringLiteral("b4"), Variant(QStringLiteral("Machine firm")));
    settle();
    EXPECT_EQ(brandRows(), QStringList({"N3", "Numbered 3", "Firm 3", "K3"}));
    listButton(page.Selection->Ok);
    EXPECT_EQ(brandRows(), QStringList({"N3", "Numbered 3", "Firm 3", "K3"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    key(10);
    ASSERT_EQ(links->requests.size(), 2u);
    // The index counts from zero: long name, short name, code, then the value for b1. So 1 is the
    // short name.
    EXPECT_EQ(links->requests[1].values.array().at({1}), Variant(QStringLiteral("N3")));
    settle();
    EXPECT_EQ(brandRows(), QStringList({"N3", "Numbered 3", "Firm 3", "K3"}));
}

// Key 11 drops a change that Ok has confirmed but key 10 has not sent, so the rows return to the
// machine's brand without any request.
TEST_F(BrandSelection, KeyElevenAfterAPickBringsTheMachinesBrandBackInBlack) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(4));
    pick(2);
    listButton(page.Selection->Ok);
    ASSERT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    key(11);
    EXPECT_EQ(brandRows(), kMachineBrand);
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_FALSE(page.state().ZeileGeändert(1));
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_TRUE(links->requests.empty());
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

// Ok counts as a change even if the brand is the one already shown: the text stays, but the page
// is flagged and armed as after a real pick.
TEST_F(BrandSelection, OkWithoutAPickStillFlagsTheStartBrand) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(1));
    listButton(page.Selection->Ok);
    EXPECT_EQ(brandRows(), kMachineBrand);
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    EXPECT_TRUE(page.state().ZeileGeändert(1));
    EXPECT_TRUE(armed());
}

TEST_F(BrandSelection, EscAfterAPickShowsTheStartBrandAndReleasesTheFooter) {
    Tessaro& page = showNoting();
    touch(page.Sollwert(1));
    pick(5);
    listButton(page.Selection->Esc);
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_EQ(brandRows(), kMachineBrand);
    EXPECT_FALSE(page.state().ZeileGeändert(1));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));

    // With an earlier change pending, only OK and ESC are offered after Esc.
    touch(page.Schalter(5));
    touch(page.Sollwert(1));
    // The switch's change is still pending, and the list must open all the same, or the Esc below
    // would have nothing to close.
    ASSERT_TRUE(page.Selection->Start());
    pick(5);
    listButton(page.Selection->Esc);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(10));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_TRUE(page.state().ZeileGeändert(5));
    EXPECT_EQ(brandRows(), kMachineBrand);
}

TEST_F(BrandSelection, MaintenanceTypesANewBrandAppendsItAndStoresTheList) {
    Tessaro& page = showNoting();
    key(6);
    ASSERT_TRUE(page.Selection->isVisible());
    EXPECT_TRUE(page.Selection->state().Bearbeiten);
    // BrandRecord holds the long name before the short one, unlike the rows. It starts as a copy
    // of the brand shown, so typing in one row changes that value alone.
    EXPECT_EQ(page.Selection->state().NeuerSatz, (BrandRecord{"Long brand A", "BA", "Company A", "C-100"}));
    touch(page.Sollwert(1));
    onScreen(1008);
    onScreen(1008);
    touch(page.Tastatur->keyShift());
    onScreen('N');
    touch(page.Tastatur->keyShift());
    onScreen('E');
    touch(page.Tastatur->keyShift());
    onScreen('U');
    onScreen(1013);
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("NEU"));
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kGreen);
    EXPECT_EQ(page.Selection->state().NeuerSatz, (BrandRecord{"Long brand A", "NEU", "Company A", "C-100"}));

    listButton(page.Selection->NeuAufnehmen);
    listButton(page.Selection->Ok);
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_FALSE(page.Selection->Start());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    const QStringList stored = storedShortNames();
    EXPECT_EQ(stored.size(), 26);
    EXPECT_EQ(stored.last(), QStringLiteral("NEU"));
    settle();
    EXPECT_EQ(brandRows(), kMachineBrand);  // the start brand again, in black
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_TRUE(links->requests.empty());  // the list never goes to the machine
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

// A pick in maintenance loads the brand into the page's rows, so it must come before the typing:
// brand 2 brings K1, the X goes behind it, and Uebernehmen puts K1X into brand 2.
TEST_F(BrandSelection, MaintenanceOverwritesAndDeletesByClicks) {
    Tessaro& page = showNoting();
    key(6);
    pick(2);  // N1
    touch(page.Sollwert(4));
    physical(QStringLiteral("X"));
    physicalKey(Qt::Key_Return);
    listButton(page.Selection->Uebernehmen);  // brand 2 takes the page's four rows
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    pick(3);  // N2
    listButton(page.Selection->Loeschen);
    listButton(page.Selection->Ok);
    const QStringList stored = storedShortNames();
    // 25 brands less N2 leave 24. N1 is still at index 1, so overwriting kept its place, and N3
    // has moved up to index 2.
    ASSERT_EQ(stored.size(), 24);
    EXPECT_EQ(stored[1], QStringLiteral("N1"));
    EXPECT_EQ(stored[2], QStringLiteral("N3"));
    // Short names cannot show the overwritten code, so it is read from the stored file itself.
    SQLite::Database db(path(QStringLiteral("Parameter/Brand.mdb")).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT BrandCode FROM Brand WHERE BrandNameShort = 'N1'").getString(), "K1X");
}

// The typed brand is already appended when Esc comes, so Esc must drop the list's change as well
// as the text; the file keeps its 25 brands.
TEST_F(BrandSelection, MaintenanceEscStoresNothing) {
    Tessaro& page = showNoting();
    key(6);
    touch(page.Sollwert(1));
    physical(QStringLiteral("Z"));
    physicalKey(Qt::Key_Return);
    listButton(page.Selection->NeuAufnehmen);
    listButton(page.Selection->Esc);
    EXPECT_EQ(storedShortNames().size(), 25);
    EXPECT_EQ(brandRows(), kMachineBrand);
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

}  // namespace
