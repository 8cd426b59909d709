// Operator input on the presets page, driven as an operator does it: touches on the rows and
// footer keys, the input mask's keypad, the definition editor's keys. The timer path, the
// switch path, limits editing, the refusals, and access that fails closed.
#include "tests/presets/input_fixture.h"

#include <QProcess>

using namespace presets_test;

namespace {

// Drives the shown page through clicks on rows, footer keys and keypads and then checks state,
// server variables, Program.ini and the definitions database. A touch on a row opens a widget or
// toggles the switch and locks the footer; a taken change arms keys 10 and 11 as OK and ESC. Key
// 10 writes the change, key 11 drops it and shows the stored values again. Key 4 turns on limits
// editing, in which a touch opens the definition editor instead. The level is read afresh at a
// touch, so tests can change it while the page is shown.
class Input : public InputFixture {};

// --- the timer path -------------------------------------------------------------------------

TEST_F(Input, TimerTouchMaskOkKeyTenWritesEveryMachineAndTheIniAndTheNextTickShowsIt) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    ASSERT_TRUE(page.Eingabemaske->Offen());
    EXPECT_TRUE(page.Eingabemaske->isVisible());
    EXPECT_EQ(page.Eingabemaske->Ziel(), page.SollwertZahl(7));
    EXPECT_TRUE(page.state().ZeileGeändert(7));
    for (int k = 1; k <= 11; ++k) EXPECT_FALSE(page.Fußzeile->TastenFreigabe(k)) << k;

    mask("45\r");
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_FALSE(page.Eingabemaske->isVisible());
    EXPECT_TRUE(page.state().WerteGeändert);
    EXPECT_TRUE(armed());
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(1));  // the rest of the footer stays locked

    // The cyclic refresh runs, as after Show: the write must stop it meanwhile.
    page.TimerZyklus.setEnabled(true);
    std::vector<bool> timerOn;
    server().variableWritten = [&](const QString&, const Variant&) { timerOn.push_back(page.TimerZyklus.Enabled()); };
    key(10);
    server().variableWritten = nullptr;
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 45);
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 45);
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    ASSERT_FALSE(timerOn.empty());
    for (bool on : timerOn) EXPECT_FALSE(on);
    EXPECT_TRUE(page.TimerZyklus.Enabled());
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_FALSE(page.state().ZeileGeändert(7));
    EXPECT_EQ(page.Fußzeile->TastenNummer(10), 1110);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));

    // The next tick shows the INI file's value and writes nothing; a timer that a machine
    // reports changed afterwards was set elsewhere on the line: the page takes it over.
    page.TimerZyklus_Timer();
    EXPECT_EQ(page.SollwertZahl(7)->Text().trimmed(), QStringLiteral("45"));
    server().setVariable(timerOf(1), Variant(int16_t{50}));
    page.TimerZyklus_Timer();
    EXPECT_EQ(page.SollwertZahl(7)->Text().trimmed(), QStringLiteral("50"));
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=50\r\n")));
    EXPECT_EQ(server().variable(timerOf(2)).toDouble(), 45);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(Input, TimerKeyElevenDropsTheEntry) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    mask("45\r");
    // Key 11 brings back the 30 that still stands in the INI file; the 45 reaches neither the
    // machine's timer variable nor the file.
    key(11);
    EXPECT_EQ(page.SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 30);
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=30\r\n")));
    EXPECT_FALSE(page.state().WerteGeändert);
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_NE(page.Fußzeile->TastenBild(10), QStringLiteral("Standard\\OK.wmf"));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

TEST_F(Input, TimerMaskWithoutAChangeReleasesTheFooterAndKeepsRowSevenFlagged) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    mask("\r");
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    // The row was flagged when the mask opened, and the flag outlives an entry without a change;
    // that must not stop the mask from opening again.
    EXPECT_TRUE(page.state().ZeileGeändert(7));
    mask("");
    touch(page.SollwertZahl(7));  // and the mask opens again
    EXPECT_TRUE(page.Eingabemaske->Offen());
}

