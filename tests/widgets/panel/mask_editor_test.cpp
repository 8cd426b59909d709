// The numeric input mask on a value field with limits, and the definition editor's limits
// and access level, touched through Qt Test on real widgets.
#include "values/failure.h"
#include "outside/components.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/touch_key.h"
#include "outside/processdata/variable_access.h"
#include "tests/widgets/kit/temp_files.h"
#include "tests/support/recorders.h"

#include <QTest>
#include <gmock/gmock.h>
#include <random>

using ::testing::HasSubstr;

namespace {

// The widgets' wording comes from the language table: each test starts without one (the
// English texts) and can write its own.
class LanguageFixture {
protected:
    LanguageFixture() {
        language::reset();
        language::setMissingTextHook([this](const QString& m) { reports << m; });
    }
    ~LanguageFixture() { language::reset(); }
    void writeTable(const QByteArray& content) {
        files.write("Language\\Texts.txt", content);
        language::reload();
        reports.clear();  // from here on: what the new table gives rise to
    }
    TempFiles files;
    QStringList reports;
};

class MaskTest : public ::testing::Test, protected LanguageFixture {
protected:
    MaskTest() {
        field.setValue(Variant(int16_t{10}));
        field.setLowerLimit(" 5");
        field.setMember(21, Variant(" 30"));  // the upper limit, as the page hands it over
        mask.setTwips(0, 0, 4125, 9315);
        mask.show();
        mask.EingabeAenderung.connect([this] { ++changes; });
        mask.Eingabefertig.connect([this] { ++ends; });
        mask.setZiel(&field);
        mask.setOffen(true);
    }
    void type(const QString& keys) {
        for (QChar k : keys) {
            TouchKey* key = mask.keyFor(k);
            ASSERT_NE(key, nullptr) << int(k.unicode());
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
    Recorders recorders;
    VWSVarIn field;
    Eingabemaske mask;
    int changes = 0, ends = 0;
};

TEST_F(MaskTest, AValueWithinTheLimitsGoesIntoTheField) {
    EXPECT_EQ(mask.entry(), "10");  // opens on the field's value
    type("25\r");
    EXPECT_EQ(field.Value().toLong(), 25);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(mask.message().isEmpty());
}

TEST_F(MaskTest, RefusesValuesOutsideTheLimitsKeepsTheOldOneAndSaysWhy) {
    struct Case {
        const char* keys;
        const char* why;
    } cases[] = {{"45\r", "30"}, {"30.5\r", "30"}, {"4\r", "5"}, {"7-\r", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        type("C");
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(field.Value().toLong(), 10);
        EXPECT_THAT(mask.message().toStdString(), HasSubstr(c.why));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(ends, 0);  // stays open for a better value
    }
    // The limits themselves are allowed.
    type("C30\r");
    EXPECT_EQ(field.Value().toLong(), 30);
    EXPECT_TRUE(mask.message().isEmpty());
}

TEST_F(MaskTest, NonNumericInputNeverReachesTheField) {
    QTest::keyClicks(&mask, "a#x,\t");  // letters do nothing; the comma is the decimal point
    EXPECT_EQ(mask.entry(), "0.");
    type("C-\r");  // a sign alone is no number
    EXPECT_THAT(mask.message().toStdString(), HasSubstr("not a number"));
    type("C\r");
    EXPECT_THAT(mask.message().toStdString(), HasSubstr("enter a number"));
    type("C");
    for (int i = 0; i < 40; ++i) type("9");  // the entry stops growing
    EXPECT_LE(mask.entry().size(), 12);
    type("C1..5.");
    EXPECT_EQ(mask.entry(), "1.5");
    EXPECT_EQ(field.Value().toLong(), 10);
    EXPECT_EQ(changes, 0);
}

TEST_F(MaskTest, PhysicalKeysEscapeAndAnUnchangedValueRaiseNoChange) {
    QTest::keyClicks(&mask, "12");
    QTest::keyClick(&mask, Qt::Key_Backspace);
    EXPECT_EQ(mask.entry(), "1");
    QTest::keyClick(&mask, Qt::Key_Escape);  // drops the entry
    EXPECT_EQ(field.Value().toLong(), 10);
    EXPECT_EQ(ends, 1);

    mask.setOffen(true);
    QTest::keyClick(&mask, Qt::Key_Return);  // nothing typed
    mask.setOffen(true);
    QTest::keyClicks(&mask, "10");
    QTest::keyClick(&mask, Qt::Key_Enter);  // the same value again
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ends, 3);

    // The page may hold the value as the text it read from the machine.
    field.setValue(Variant(" 10"));
    mask.setOffen(true);
    QTest::keyClicks(&mask, "10");
    QTest::keyClick(&mask, Qt::Key_Return);
    EXPECT_EQ(changes, 0);

    mask.setOffen(true);
    QTest::keyClicks(&mask, "6.5");
    QTest::keyClick(&mask, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(field.Value().toDouble(), 6.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(MaskTest, WithoutNumericLimitsAnyNumberIsTaken) {
    field.setLowerLimit("");
    field.setMember(21, Variant("none"));
    mask.setOffen(true);
    type("9999\r");
    EXPECT_EQ(field.Value().toLong(), 9999);
}

TEST_F(MaskTest, AFieldThatGoesAwayLeavesTheMaskWithoutATarget) {
    auto* gone = new VWSVarIn;
    gone->setValue(Variant(int16_t{3}));
    mask.setZiel(gone);
    delete gone;
    EXPECT_EQ(mask.Ziel(), nullptr);
    type("7\r");  // nothing to write into: the input just ends
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(MaskTest, MessagesComeFromTheLanguageTableAndEnglishStandsInWhereItHasNone) {
    writeTable("key\tde\ten\n"
               "Standard.16013\tZu gro\xc3\x9f: h\xc3\xb6""chstens %1.\tToo big, %1 at most.\n"
               "Standard.16012\tZu klein!\n"  // lost its %1: the limit must still show
               "Standard.16011\t\t'%1'?\n");   // no German text
    struct Case {
        const char* language;
        const char* keys;
        const char* message;
    } cases[] = {
        {"de", "45\r", "Zu gro\xc3\x9f: h\xc3\xb6""chstens 30."},
        {"de", "4\r", "Too small: the lowest value is 5."},
        {"de", "-\r", "'-' is not a number."},
        {"de", "\r", "Please enter a number."},  // a key the table lacks
        {"en", "45\r", "Too big, 30 at most."},
        {"en", "-\r", "'-'?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.keys);
        language::setCurrent(QString::fromLatin1(c.language));
        type("C");
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(mask.message(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();  // the fallback is no fault
    EXPECT_EQ(field.Value().toLong(), 10);
}

class FailingAccess : public VariableAccess {
public:
    void WriteVariable(const QString& name, Variant&) override {
        throw Failure(-2147217900, "Variable '" + name + "' is unknown", "Server");
    }
    Variant ReadVariable(const QString&) override { return {}; }
};

TEST_F(MaskTest, AFieldThatCanNotBeWrittenKeepsTheMaskOpenWithTheReason) {
    componentFactories().variableAccess = [] { return std::make_unique<FailingAccess>(); };
    releaseSharedComponents();
    field.setVarName("Ch-1.intern_v<.i1_01>");
    type("20\r");
    EXPECT_THAT(mask.message().toStdString(), HasSubstr("is unknown"));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(changes, 0);
    releaseSharedComponents();
}

class EditorTest : public ::testing::Test, protected LanguageFixture {
protected:
    EditorTest() {
        editor.setTwips(0, 0, 7530, 4920);
        editor.setZahlenwert(true);
        editor.setAbsMinimum(0);
        editor.setAbsMaximum(100);
        editor.setMinimum(10);
        editor.setMaximum(20);
        editor.setStufe(3);
        editor.setOffen(true);
        editor.show();
        editor.EingabeFertig.connect([this] { ++ends; });
    }
    void touch(int row, int direction, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(editor.stepKey(row, direction), Qt::LeftButton);
    }
    IniEingabe editor;
    int ends = 0;
};

TEST_F(EditorTest, MinimumStaysAtOrBelowMaximumWithinTheAbsoluteLimits) {
    touch(0, +1, 30);
    EXPECT_EQ(editor.Minimum(), 20);  // up to the maximum, no further
    touch(1, -1, 30);
    EXPECT_EQ(editor.Maximum(), 20);  // down to the minimum, no further
    touch(0, -1, 30);
    EXPECT_EQ(editor.Minimum(), 0);
    touch(1, +1, 120);
    EXPECT_EQ(editor.Maximum(), 100);
    EXPECT_FALSE(editor.stepKey(1, +1)->isEnabled());  // shown locked at the limit
    touch(2, +1, 9);
    EXPECT_EQ(editor.Stufe(), 5);
    touch(2, -1, 9);
    EXPECT_EQ(editor.Stufe(), 0);
    QTest::mouseClick(editor.okKey(), Qt::LeftButton);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(editor.Minimum(), 0);
    EXPECT_EQ(editor.Maximum(), 100);
}

TEST_F(EditorTest, AnySequenceOfStepsKeepsTheOrder) {
    // Definitions that break the rules are put right when the editor opens, then every step
    // keeps them right.
    editor.setAbsMinimum(-50);
    editor.setAbsMaximum(50);
    editor.setMinimum(80);
    editor.setMaximum(-70);
    editor.setStufe(9);
    editor.setOffen(true);
    EXPECT_EQ(editor.Maximum(), -50);
    EXPECT_EQ(editor.Minimum(), -50);
    EXPECT_EQ(editor.Stufe(), 5);
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        editor.step(static_cast<int>(random() % 3), random() % 2 ? 1 : -1);
        ASSERT_LE(-50, editor.Minimum()) << i;
        ASSERT_LE(editor.Minimum(), editor.Maximum()) << i;
        ASSERT_LE(editor.Maximum(), 50) << i;
        ASSERT_GE(editor.Stufe(), 0);
        ASSERT_LE(editor.Stufe(), 5);
    }
}

TEST_F(EditorTest, EscapePutsBackTheOpeningValuesAndFocusLossIsRaised) {
    touch(0, +1, 3);
    touch(2, +1);
    QTest::mouseClick(editor.escKey(), Qt::LeftButton);
    EXPECT_EQ(editor.Minimum(), 10);
    EXPECT_EQ(editor.Stufe(), 3);
    EXPECT_EQ(ends, 1);

    // ESC gives back the definition as it came, even one the editor had to put right.
    editor.setMinimum(30);
    editor.setOffen(true);
    EXPECT_EQ(editor.Minimum(), 20);
    QTest::mouseClick(editor.escKey(), Qt::LeftButton);
    EXPECT_EQ(editor.Minimum(), 30);

    int lost = 0;
    editor.LostFocus.connect([&] { ++lost; });
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    QApplication::setActiveWindow(&editor);
    editor.setFocus();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    EXPECT_GE(lost, 1);
}

TEST_F(EditorTest, RowNamesFollowTheLanguageTableWithEnglishWhereItHasNone) {
    EXPECT_EQ(editor.rowName(2), "Access level");  // no table
    writeTable("key\tde\tar\n"
               "Standard.16003\tZugriffsstufe\t\xd9\x85\xd8\xb3\xd8\xaa\xd9\x88\xd9\x89\n"
               "Standard.16001\tUntergrenze\n");
    QApplication::processEvents();  // a shown editor takes the new texts at once
    EXPECT_EQ(editor.rowName(0), "Untergrenze");
    EXPECT_EQ(editor.rowName(1), "Maximum");
    EXPECT_EQ(editor.rowName(2), "Zugriffsstufe");
    language::setCurrent("ar");
    QApplication::processEvents();
    EXPECT_EQ(editor.rowName(0), "Minimum");
    EXPECT_EQ(editor.rowName(2), QString::fromUtf8("\xd9\x85\xd8\xb3\xd8\xaa\xd9\x88\xd9\x89"));

    // A hidden editor follows when it is shown next.
    editor.hide();
    language::setCurrent("de");
    editor.show();
    EXPECT_EQ(editor.rowName(2), "Zugriffsstufe");
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
}

TEST_F(EditorTest, WithoutZahlenwertOnlyTheLevelIsOffered) {
    editor.setZahlenwert(false);
    editor.setMinimum(90);  // a brand row's limits are not shown, and never changed
    editor.setOffen(true);
    EXPECT_FALSE(editor.stepKey(0, +1)->isVisible());
    EXPECT_FALSE(editor.stepKey(1, +1)->isVisible());
    EXPECT_TRUE(editor.stepKey(2, +1)->isVisible());
    touch(2, +1);
    EXPECT_EQ(editor.Stufe(), 4);
    EXPECT_EQ(editor.Minimum(), 90);
}

}  // namespace
