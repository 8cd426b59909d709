// The page without any process-data server: it comes up, every failing read or write is
// reported under its procedure's name, and the cyclic refresh never opens a message box.
#include "tests/presets/page_fixture.h"

using namespace presets_test;

namespace {

class NoServer : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        server().setUnavailable(true);
    }
};

TEST_F(NoServer, CreationReportsEachReadAndKeepsTheDefaults) {
    Tessaro& page = createPage(false);
    const TessaroState& s = page.state();
    EXPECT_EQ(s.AktuelleMaschine, 0);
    EXPECT_EQ(s.MaschinenAnzahl, 0);
    EXPECT_EQ(s.PasswortStufe, 0);
    EXPECT_FALSE(s.Uhrzeiteingabe);
    EXPECT_EQ(s.OCXName, QStringLiteral("Tessaro"));
    // The design width stands in for the unknown panel width.
    EXPECT_FLOAT_EQ(page.Width(), 19200);
    const QStringList p = procedures();
    // ocxname, aktuelle_maschine, maschinenanzahl, uhrzeiteingabe, passwort.
    EXPECT_EQ(p.count(QStringLiteral("UserControl_Initialize")), 5) << p.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("HoleAufloesung")));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(NoServer, ThePageComesUpAndTheCyclicRefreshOpensNoMessageBox) {
    files.tessaroIni += QStringLiteral("[Machine0]\r\nF1=true\r\n");
    Tessaro& page = show(false);
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.TimerZyklus.Enabled());
    // Machine 0: the keys of section Machine0.
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_TRUE(procedures().contains(QStringLiteral("UserControl_Show")));
    EXPECT_TRUE(procedures().contains(QStringLiteral("WerteLesen")));
    // Only the data link speaks to the operator, twice (creation, then Connect).
    EXPECT_EQ(boxes(), QStringList({dataLinkMessage(), dataLinkMessage()}));

    clearRecords();
    for (int tick = 0; tick < 3; ++tick) page.TimerZyklus.tick();
    EXPECT_TRUE(boxes().empty()) << boxes().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(reports().empty());
    for (const RecordedReport& r : reports()) EXPECT_EQ(r.procedure, QStringLiteral("WerteLesen"));
}

}  // namespace