// The mask's entries: its own limits (5 to 120) are values it takes, a whole number stays a
// whole number, and the sign or a digit after a refusal start a fresh entry.
struct MaskCase {
    const char* name;
    const char* keys;
    // False means refused: the mask stays open, and OK and ESC are not armed.
    bool taken;
    // Looked at only when the entry is taken.
    double value;
};

class MaskEntries : public InputFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskEntries, TypedOnTheKeypad) {
    const MaskCase& c = GetParam();
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    mask(c.keys);
    EXPECT_EQ(page.Eingabemaske->Offen(), !c.taken) << page.Eingabemaske->message().toStdString();
    EXPECT_EQ(page.state().OkEscAktiv, c.taken);
    if (c.taken) {
        const Variant v = page.SollwertZahl(7)->Value();
        EXPECT_EQ(v.toDouble(), c.value);
        // The cast cuts off the fraction, so this picks the whole numbers: 5, 120 and 50 must
        // arrive as Long, while 7.5 is left out.
        if (c.value == static_cast<int>(c.value)) {
            EXPECT_EQ(v.kind(), Variant::Kind::Long);
        }
    }
}

// With the limits 5 and 120, the entries 4 and 121 are the nearest whole numbers to be refused.
INSTANTIATE_TEST_SUITE_P(
    Keypad, MaskEntries,
    ::testing::Values(MaskCase{"lowerLimit", "5\r", true, 5}, MaskCase{"upperLimit", "120\r", true, 120},
                      MaskCase{"belowLowerLimit", "4\r", false, 0}, MaskCase{"aboveUpperLimit", "121\r", false, 0},
                      MaskCase{"fraction", "7.5\r", true, 7.5},
                      // the sign before the first digit starts afresh: not -305 but -5, refused
                      MaskCase{"signFirst", "-5\r", false, 0},
                      // a digit after a refusal starts afresh: not 20050 but 50
                      MaskCase{"digitAfterRefusal", "200\r50\r", true, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, MaskSignBeforeTheFirstDigitStartsAFreshEntry) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));  // the field holds 30
    // The sign replaces the 30 that was there rather than turning it into -30.
    mask("-");
    EXPECT_EQ(page.Eingabemaske->entry(), QStringLiteral("-"));
    mask("5");
    EXPECT_EQ(page.Eingabemaske->entry(), QStringLiteral("-5"));
}

TEST_F(Input, AValueTheMachineRefusedIsStillAChangeWhenTakenAgain) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    // The fault hits the variable bound to the field, so the server refuses the value although it
    // is within the limits.
    server().failWrite(ProcessVariable::sollwertZahl7());
    mask("45\r");
    EXPECT_TRUE(page.Eingabemaske->Offen());  // refused, the mask says why
    EXPECT_FALSE(page.Eingabemaske->message().isEmpty());
    server().clearFaults();
    // Just the enter key: the entry 45 is still in the mask. It must count as a change even though
    // it was typed before the refusal, or key 10 would have nothing to write.
    mask("\r");
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_TRUE(page.state().WerteGeändert);
    EXPECT_TRUE(armed());
    key(10);
    EXPECT_EQ(server().variable(timerOf(1)).toDouble(), 45);
}

// --- the switch path ------------------------------------------------------------------------

