// Brand maintenance on the presets page, by touches only, to the brand file and back: footer
// key 6 opens the list for editing, the operator types a brand value on the on-screen
// keyboard, takes it into the list and stores the list with Ok. What reaches the file is
// read from the file itself; a list that the table refuses in part is said in a box.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

class BrandMaintenance : public InputFixture {
protected:
    // The stored brands as {short, long, company, code}, in the table's order, from the file.
    std::vector<QStringList> storedBrands() const {
        SQLite::Database db(path(QStringLiteral("Parameter/Brand.mdb")).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid");
        std::vector<QStringList> rows;
        const auto text = [&](int c) { return QString::fromStdString(q.getColumn(c).getString()); };
        while (q.executeStep()) rows.push_back({text(0), text(1), text(2), text(3)});
        return rows;
    }
    // Touches brand row k and clears its input line with the keyboard's backspace.
    void typeInto(int k, const QString& upperCase) {
        touch(page->Sollwert(k));
        for (int i = page->Sollwert(k)->Text().size(); i > 0; --i) onScreen(1008);
        for (const QChar c : upperCase) {
            if (c.isLetter()) touch(page->Tastatur->keyShift());
            onScreen(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        }
    }
    const QStringList kBrandA{"BA", "Long brand A", "Company A", "C-100"};
    const QStringList kBrandB{"BB", "Long brand B", "Company B", "C-200"};
};

TEST_F(BrandMaintenance, KeySixTypingNewAndOkStoreTheNewBrandAndReadThePageAgain) {
    Tessaro& page = showNoting();
    key(6);
    ASSERT_TRUE(page.Selection->isVisible());
    ASSERT_TRUE(page.Selection->state().Bearbeiten);

    typeInto(1, QStringLiteral("NEW"));
    EXPECT_EQ(page.Sollwert(1)->BackColor(), kBrightGreen);  // the row being typed into
    EXPECT_FALSE(page.Selection->isVisible());
    onScreen(1013);  // Enter
    EXPECT_EQ(brandRows(), QStringList({"NEW", "Long brand A", "Company A", "C-100"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kBlack, kBlack, kBlack}));
    EXPECT_EQ(page.Sollwert(1)->BackColor(), kLightGrey);
    ASSERT_TRUE(page.Selection->isVisible());
    EXPECT_EQ(page.Selection->state().NeuerSatz, (BrandRecord{"Long brand A", "NEW", "Company A", "C-100"}));

    // While the list is open the machine changes: the switch goes on, the timer entry changes.
    server().setVariable(ProcessVariable::bdeManuellerStillstand(), Variant(true));
    writeText(QStringLiteral("Parameter/Program.ini"),
              QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=45\r\n"
                             "ManualDowntimeReasons=false\r\n"));
    ASSERT_FALSE(page.Schalter(5)->Zustand());

    listButton(page.Selection->NeuAufnehmen);
    EXPECT_EQ(page.Selection->Auswahl(3)->Text(), QStringLiteral("NEW"));
    listButton(page.Selection->Ok);

    EXPECT_EQ(storedBrands(), (std::vector<QStringList>{kBrandA, kBrandB, {"NEW", "Long brand A", "Company A", "C-100"}}));
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_EQ(brandRows(), kBrandA);  // the start brand again
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    // Read again from the machine and the INI file, the footer released.
    EXPECT_TRUE(page.Schalter(5)->Zustand());
    EXPECT_EQ(page.SollwertZahl(7)->Value().toString(), QStringLiteral("45"));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_TRUE(links->requests.empty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();

    // The next opening reads the list from the file: the new brand is its third.
    touch(page.Sollwert(1));
    ASSERT_TRUE(page.Selection->isVisible());
    EXPECT_EQ(page.Selection->state().Anzahl, 3);
    EXPECT_EQ(page.Selection->Auswahl(3)->Text(), QStringLiteral("NEW"));
}

// Brand B overwritten with brand A's code in a table of unique codes: brand B stays as it was
// in the file (not three new fields and its old code), the operator is told in a box, and the
// page ends the maintenance as after any Ok.
TEST_F(BrandMaintenance, ABrandThatTheTableRefusesStaysAsItWasAndIsShownInABox) {
    QFile::remove(path(QStringLiteral("Parameter/Brand.mdb")));
    {
        SQLite::Database db(path(QStringLiteral("Parameter/Brand.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT UNIQUE);"
                "INSERT INTO Brand VALUES ('BA', 'Long brand A', 'Company A', 'C-100'),"
                "('BB', 'Long brand B', 'Company B', 'C-200');");
    }
    Tessaro& page = showNoting();
    key(6);
    pick(2);
    ASSERT_EQ(brandRows(), kBrandB);
    typeInto(4, QStringLiteral("C-100"));
    onScreen(1013);
    typeInto(1, QStringLiteral("BX"));
    onScreen(1013);
    ASSERT_EQ(page.Selection->state().NeuerSatz, (BrandRecord{"Long brand B", "BX", "Company B", "C-100"}));
    listButton(page.Selection->Uebernehmen);
    listButton(page.Selection->Ok);

    EXPECT_EQ(storedBrands(), (std::vector<QStringList>{kBrandA, kBrandB}));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains("2 'BX'")) << boxes().first().toStdString();
    ASSERT_EQ(procedures(), QStringList{"Ok_Click"});
    EXPECT_TRUE(reports()[0].description.contains("UNIQUE constraint failed: Brand.BrandCode"));
    EXPECT_FALSE(page.Selection->isVisible());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_EQ(brandRows(), kBrandA);
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

}  // namespace
