// The editing keys of edit mode: append, delete and overwrite in the list in memory, and what
// Ok and Esc make of the edits.
#include "tests/selection/selection_fixture.h"

using namespace selection_test;

namespace {

// The blue lies in the high byte, because these colours are in BGR order.
constexpr int32_t kBlue = 0xC00000;

using Editing = SelectionTest;

// The fields run long name, short name, company, code, so a row that shows this brand reads "New".
const BrandRecord kNew{"New long", "New", "New company", "N1"};

// After an append the page moves just far enough to show the new last brand: Versatz is Anzahl −
// 10, or 0 for a list that fits on one page, and newRow is Anzahl − Versatz. With 30 brands that
// gives 31 − 10 = 21 and row 10; with 7 it gives 0 and row 8.
struct AppendCase {
    int count;
    int Anzahl, Gewaehlt, Versatz;
    int newRow;  // the row that shows the new brand
    bool appendEnabled;
};

TEST_F(Editing, AppendPutsTheProposalAtTheEndAndChoosesIt) {
    for (const AppendCase c : {AppendCase{0, 1, 1, 0, 1, true}, AppendCase{30, 31, 31, 21, 10, true},
                               AppendCase{7, 8, 8, 0, 8, true}, AppendCase{99, 100, 100, 90, 10, false}}) {
        SCOPED_TRACE(c.count);
        install.writeBrands(brands(c.count));
        startEdit();
        propose(kNew);
        control().NeuAufnehmen_Click();
        EXPECT_EQ(state().Anzahl, c.Anzahl);
        EXPECT_EQ(state().Gewaehlt, c.Gewaehlt);
        EXPECT_EQ(state().Versatz, c.Versatz);
        EXPECT_EQ(state().Liste(c.Anzahl), kNew);
        EXPECT_EQ(control().Auswahl(c.newRow)->Text(), "New");
        EXPECT_EQ(control().Auswahl(c.newRow)->BackColor(), kBlue);
        EXPECT_EQ(control().NeuAufnehmen->Enabled(), c.appendEnabled);
        EXPECT_TRUE(control().Loeschen->Enabled());
    }
    // A full list takes nothing more.
    control().NeuAufnehmen_Click();
    EXPECT_EQ(state().Anzahl, 100);
    EXPECT_EQ(state().Liste(100), kNew);
    // Each append tells the host that its values are in the list now; the refused one does not.
    EXPECT_EQ(log.events, QStringList(4, QStringLiteral("AllesSchwarz")));
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(Editing, AppendingTwiceGivesTwoEqualBrands) {
    install.writeBrands(brands(3));
    startEdit();
    propose(kNew);
    control().NeuAufnehmen_Click();
    // No new proposal is needed in between: an append leaves the proposal as it was.
    control().NeuAufnehmen_Click();
    EXPECT_EQ(list(), (std::vector<BrandRecord>{brand(1), brand(2), brand(3), kNew, kNew}));
    EXPECT_EQ(state().Gewaehlt, 5);
    // Empty fields are taken as they are.
    propose({});
    control().NeuAufnehmen_Click();
    EXPECT_EQ(state().Liste(6), BrandRecord{});
}

TEST_F(Editing, DeleteClosesTheGapAndChoosesNothing) {
    install.writeBrands(brands(5));
    startEdit(brand(3));
    control().Loeschen_Click();
    EXPECT_EQ(list(), (std::vector<BrandRecord>{brand(1), brand(2), brand(4), brand(5)}));
    // Positions count from 1, so 0 stands for no choice.
    EXPECT_EQ(state().Gewaehlt, 0);
    EXPECT_FALSE(control().Loeschen->Enabled());
    EXPECT_FALSE(control().Uebernehmen->Enabled());
    EXPECT_EQ(rows(), (QStringList{"B1", "B2", "B4", "B5", "", "", "", "", "", ""}));
    // Without a chosen brand a press changes nothing.
    control().Loeschen_Click();
    EXPECT_EQ(state().Anzahl, 4);
    EXPECT_TRUE(log.events.isEmpty());

    // Deleting the one remaining brand must leave a usable empty list: ten hidden rows, nothing to
    // delete, and room to append.
    install.writeBrands(brands(1));
    startEdit(brand(1));
    control().Loeschen_Click();
    EXPECT_EQ(state().Anzahl, 0);
    EXPECT_EQ(rows(), QStringList(10, QString()));
    EXPECT_FALSE(control().Loeschen->Enabled());
    EXPECT_TRUE(control().NeuAufnehmen->Enabled());
}

TEST_F(Editing, DeletingTheLastBrandOfAFullPageLeavesItsRowEmpty) {
    install.writeBrands(brands(25));
    startEdit(brand(25));
    // The last page of 25 starts at 25 − 10 = 15, so row 10 shows brand 25.
    ASSERT_EQ(state().Versatz, 15);
    control().Loeschen_Click();
    EXPECT_EQ(state().Anzahl, 24);
    // The page does not slide back to fill the gap. Rows 1 to 9 show B16 to B24, and Up is off
    // because 15 is already past the new last offset, 24 − 10 = 14. One step down brings the full
    // page B15 to B24.
    EXPECT_EQ(state().Versatz, 15);
    EXPECT_EQ(rows().last(), "");
    EXPECT_FALSE(control().Up->Enabled());
    control().Down_Click();
    EXPECT_EQ(state().Versatz, 14);
    EXPECT_EQ(rows().first(), "B15");
    EXPECT_EQ(rows().last(), "B24");
}

TEST_F(Editing, OverwriteReplacesTheChosenBrandAndKeepsTheChoice) {
    install.writeBrands(brands(12));
    startEdit();
    control().Auswahl_Click(4);
    propose(kNew);
    // The pick has raised events of its own; they are dropped here so that the check below sees
    // what the overwrite alone raises. The proposal is set after the pick, since a pick can
    // replace it.
    log.events.clear();
    control().Uebernehmen_Click();
    EXPECT_EQ(state().Liste(4), kNew);
    EXPECT_EQ(state().Gewaehlt, 4);
    EXPECT_EQ(state().Anzahl, 12);
    EXPECT_EQ(log.events, QStringList{"AllesSchwarz"});
    EXPECT_EQ(control().Auswahl(4)->Text(), "New");
    EXPECT_EQ(control().Auswahl(4)->BackColor(), kBlue);
}

// The edits live in memory until Ok: Esc drops them, and the next activation reads the table.
TEST_F(Editing, EscThenANewActivationShowsTheTablesOldContents) {
    install.writeBrands(brands(12));
    // Brand 2 becomes the top row, at Versatz 1. Once it is deleted, row 1 shows position 2, now
    // brand 3, and that is the one overwritten below.
    startEdit(brand(2));
    control().Loeschen_Click();
    control().Auswahl_Click(1);
    propose(kNew);
    control().Uebernehmen_Click();
    control().NeuAufnehmen_Click();
    control().Esc_Click();
    EXPECT_EQ(install.readBrands(), brands(12));
    // The test plays the host here, because Esc by itself leaves the activation running.
    control().Start_S(QString(), QString(), QString(), QString(), QString(), false);
    startEdit(brand(2));
    EXPECT_EQ(list(), brands(12));
    EXPECT_EQ(state().Gewaehlt, 2);
    EXPECT_EQ(rows().first(), "B2");

    // The same edits ended with Ok reach the table.
    control().Loeschen_Click();
    control().Auswahl_Click(1);
    propose(kNew);
    control().Uebernehmen_Click();
    control().NeuAufnehmen_Click();
    control().Ok_Click();
    std::vector<BrandRecord> expected = brands(12);
    // Index 1 is brand 2. With it gone, brand 3 moves to index 1 and is replaced, which gives 1,
    // New, 4 to 12, New: twelve rows again.
    expected.erase(expected.begin() + 1);
    expected[1] = kNew;  // row 1 of the page at Versatz 1
    expected.push_back(kNew);
    EXPECT_EQ(install.readBrands(), expected);
    // A fresh activation reads the table again, so this also shows that the order survives the
    // round trip.
    startChoose();
    EXPECT_EQ(list(), expected);
}

}  // namespace