TEST_F(Input, SwitchTouchedTwiceKeyTenWritesTheFormerStateAgain) {
    Tessaro& page = showNoting();
    touch(page.Schalter(5));
    EXPECT_TRUE(page.Schalter(5)->Zustand());
    EXPECT_TRUE(page.state().ZeileGeändert(5));
    EXPECT_TRUE(page.state().WerteGeändert);
    EXPECT_EQ(page.state().AktivesFeld, 5);
    EXPECT_TRUE(armed());
    for (int k : {1, 2, 3, 4, 5, 6, 7}) EXPECT_FALSE(page.Fußzeile->TastenFreigabe(k)) << k;
    // The second touch brings the switch back to where it began, but the flags stay: a touched row
    // is written whether or not its value differs.
    touch(page.Schalter(5));
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    EXPECT_TRUE(page.state().ZeileGeändert(5));
    EXPECT_TRUE(page.state().WerteGeändert);

    server().setVariable(ProcessVariable::bdeManuellerStillstand(), Variant(true));  // to see the write
    key(10);
    EXPECT_EQ(server().variable(ProcessVariable::bdeManuellerStillstand()), Variant(false));
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeReasons=false\r\n")));
    EXPECT_EQ(links->created, 0);  // no brand, no data link
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

TEST_F(Input, SwitchKeyElevenReadsTheMachinesStateAgain) {
    Tessaro& page = showNoting();
    touch(page.Schalter(5));
    key(11);
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    EXPECT_FALSE(page.state().ZeileGeändert(5));
    EXPECT_FALSE(page.state().OkEscAktiv);
    EXPECT_EQ(server().variable(ProcessVariable::bdeManuellerStillstand()), Variant(false));
}

TEST_F(Input, KeysTenAndElevenDoNothingWhileNotArmed) {
    Tessaro& page = showNoting();
    // A changed switch row, as a touch leaves it, but without OK and ESC armed: key 10 would
    // send it to the machine, key 11 would read the machine's state back over it.
    page.state().WerteGeändert = true;
    page.state().ZeileGeändert(5) = true;
    page.Schalter(5)->setZustand(true);
    page.Fußzeile->setTastenFreigabe(10, true);
    const int linksBefore = links->created;
    key(10);
    key(11);
    EXPECT_EQ(links->created, linksBefore);
    EXPECT_EQ(server().variable(ProcessVariable::bdeManuellerStillstand()), Variant(false));
    EXPECT_TRUE(page.state().WerteGeändert);
    EXPECT_TRUE(page.state().ZeileGeändert(5));
    EXPECT_TRUE(page.Schalter(5)->Zustand());
}

// --- limits editing -------------------------------------------------------------------------

TEST_F(Input, LimitsEditingAtLevelFiveStoresTheDefinitionAndTheRowsFollowIt) {
    Tessaro& page = showNoting();
    key(4);
    EXPECT_TRUE(page.state().EngineModus);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kBrightGreen);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));

    touch(page.SollwertZahl(7));
    ASSERT_TRUE(page.IniEingabe->Offen());
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_TRUE(page.IniEingabe->Zahlenwert());
    EXPECT_EQ(page.IniEingabe->Minimum(), 5);
    EXPECT_EQ(page.IniEingabe->Maximum(), 120);
    EXPECT_EQ(page.IniEingabe->Stufe(), 4);
    EXPECT_EQ(page.IniEingabe->Parameter1(), QStringLiteral("param_i1"));
    EXPECT_EQ(page.state().AktivesFeld, 7);
    touch(page.IniEingabe->stepKey(0, +1));
    touch(page.IniEingabe->stepKey(1, -1));
    touch(page.IniEingabe->stepKey(2, +1));
    const double min = page.IniEingabe->Minimum(), max = page.IniEingabe->Maximum();
    EXPECT_GT(min, 5);
    EXPECT_LT(max, 120);
    touch(page.IniEingabe->okKey());
    EXPECT_FALSE(page.IniEingabe->Offen());
    EXPECT_FALSE(page.IniEingabe->isVisible());
    EXPECT_EQ(page.SollwertZahl(7)->BackColor(), kWhite);  // the field's own colour, not a disabled look
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(4));
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kBrightGreen);  // still on
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));  // no brand list while limits editing is on

    // The database holds the new definition, and the admin tool lists it.
    {
        SQLite::Database db(path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT Min, Max, Pass FROM PRESET_DEFS WHERE var_name = 'timer'");
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getDouble(), min);
        EXPECT_EQ(q.getColumn(1).getDouble(), max);
        EXPECT_EQ(q.getColumn(2).getInt(), 5);
    }
    QProcess admin;
    admin.start(QStringLiteral(TESSARO_ADMIN), {QStringLiteral("--root=") + dir.path(), QStringLiteral("defs"),
                                                QStringLiteral("list"), QStringLiteral("--filter=timer")});
    ASSERT_TRUE(admin.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(admin.readAllStandardOutput()),
              QStringLiteral("3\ttimer\t0\t0\t999\t%1\t%2\t5\n").arg(min).arg(max));

    // The timer row now needs level 5: a level-4 operator finds it locked.
    key(4);
    setLevel(4);
    touch(page.SollwertZahl(7));  // the touch reads the level afresh
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    EXPECT_TRUE(page.Schalter(5)->Bedienbar());
    // The mask takes the new limits at once.
    setLevel(5);
    showAgain();
    settle();
    touch(page.SollwertZahl(7));
    mask("5\r");
    EXPECT_TRUE(page.Eingabemaske->Offen());  // below the new lower limit
}

