// The running brand protected in brand maintenance: deleting or overwriting the brand that the
// machine runs asks the operator first; other brands and unchanged overwrites ask nothing.
#include "tests/presets/input_fixture.h"

using namespace presets_test;

namespace {

// The first stored brand repeats the values that seedServer puts into cells b14, b13, b4 and b15,
// which makes BA the running brand and BB and BC the others.
class RunningBrand : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        writeBrands({{"BA", "Long brand A", "Company A", "C-100"}, {"BB", "Long brand B", "Company B", "C-200"},
                     {"BC", "Long brand C", "Company C", "C-300"}});
    }
    QStringList questions() const { return *recorders->questions; }
    // The answer stands until the next call, so a test can refuse first and then agree on the same
    // page.
    void answer(bool yes) { *recorders->answer = yes; }
    QStringList listShortNames() const {
        QStringList names;
        // Reads the list's state in memory, where entries count from 1, so a deletion shows here
        // before Ok is pressed.
        const auto& s = page->Selection->state();
        for (int i = 1; i <= s.Anzahl; ++i) names << s.Liste(i).NameKurz;
        return names;
    }
    // Maintenance, the machine's brand (BA, the first) picked and its code typed on.
    void pickRunningAndTypeOnItsCode() {
        key(6);
        pick(1);
        // The X turns C-100 into C-100X. Without a changed value the overwrite would ask nothing.
        touch(page->Sollwert(4));
        physical(QStringLiteral("X"));
        physicalKey(Qt::Key_Return);
    }
};

TEST_F(RunningBrand, DeletingItAsksAndNoKeepsIt) {
    answer(false);
    showNoting();
    key(6);
    pick(1);
    listButton(page->Selection->Loeschen);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions()[0], "'BA' is the brand that the machine is running. Delete it from the list? [Yes/No]");
    EXPECT_EQ(listShortNames(), QStringList({"BA", "BB", "BC"}));
    // The refusal keeps the choice, so the second delete below hits BA without another pick.
    EXPECT_EQ(page->Selection->state().Gewaehlt, 1);  // still chosen

    answer(true);
    listButton(page->Selection->Loeschen);
    // Questions accumulate over the test: one refused, one agreed.
    EXPECT_EQ(questions().size(), 2);
    EXPECT_EQ(listShortNames(), QStringList({"BB", "BC"}));
    listButton(page->Selection->Ok);
    EXPECT_EQ(storedShortNames(), QStringList({"BB", "BC"}));
}

TEST_F(RunningBrand, OverwritingItAsksAndYesOverwrites) {
    answer(false);
    showNoting();
    pickRunningAndTypeOnItsCode();
    listButton(page->Selection->Uebernehmen);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions()[0], "'BA' is the brand that the machine is running. Overwrite it with 'BA'? [Yes/No]");
    // Only the list entry is checked here. The typed code stays in its field, so the second
    // attempt stores C-100X without retyping.
    EXPECT_EQ(page->Selection->state().Liste(1).Code, "C-100");

    answer(true);
    listButton(page->Selection->Uebernehmen);
    EXPECT_EQ(page->Selection->state().Liste(1).Code, "C-100X");
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));  // stored in the list
}

TEST_F(RunningBrand, OtherBrandsAndAnUnchangedOverwriteAskNothing) {
    showNoting();
    key(6);
    pick(1);
    listButton(page->Selection->Uebernehmen);  // the running brand with its own values
    // Entry 2 is BB, which the machine does not run, so it goes without a question.
    pick(2);
    listButton(page->Selection->Loeschen);
    EXPECT_TRUE(questions().isEmpty()) << questions().join('\n').toStdString();
    EXPECT_EQ(listShortNames(), QStringList({"BA", "BC"}));
}

TEST_F(RunningBrand, TheQuestionSpeaksThePanelsLanguage) {
    // Must come before the page is created, because the installation files are written only once,
    // at that point.
    files.languageTable += QStringLiteral(
        "@Tessaro.201\tDelete %1?\t„%1“ läuft auf der Maschine. Aus der Liste löschen?\n"
        "@Tessaro.203\tYes\tJa\n"
        "@Tessaro.204\tNo\tNein\n");
    showNoting();
    page->VWLanguage.setLanguage(QStringLiteral("de"));
    key(6);
    pick(1);
    listButton(page->Selection->Loeschen);
    // BA replaces %1, and the bracketed answers come from entries 203 and 204.
    EXPECT_EQ(questions(), QStringList{"„BA“ läuft auf der Maschine. Aus der Liste löschen? [Ja/Nein]"});
}

}  // namespace
