// Showing the page: footer keys of the machine, text keys, definitions, frame, data link and
// timer; showing again; a missing INI file; a data link that cannot be had.
#include "outside/host/modal.h"
#include "tests/presets/page_fixture.h"

using namespace presets_test;

namespace {

// Checks what showing the presets page leaves behind: footer keys, text keys, visibility, drawing
// calls, cyclic timer, data link, message boxes and error reports. A test first fills the
// fixture's seed, INI texts and component factories, because showing the page reads them; it then
// shows the page and inspects its controls and state. Changes made after that, such as a new
// level, are picked up by a second showing. LoggingLink wraps the embedded server's link to make
// the order of its life visible. Tests that destroy the host themselves also clear the fixture's
// page pointer.
class Show : public PageFixture {};

// A data link of the embedded server that logs its life: "create 1", "connect 1",
// "disconnect 1", "release 1", …
class LoggingLink : public ::StaticVantic {
public:
    // The wrapper passes calls down to the inner link and the inner link's two events up to its
    // own listeners, so the page works with it as with the plain embedded link. The list is held
    // by reference and must outlive the link.
    LoggingLink(int id, QStringList& log) : inner_(makeEmbeddedDataLink()), id_(id), log_(log) {
        log_ << QStringLiteral("create %1").arg(id_);
        inner_->OnNewData.connect([this] { OnNewData(); });
        inner_->OnNewLinkStatus.connect([this](int32_t s) { OnNewLinkStatus(s); });
    }
    // The destructor body runs before the members are destroyed, so "release" is logged while the
    // inner link still exists.
    ~LoggingLink() override { log_ << QStringLiteral("release %1").arg(id_); }
    void Connect(const QString& items, int32_t mode, int32_t timeout) override {
        log_ << QStringLiteral("connect %1").arg(id_);
        inner_->Connect(items, mode, timeout);
    }
    void Disconnect() override {
        log_ << QStringLiteral("disconnect %1").arg(id_);
        inner_->Disconnect();
    }
    void GetData(int32_t index, Variant& data, int32_t a, int32_t b, int32_t c) override {
        inner_->GetData(index, data, a, b, c);
    }
    void SendData(const QString& items, Variant& values, int32_t timeout) override {
        inner_->SendData(items, values, timeout);
    }

private:
    std::unique_ptr<::StaticVantic> inner_;
    int id_;
    QStringList& log_;
};

QString picture(const char* name) { return QString::fromUtf8(name); }

// One password level with the footer expected for it. The arrays count from 0 and the keys from 1,
// so key i is found at index i - 1. Key 11 has no entry, since the test expects the same for it at
// both levels.
struct KeyCase {
    const char* name;
    int16_t level;
    // Pictures of keys 1 to 10 and whether each is enabled after Show, at 1024 pixels.
    std::array<const char*, 10> pictures;
    std::array<bool, 10> enabled;
};

// The two levels differ in three keys: key 3 carries the level in its picture name, while keys 4
// and 6 are enabled at level 5 but empty and disabled at level 3.
class ShowKeys : public Show, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ShowKeys, FooterKeysFollowTheMachineAndTheLevel) {
    const KeyCase c = GetParam();
    seed.width = 1024;
    seed.level = c.level;
    Tessaro& page = show();
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.Fußzeile->TastenBild(i), picture(c.pictures[i - 1]));
        EXPECT_EQ(page.Fußzeile->TastenFreigabe(i), c.enabled[i - 1]);
        // The number is 1000 + 100 x machine + key, so for machine 1 key 3 has 1103.
        EXPECT_EQ(page.Fußzeile->TastenNummer(i), 1100 + i);
        EXPECT_TRUE(page.Fußzeile->hasPicture(i));
    }
    EXPECT_EQ(page.Fußzeile->TastenBild(11), QStringLiteral("Standard\\F_Exit_1024.gif"));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    // The joined text is printed only when the check fails, to show which boxes came up.
    EXPECT_TRUE(boxes().empty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(QLatin1Char(',')).toStdString();
}