TEST_F(Input, LimitsEditingOfTheBrandRowsColoursAllFourAndStoresDefinitionOne) {
    Tessaro& page = showNoting();
    key(4);
    touch(page.Sollwert(3));
    ASSERT_TRUE(page.IniEingabe->Offen());
    EXPECT_FALSE(page.IniEingabe->Zahlenwert());
    EXPECT_EQ(page.IniEingabe->Ziel(), page.Pseudo);
    // Rows 1 to 4 share the definition held in row 1, so touching row 3 makes field 1 the active
    // one.
    EXPECT_EQ(page.state().AktivesFeld, 1);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(page.Sollwert(r)->BackColor(), kBrightGreen) << r;
    EXPECT_FALSE(page.Selection->Start());
    touch(page.Schalter(5));  // a widget is open: ignored
    EXPECT_FALSE(page.state().ZeileGeändert(5));
    // Raises the level from 3 to 4, as read back below.
    touch(page.IniEingabe->stepKey(2, +1));
    touch(page.IniEingabe->okKey());
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(page.Sollwert(r)->BackColor(), kLightGrey) << r;
    SQLite::Database db(path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT Pass FROM PRESET_DEFS WHERE var_name = 'wechsel'").getInt(), 4);
}

TEST_F(Input, KeyFourDoesNothingWhileTheMaskIsOpenOrOkEscAreArmed) {
    Tessaro& page = showNoting();
    touch(page.Schalter(5));  // armed
    // Unlocked by hand, so that the armed OK and ESC, and not the footer lock, are what holds key
    // 4 back.
    page.Fußzeile->setTastenFreigabe(4, true);
    key(4);
    EXPECT_FALSE(page.state().EngineModus);
    // Key 11 disarms and releases the footer; the same touch on key 4 then works.
    key(11);
    key(4);
    EXPECT_TRUE(page.state().EngineModus);
    key(4);  // twice: off again, key 6 back
    EXPECT_FALSE(page.state().EngineModus);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kLightGrey);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(6));
}

TEST_F(Input, ADefinitionThatIsNotInTheDatabaseSaysSoWhenEdited) {
    // There is no entry named manuell, so the switch's row has no definition to store into.
    files.definitions = {{0, QStringLiteral("wechsel"), 0, 0, 0, 0, 3}, {0, QStringLiteral("timer"), 0, 999, 5, 120, 4}};
    Tessaro& page = showNoting();
    key(4);
    touch(page.Schalter(5));
    ASSERT_TRUE(page.IniEingabe->Offen());
    touch(page.IniEingabe->stepKey(2, -1));
    // Storing fails, but the editor must still close and the footer be released; otherwise the
    // operator would be stuck behind locked keys.
    touch(page.IniEingabe->okKey());
    EXPECT_FALSE(page.IniEingabe->Offen());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("not in the definitions database 'Tessaro\\Tessaro.mdb'")));
    EXPECT_TRUE(procedures().contains(QStringLiteral("IniEingabe_EingabeFertig")));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
}

// --- refusals and access --------------------------------------------------------------------

TEST_F(Input, InputNotAllowedOnlyShowsItsMessage) {
    setInputAllowed(false);
    // Key 6 is switched on, so that its touch gets through and is answered with the message.
    files.tessaroIni.replace(QStringLiteral("F6=false"), QStringLiteral("F6=true"));
    Tessaro& page = showNoting();
    for (QWidget* w : std::initializer_list<QWidget*>{page.Sollwert(1), page.Sollwert(4), page.Schalter(5),
                                                     page.SollwertZahl(7)})
        touch(w);
    key(6);
    // Four rows plus key 6 make five messages.
    EXPECT_EQ(boxes(), QStringList(5, QStringLiteral("No input allowed")));
    EXPECT_FALSE(page.Selection->Start());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_FALSE(page.Eingabemaske->Offen());
    EXPECT_FALSE(page.state().WerteGeändert);
    EXPECT_FALSE(page.state().ZeileGeändert(5));
    EXPECT_FALSE(page.state().ZeileGeändert(7));
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
}

TEST_F(Input, ShowColoursTheRowsForTheLoadedDefinitions) {
    seed.level = 3;  // brand rows need 3, the switch 2, the timer 4
    Tessaro& page = showNoting();
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(page.Sollwert(r)->isEnabled()) << r;
    EXPECT_TRUE(page.Schalter(5)->Bedienbar());
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    touch(page.SollwertZahl(7));
    EXPECT_FALSE(page.Eingabemaske->Offen());
}

TEST_F(Input, ALogoutTakesEffectAtTheNextTouch) {
    Tessaro& page = showNoting();
    // Changes the server's variable alone; the page keeps its old level until the touch reads the
    // new one.
    setLevel(2);  // the brand rows need 3
    touch(page.Sollwert(1));
    EXPECT_FALSE(page.Selection->Start());
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());  // redrawn for the level it has now
    EXPECT_EQ(page.state().PasswortStufe, 2);
    touch(page.Schalter(5));  // the switch needs 2
    EXPECT_TRUE(page.state().ZeileGeändert(5));
}

// The level as the server reports it: only a whole number 0 to 5 counts, anything else is 0.
struct LevelCase {
    const char* name;
    Variant level;
    // A failed read outweighs the stored value: the case stores 5 and must still count as 0.
    bool readFails;
    bool switchOpens;  // the switch needs level 2
};

class Levels : public InputFixture, public ::testing::WithParamInterface<LevelCase> {};

// The switch needs level 2, so it serves as the probe: it toggles for a reported 2 and stays put
// when the level counts as 0.
TEST_P(Levels, CountAsReportedOrZero) {
    const LevelCase& c = GetParam();
    Tessaro& page = showNoting();
    server().setVariable(ProcessVariable::passwort(), c.level);
    if (c.readFails) server().failRead(ProcessVariable::passwort());
    touch(page.Schalter(5));
    EXPECT_EQ(page.state().ZeileGeändert(5), c.switchOpens);
}

// 2.5 would open the switch if it were rounded or cut to 2, and so would 6 if it were limited to
// 5; both must count as 0 instead. 2.0 is a whole number and counts.
INSTANTIATE_TEST_SUITE_P(
    Reported, Levels,
    ::testing::Values(LevelCase{"two", Variant(int16_t{2}), false, true},
                      LevelCase{"twoAsDouble", Variant(2.0), false, true},
                      LevelCase{"readFails", Variant(int16_t{5}), true, false},
                      LevelCase{"fraction", Variant(2.5), false, false},
                      LevelCase{"fractionRoundingToSix", Variant(5.5), false, false},
                      LevelCase{"aboveFive", Variant(int16_t{6}), false, false},
                      LevelCase{"negative", Variant(int16_t{-1}), false, false},
                      LevelCase{"text", Variant(QStringLiteral("admin")), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, ADefinitionWhoseLevelCouldNotBeLoadedNeedsTheHighestLevel) {
    seed.level = 4;
    // Installs early, so that the database exists and can be altered before the page loads it.
    install();
    {
        SQLite::Database db(path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString(), SQLite::OPEN_READWRITE);
        // Text in the level column can't be loaded as a level. With the usual 2 the operator's
        // level 4 would be enough; here 5 is asked for.
        db.exec("UPDATE PRESET_DEFS SET Pass = 'none' WHERE var_name = 'manuell'");
    }
    Tessaro& page = showNoting();
    EXPECT_FALSE(page.Schalter(5)->Bedienbar());
    touch(page.Schalter(5));
    EXPECT_FALSE(page.state().ZeileGeändert(5));
}

TEST_F(Input, BelowTheHighestLevelLimitsEditingEnds) {
    Tessaro& page = showNoting();
    key(4);
    ASSERT_TRUE(page.state().EngineModus);
    // At level 5 a new Show keeps it on, and key 6 stays locked meanwhile.
    showAgain();
    settle();
    EXPECT_TRUE(page.state().EngineModus);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(6));

    setLevel(3);
    touch(page.Schalter(5));  // the fresh read ends limits editing: the switch toggles instead
    EXPECT_FALSE(page.state().EngineModus);
    EXPECT_FALSE(page.IniEingabe->Offen());
    EXPECT_TRUE(page.state().ZeileGeändert(5));
    // The stored colour has to change as well, or the next footer release would paint key 4 bright
    // green again.
    EXPECT_EQ(page.state().TastenFarbe(4), kLightGrey);
    key(11);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kLightGrey);
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(4));

    // And Show does the same.
    setLevel(5);
    key(4);
    setLevel(3);
    page.Fußzeile->setTastenFreigabe(4, true);
    showAgain();
    settle();
    EXPECT_FALSE(page.state().EngineModus);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kLightGrey);
    EXPECT_EQ(page.state().TastenFarbe(4), kLightGrey);
}