// Machine 1 allows keys 1, 2, 3, 5, 7 and 10 (fixture's Tessaro.ini).
INSTANTIATE_TEST_SUITE_P(
    Levels, ShowKeys,
    ::testing::Values(
        KeyCase{"Level5", 5,
                {"Standard\\Key1.gif", "Standard\\Key2.gif", "Standard\\Level5_1024.gif", "Standard\\F_engine_1024.gif",
                 "Standard\\Key5.gif", "Tessaro\\Tessaro_Bearb_1024.gif", "Standard\\Key7.gif",
                 "Standard\\empty_1024.gif", "Standard\\empty_1024.gif", "Standard\\Key10.gif"},
                {true, true, true, true, true, true, true, false, false, true}},
        KeyCase{"Level3", 3,
                {"Standard\\Key1.gif", "Standard\\Key2.gif", "Standard\\Level3_1024.gif", "Standard\\empty_1024.gif",
                 "Standard\\Key5.gif", "Standard\\empty_1024.gif", "Standard\\Key7.gif", "Standard\\empty_1024.gif",
                 "Standard\\empty_1024.gif", "Standard\\Key10.gif"},
                {true, true, true, false, true, false, true, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Show, LabelsDefinitionsFrameLinkAndTimer) {
    seed.width = 800;
    files.programIni = QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=TRUE\r\nManualDowntimeTimer=30\r\n");
    // The page is created without being shown, so that the change flags can be set first. Were
    // they false beforehand, the checks below could not tell that showing the page clears them.
    Tessaro& page = createPage();
    for (int i = 1; i <= 10; ++i) page.state().ZeileGeändert(i) = true;
    page.state().WerteGeändert = true;
    host->show();
    const TessaroState& s = page.state();

    EXPECT_EQ(page.Überschrift->TextKey(), QStringLiteral("@Tessaro.0"));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(page.Beschriftung(i)->TextKey(), QStringLiteral("@Tessaro.%1").arg(i + 10));
    // With the timer row active, labels 5 and 6 leave the sequence: 5 takes text 16 and 6 takes
    // text 15. Without the timer, label 5 itself has text 15, as the next test checks.
    EXPECT_EQ(page.Beschriftung(5)->TextKey(), QStringLiteral("@Tessaro.16"));
    EXPECT_EQ(page.Beschriftung(6)->TextKey(), QStringLiteral("@Tessaro.15"));
    EXPECT_EQ(page.Beschriftung(7)->TextKey(), QStringLiteral("@Tessaro.17"));
    EXPECT_EQ(page.Überschrift->Text(), QStringLiteral("Presets"));
    for (int i = 6; i <= 7; ++i) EXPECT_TRUE(page.Beschriftung(i)->isVisible()) << i;
    EXPECT_TRUE(page.SollwertZahl(7)->isVisible());

    // No row has a change pending (rows 1 to 5 and 7 by Show, the rest by the full refresh).
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(s.ZeileGeändert(i)) << i;
    EXPECT_FALSE(s.WerteGeändert);

    EXPECT_EQ(s.Definitionen(7).Pass, 4);
    // The limit is compared as text, and its leading space belongs to the expected value.
    EXPECT_EQ(page.SollwertZahl(7)->UpperLimit(), QStringLiteral(" 120"));

    // The frame between heading and footer at 800 pixels: FaktorY 600/1024.
    const float fy = 600.0f / 1024.0f;
    // This must stop the test on failure, because the lines below index into the calls.
    ASSERT_EQ(page.surface().calls().size(), 6u);
    EXPECT_FLOAT_EQ(page.surface().calls()[0].y1, fy * 2235);
    EXPECT_FLOAT_EQ(page.surface().calls()[0].x2, 12000);
    // The lower edge is rounded to a whole number, 13695 x 600 / 1024 = 8024.41 becoming 8024,
    // whereas the upper edge above keeps its fraction, 1309.57.
    EXPECT_FLOAT_EQ(page.surface().calls()[1].y2, std::nearbyint(fy * 13695));
    EXPECT_FALSE(page.AutoRedraw());

    EXPECT_TRUE(page.TimerZyklus.Enabled());
    ASSERT_TRUE(s.StaticVantic);
    EXPECT_EQ(server().connectedLinks(), 1);
    EXPECT_TRUE(boxes().empty()) << boxes().join(QLatin1Char('|')).toStdString();
}

TEST_F(Show, WithoutTheTimerRowsFiveSaysFifteenAndSixAndSevenStayHidden) {
    Tessaro& page = show();
    EXPECT_EQ(page.Beschriftung(5)->TextKey(), QStringLiteral("@Tessaro.15"));
    EXPECT_FALSE(page.Beschriftung(6)->isVisible());
    EXPECT_FALSE(page.Beschriftung(7)->isVisible());
    EXPECT_FALSE(page.SollwertZahl(7)->isVisible());
}

TEST_F(Show, ShowingAgainReadsTheLevelAnewAndReplacesTheDataLink) {
    QStringList links;
    int created = 0;
    // The counter numbers the links in order of creation, so the log tells the first link from its
    // replacement.
    componentFactories().dataLink = [&links, &created] { return std::make_unique<LoggingLink>(++created, links); };
    Tessaro& page = show();
    // Key 4 has to be enabled at first, or its being disabled after the second showing would prove
    // nothing.
    ASSERT_TRUE(page.Fußzeile->TastenFreigabe(4));

    // The operator logs out to level 2; the machine's INI settings change too.
    server().setVariable(ProcessVariable::passwort(), Variant(int16_t{2}));
    writeText(QStringLiteral("Tessaro/Tessaro.ini"),
              files.tessaroIni.replace(QStringLiteral("F8=no"), QStringLiteral("F8=true")));
    showAgain();

    EXPECT_EQ(page.state().PasswortStufe, 2);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));
    EXPECT_EQ(page.Fußzeile->TastenBild(3), QStringLiteral("Standard\\Level2_1280.gif"));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(8));
    EXPECT_EQ(page.Fußzeile->TastenBild(8), QStringLiteral("Standard\\Key8.gif"));

    // One link: the first was disconnected and released before the new one connected.
    EXPECT_EQ(links, QStringList({"create 1", "connect 1", "disconnect 1", "release 1", "create 2", "connect 2"}));
    EXPECT_EQ(server().connectedLinks(), 1);
    // Still six calls, as after a single showing: the frame of the first showing does not add to
    // that of the second.
    EXPECT_EQ(page.surface().calls().size(), 6u);
    EXPECT_TRUE(boxes().empty());
    host.reset();  // Terminate: the second link goes the same way
    // The local reference hides the fixture's member of the same name, hence the qualified name.
    // The page is gone with the host, so the pointer must not be left dangling.
    PageFixture::page = nullptr;
    EXPECT_EQ(links.mid(6), QStringList({"disconnect 2", "release 2"}));
}

TEST_F(Show, MachineZeroReadsSectionMachine0) {
    seed.machine = 0;
    files.tessaroIni += QStringLiteral("[Machine0]\r\nF9=true\r\n");
    Tessaro& page = show();
    EXPECT_TRUE(page.state().FußTasten(9).Aktiv);
    EXPECT_FALSE(page.state().FußTasten(1).Aktiv);
    // Machine 0 adds nothing to the base: 1000 + 100 x 0 + 9 = 1009.
    EXPECT_EQ(page.Fußzeile->TastenNummer(9), 1009);
}

TEST_F(Show, KeyNumbersBeyondSixteenBitsAreReportedAndKeepTheirNumber) {
    seed.machine = 400;  // 1000 + 100 x 400 overflows
    Tessaro& page = show();
    int overflows = 0;
    for (const RecordedReport& r : reports())
        if (r.procedure == QStringLiteral("UserControl_Show") && r.number == 6) ++overflows;
    // The base alone is 41000, above the 16-bit limit of 32767, so the calculation fails once for
    // each of the keys 1 to 10. The failure does not end the showing: the timer is still started.
    EXPECT_EQ(overflows, 10);
    EXPECT_EQ(page.Fußzeile->TastenNummer(1), 0);
    EXPECT_TRUE(page.TimerZyklus.Enabled());
}