TEST_F(Input, KeySixNeedsTheBrandRowsLevel) {
    files.tessaroIni.replace(QStringLiteral("F6=false"), QStringLiteral("F6=true"));
    seed.level = 2;  // the brand rows need 3
    Tessaro& page = showNoting();
    // Shows that key 6 is released, so the refusal that follows comes from the level and not from
    // a locked key.
    ASSERT_TRUE(page.Fußzeile->TastenFreigabe(6));
    key(6);
    EXPECT_FALSE(page.Selection->Start());
    EXPECT_FALSE(page.state().MarkeBearbeiten);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));  // the footer was never locked
    setLevel(3);
    key(6);
    EXPECT_TRUE(page.Selection->Start());
    EXPECT_TRUE(page.state().MarkeBearbeiten);
}

TEST_F(Input, AWidgetAlreadyOpenIgnoresTouches) {
    Tessaro& page = showNoting();
    touch(page.SollwertZahl(7));
    ASSERT_TRUE(page.Eingabemaske->Offen());
    touch(page.Schalter(5));
    touch(page.Sollwert(1));
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    EXPECT_FALSE(page.state().ZeileGeändert(5));
    EXPECT_FALSE(page.Selection->Start());
    // Touches on other rows are dropped without a message while the mask is open.
    EXPECT_TRUE(boxes().isEmpty());
}

// The cyclic refresh hands the timer field's bound variable a value only when it changed.
TEST_F(Input, TheCyclicRefreshWritesTheBoundTimerVariableOnlyOnAChange) {
    Tessaro& page = showNoting();
    QStringList written;
    server().variableWritten = [&](const QString& name, const Variant&) { written << name; };
    page.TimerZyklus_Timer();
    page.TimerZyklus_Timer();
    EXPECT_EQ(written.count(ProcessVariable::sollwertZahl7()), 0);
    EXPECT_EQ(written.count(timerOf(1)), 0);  // the machines have it since the page's start
    writeText(QStringLiteral("Parameter/Program.ini"),
              QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=31\r\n"));
    page.TimerZyklus_Timer();
    page.TimerZyklus_Timer();
    EXPECT_EQ(written.count(ProcessVariable::sollwertZahl7()), 1);
    // A write that failed is tried again at the next tick.
    writeText(QStringLiteral("Parameter/Program.ini"),
              QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=32\r\n"));
    server().failWrite(ProcessVariable::sollwertZahl7());
    page.TimerZyklus_Timer();
    server().clearFaults();
    page.TimerZyklus_Timer();
    EXPECT_EQ(written.count(ProcessVariable::sollwertZahl7()), 2);
    server().variableWritten = nullptr;
}

}  // namespace