TEST_F(Show, AMissingIniFileOnlyAsksForKeyThree) {
    files.tessaroIni.clear();
    seed.level = 3;
    Tessaro& page = show();
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(page.state().FußTasten(i).Aktiv);
        EXPECT_EQ(page.Fußzeile->TastenBild(i), QStringLiteral("Standard\\empty_1280.gif"));
        EXPECT_FALSE(page.Fußzeile->TastenFreigabe(i));
    }
    // Key 11 does not depend on the machine's INI entries, so the page can still be left.
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    // The one message: the entry "F3" of section "Footer" is missing.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("[Footer]"))) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("'F3'"))) << boxes()[0].toStdString();
    EXPECT_TRUE(page.TimerZyklus.Enabled());
}

TEST_F(Show, ADataLinkThatCannotBeCreatedShowsTwoMessagesAndThePageWorksOn) {
    seed.switchOn = true;
    // The factory itself succeeds but hands back an empty pointer. This gives two boxes, against
    // one when a link exists and only its connect is refused.
    componentFactories().dataLink = [] { return std::unique_ptr<::StaticVantic>(); };
    Tessaro& page = show();
    EXPECT_EQ(boxes(), QStringList({dataLinkMessage(), dataLinkMessage()}));
    EXPECT_FALSE(page.state().StaticVantic);
    EXPECT_TRUE(page.TimerZyklus.Enabled());
    // The values read through the variable access are shown all the same.
    EXPECT_TRUE(page.Schalter(5)->Zustand());
    EXPECT_EQ(page.SollwertZahl(7)->Value().toString(), QStringLiteral("30"));
    // No report through the error display for the link.
    EXPECT_TRUE(reports().empty()) << procedures().join(QLatin1Char(',')).toStdString();
    // Terminate has no link to disconnect.
    host.reset();
    // The host is destroyed inside the test so that reports made during teardown can still be
    // checked below.
    PageFixture::page = nullptr;
    EXPECT_TRUE(reports().empty());
}

TEST_F(Show, ARefusedConnectShowsOneMessage) {
    // The refusal has to be set before the page is shown, because the link connects during the
    // showing.
    server().failConnect();
    Tessaro& page = show();
    EXPECT_EQ(boxes(), QStringList({dataLinkMessage()}));
    EXPECT_TRUE(page.TimerZyklus.Enabled());
}

TEST_F(Show, DataLinkEventsWaitWhileAMessageBoxIsOpen) {
    Tessaro& page = show();
    // Lets the first data announcement arrive, so that the text "BA" is a settled starting point.
    QApplication::processEvents();
    ASSERT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BA"));
    {
        // The inner block sets how long the box counts as open: the scope object ends with it.
        ModalBoxScope box;  // as while one of the library's message boxes is open
        server().setCell(DataLinkItems::sheet(), QStringLiteral("b14"), Variant(QStringLiteral("BB")));
        // A link that announces at once, not through the event loop: the page holds it back.
        page.state().StaticVantic->OnNewData();
        EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BA"));
    }
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BA"));  // posted, not run in the closing scope
    // The held-back refresh was posted to the event loop, so it takes effect only when events are
    // processed here.
    QApplication::processEvents();
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BB"));
}

TEST_F(Show, AnOpenInputLineGetsTheKeyboardFocusBack) {
    Tessaro& page = show();
    // Stands in for an input line left open by the operator; showing the page again must then give
    // the focus to the control that receives the typing.
    page.state().ZeileneingabeAktiv = true;
    showAgain();
    EXPECT_EQ(host->focusWidget(), page.PseudoTaste);
}

}  // namespace
