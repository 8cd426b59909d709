// The label, value-field, key and language kit on real widgets.
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_lang_select.h"
#include "widgets/kit/vws_var_in.h"
#include "outside/processdata/variable_access.h"
#include "values/failure.h"
#include "tests/widgets/kit/temp_files.h"
#include "tests/support/recorders.h"

#include <QTest>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The language functions work on state shared by the whole program, so each test starts and ends
// with a reset. The hook captures this fixture and must not be called once the fixture is gone;
// the destructor's reset runs while reports still exists.
class LanguageTest : public ::testing::Test {
protected:
    LanguageTest() {
        language::reset();
        language::setMissingTextHook([this](const QString& m) { reports << m; });
    }
    ~LanguageTest() override { language::reset(); }
    Recorders recorders;
    TempFiles files;
    QStringList reports;
};

// The rows cover the gaps a table can have: Standard.15000 ends before the "ar" column, and
// @Tessaro.11 has an empty "en" cell. The latter also holds a backslash followed by n, two
// characters in the file that are read back as a line break.
const QByteArray kTable =
    "key\tde\ten\tar\n"
    "# a comment line\n"
    "@Tessaro.0\tVoreinstellungen\tPresets\t\xd8\xa5\xd8\xb9\xd8\xaf\xd8\xa7\xd8\xaf\n"
    "Standard.15000\tKeine Eingabe erlaubt\tNo input allowed\n"
    "@Tessaro.11\tZeile 1\\nZeile 2\t\tx\n";

TEST_F(LanguageTest, TextsFollowTheCurrentLanguageAndMissingKeysShowThemselvesOnce) {
    files.write("Language\\Texts.txt", kTable);
    VWSLangSelect select;
    EXPECT_THAT(select.Languages(), ElementsAre("de", "en", "ar"));
    EXPECT_EQ(select.Language(), "de");
    EXPECT_EQ(select.GetText("@Tessaro.0"), "Voreinstellungen");
    EXPECT_EQ(select.GetText("@Tessaro.11"), "Zeile 1\nZeile 2");

    VWSIndex label;
    label.setTextKey("@Tessaro.0");
    // The label is neither told of the change nor given its key again; it follows because the
    // select object and the labels share one current language.
    select.setLanguage("en");
    EXPECT_EQ(label.Text(), "Presets");
    select.setLanguage("ar");
    EXPECT_EQ(label.Text(), QString::fromUtf8("\xd8\xa5\xd8\xb9\xd8\xaf\xd8\xa7\xd8\xaf"));

    // A key without text in the language (empty cell, short line, unknown key) shows the key.
    EXPECT_EQ(select.GetText("Standard.15000"), "Standard.15000");
    select.setLanguage("en");
    EXPECT_EQ(select.GetText("@Tessaro.11"), "@Tessaro.11");
    label.setTextKey("@Tessaro.999");
    EXPECT_EQ(label.Text(), "@Tessaro.999");
    EXPECT_EQ(label.Text(), "@Tessaro.999");
    // The label's text was asked for twice, yet one report names the key. The filter leaves out
    // reports about other keys, such as the two missing texts looked up above.
    EXPECT_EQ(reports.filter("@Tessaro.999").size(), 1);
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(LanguageTest, BrokenTablesNeverCrashAndNeverGiveAnEmptyLabel) {
    const QByteArray cases[] = {
        "",                                                   // empty file
        "no header here\nStandard.1\tText\n",                 // header missing
        "key\tde\n\t\t\n\tlonely text\nStandard.1\n\xff\xfe\x01\n",  // lines without key or text
        "\xef\xbb\xbfkey\tde\r\nStandard.2\tZwei\r\n",        // BOM and CR LF from a spreadsheet
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        files.write("Language\\Texts.txt", content);
        language::reload();
        // Only the second table has a line with both this key and a text, and that one lacks its
        // header. What is shown may therefore differ from case to case; the rule held here is that
        // it is never empty.
        EXPECT_FALSE(language::text("Standard.1").isEmpty());
        VWSIndex label;
        label.setTextKey("Standard.1");
        label.resize(200, 30);
        label.grab();  // paints
        EXPECT_FALSE(label.Text().isEmpty());
    }
    // Reads the last table of the loop, so the spreadsheet case must stay at the end of the list.
    // A byte-order mark taken as part of the header, or a carriage return left on the last cell,
    // would spoil this text.
    EXPECT_EQ(language::text("Standard.2"), "Zwei");
}

TEST_F(LanguageTest, TablesSavedBySpreadsheetsReadBack) {
    // Tab-separated text as a spreadsheet saves it: quoted cells with doubled quotes, a tab
    // and a line break inside; a hand-written quote that closes nothing stays as it stands.
    const QByteArray exported =
        "key\tde\ten\r\n"
        "Standard.1\t\"Taste \"\"OK\"\"\"\tPress \"OK\" now\r\n"
        "Standard.2\t\"Zeile 1\nZeile 2\tmit Tab\"\tTwo\r\n"
        "Standard.3\t\"offen\tOpen\r\n"
        "Standard.4\tVier\tFour\r\n";
    files.write("Language\\Texts.txt", exported);
    EXPECT_EQ(language::text("Standard.1"), "Taste \"OK\"");
    EXPECT_EQ(language::text("Standard.2"), "Zeile 1\nZeile 2\tmit Tab");
    // No further quote follows in the file, so nothing closes this one. A reader that took the
    // rest of the file into the cell would also lose Standard.4, which is why that key is checked
    // as well.
    EXPECT_EQ(language::text("Standard.3"), "\"offen");
    EXPECT_EQ(language::text("Standard.4"), "Vier");
    language::setCurrent("en");
    EXPECT_EQ(language::text("Standard.1"), "Press \"OK\" now");
    EXPECT_EQ(language::text("Standard.4"), "Four");

    // "Unicode text" from a spreadsheet: UTF-16 with its byte-order mark.
    const QString utf16 = QStringLiteral("key\tde\nStandard.5\tF\u00fcnf\n");
    QByteArray bytes("\xff\xfe", 2);
    // The size counts 16-bit units, hence twice as many bytes. They are copied in the machine's
    // own byte order, which agrees with the mark FF FE on a little-endian machine.
    bytes.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    files.write("Language\\Texts.txt", bytes);
    language::reset();
    EXPECT_EQ(language::text("Standard.5"), QStringLiteral("F\u00fcnf"));
}

// Files as hand editors and spreadsheets leave them: each must give the same texts as the
// plain table below, with the reports it names and no other.
TEST_F(LanguageTest, HostileAndSpreadsheetTablesReadAsThePlainOne) {
    // In the last table the languages stand in cells 2 and 4, counted from the key at 0, with
    // blank headers at 1, 3 and 5. A text must be found by its column and not by the number of its
    // language: for Standard.1, cell 2 gives "Eins", while cell 1 holds the "x" that must not
    // appear.
    const struct {
        const char* what;
        QByteArray content;
        const char* report;  // the one report expected, or nullptr
    } cases[] = {
        {"plain", "# note\nkey\tde\ten\nStandard.1\tEins\tOne\nStandard.2\tZwei\tTwo\n", nullptr},
        {"every text cell quoted, padded and quoted comments",
         "\"# note, \"\"quoted\"\"\"\t\t\n# padded\t\t\n\"key\"\t\"de\"\t\"en\"\n"
         "\"Standard.1\"\t\"Eins\"\t\"One\"\n\"Standard.2\"\t\"Zwei\"\t\"Two\"\n",
         nullptr},
        {"CR-only line ends", "key\tde\ten\rStandard.1\tEins\tOne\rStandard.2\tZwei\tTwo\r", nullptr},
        {"blank header cells are no language",
         "key\t\tde\t \ten\t\nStandard.1\tx\tEins\ty\tOne\nStandard.2\t\tZwei\t\tTwo\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        files.write("Language\\Texts.txt", c.content);
        // The pass before ended with "en" chosen; the reset brings back the first language, which
        // the "Eins" below relies on. The hook is set again after it, so that reports of this pass
        // are collected.
        language::reset();
        language::setMissingTextHook([this](const QString& m) { reports << m; });
        EXPECT_THAT(language::languages(), ElementsAre("de", "en"));
        EXPECT_EQ(language::text("Standard.1"), "Eins");
        EXPECT_EQ(language::text("Standard.2"), "Zwei");
        language::setCurrent("en");
        EXPECT_EQ(language::text("Standard.1"), "One");
        EXPECT_EQ(language::text("Standard.2"), "Two");
        // A comment line must not become a key, even where a spreadsheet has quoted it or padded
        // it with empty cells.
        EXPECT_FALSE(language::hasText("# note"));
        EXPECT_FALSE(language::hasText("# padded"));
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
    }
}

TEST_F(LanguageTest, AStrayQuoteTakesNothingBeyondItsCell) {
    // A quote that opens a cell but closes before other text is an ordinary character; the
    // lines after it keep their keys, however many such lines there are.
    QByteArray table = "key\tde\n\"Start\" Taste\tx\nStandard.1\t\"Start\" Taste dr\u00fccken\n";
    // Each of these lines opens a quote that closes before other text. A reader that looked on to
    // the end of the file for a better closing quote would do so 20000 times over. The first and
    // last of them are checked below.
    for (int i = 0; i < 20000; ++i)
        table += "Standard.k" + QByteArray::number(i) + "\t\"Stop\" " + QByteArray::number(i) + "\n";
    // The open quote ends with its own line, so the key on the next line must still be found.
    table += "Standard.2\t\"offen\nStandard.3\tDrei\n";
    files.write("Language\\Texts.txt", table);
    EXPECT_EQ(language::text("Standard.1"), QStringLiteral("\"Start\" Taste dr\u00fccken"));
    EXPECT_EQ(language::text("\"Start\" Taste"), "x");
    EXPECT_EQ(language::text("Standard.k0"), "\"Stop\" 0");
    EXPECT_EQ(language::text("Standard.k19999"), "\"Stop\" 19999");
    EXPECT_EQ(language::text("Standard.2"), "\"offen");
    EXPECT_EQ(language::text("Standard.3"), "Drei");
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
}

TEST_F(LanguageTest, AnAnsiTableIsReadAsWindows1252WithOneReport) {
    // The bytes are not valid UTF-8. 0x80, 0x84 and 0x93 are printable characters in Windows-1252
    // but control codes in Latin-1, so the two encodings can be told apart here. The literal is
    // split after \xdf because the following e would otherwise be read as a further hex digit.
    files.write("Language\\Texts.txt", "key\tde\nStandard.1\tF\xfcnf \x80\nStandard.2\t\x84Gr\xf6\xdf" "e\x93\n");
    EXPECT_EQ(language::text("Standard.1"), QStringLiteral("F\u00fcnf \u20ac"));
    EXPECT_EQ(language::text("Standard.2"), QStringLiteral("\u201eGr\u00f6\u00dfe\u201c"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("Windows-1252")) << reports[0].toStdString();
}

TEST_F(LanguageTest, MissingTableReportsOnceAndShowsKeys) {
    VWSIndex label;
    label.setTextKey("Standard.1");
    EXPECT_EQ(label.Text(), "Standard.1");
    EXPECT_EQ(language::text("Standard.2"), "Standard.2");
    // No table was written in this test. Two keys are looked up, one of them twice, and the key
    // itself stands in for its text each time.
    EXPECT_EQ(label.Text(), "Standard.1");
    // The table's one message, and none for each key it would have held.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.filter("can not be read").size(), 1);
}

TEST(VWSIndexTest, MembersByNumberAndTouches) {
    Recorders recorders;
    VWSIndex label;
    label.setTextKey("Standard.1");
    // A text set directly takes the place of the one that the key would give.
    label.setMember(28, Variant("Brand <b>A</b>"));
    EXPECT_EQ(label.Text(), "Brand <b>A</b>");  // shown as it stands
    label.setMember(17, Variant(int32_t{0xFF00}));
    // The type is spelled out because 0x8000 is 32768, one more than an int16_t can hold.
    label.setMember(19, Variant(int32_t{0x8000}));
    EXPECT_EQ(label.BackColor(), 0xFF00);
    EXPECT_EQ(label.ForeColor(), 0x8000);
    EXPECT_THROW(label.setMember(5, Variant(int16_t{1})), Failure);

    label.setFontClass("12LSU");
    EXPECT_EQ(label.fontClass(), "12LSU");
    // The size comes from the number at the head of the class name.
    EXPECT_FLOAT_EQ(label.fontSize(), 12);
    label.setAlignment(4);
    EXPECT_EQ(label.alignment(), 4);
    // The values run from 0 to 5; the next one is refused with a Failure.
    EXPECT_THROW(label.setAlignment(6), Failure);

    int clicks = 0, downs = 0;
    label.Click.connect([&] { ++clicks; });
    label.MouseDown.connect([&](int16_t button, int16_t, float x, float) {
        ++downs;
        EXPECT_EQ(button, 1);
        // Positions arrive as 15 units to the pixel, so the click at pixel 10 is reported as 150.
        EXPECT_FLOAT_EQ(x, 10 * 15.0f);
    });
    label.resize(200, 30);
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

// Where a label's ink lies: -1 left of the middle, +1 right of it, 0 about the middle.
int inkSide(VWSIndex& label) {
    const QImage image = label.grab().toImage();
    // The bounds start crossed, so last stays at -1 when no pixel is dark enough. The result is
    // then 99, which matches none of the expected sides.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    if (last < 0) return 99;  // nothing drawn
    // Takes the midpoint between the outermost dark columns. On a label 400 pixels wide the middle
    // is 200: ink from 10 to 60 has its centre at 35 and gives -1, while centres from 191 to 209
    // count as the middle.
    const int middle = image.width() / 2, centre = (first + last) / 2;
    if (std::abs(centre - middle) < 10) return 0;
    return centre < middle ? -1 : 1;
}

TEST(VWSIndexTest, AlignmentsPlaceTheTextAndMirrorForRightToLeft) {
    // Pairs of alignment and expected side. The values 3 to 5 are tested with Arabic text and
    // mirror 0 to 2: 0 lies left and 3 right, 1 right and 4 left, while 2 and 5 are both centred.
    const std::pair<int, int> cases[] = {{0, -1}, {1, 1}, {2, 0}, {3, 1}, {4, -1}, {5, 0}};
    for (const auto& [alignment, side] : cases) {
        SCOPED_TRACE(alignment);
        VWSIndex label;
        label.resize(400, 32);
        label.setText(alignment >= 3 ? QString::fromUtf8("\xd8\xa7\xd9\x84\xd8\xb9\xd9\x84\xd8\xa7\xd9\x85\xd8\xa9")
                                     : QStringLiteral("Marke"));
        label.setAlignment(alignment);
        EXPECT_EQ(inkSide(label), side);
    }
}

// Keeps what is written and counts what is read. The name "broken" throws before anything is
// recorded, so failed calls leave both records as they were. Reads give 99 whatever was written,
// which lets a value read be told from a value set.
class RecordingAccess : public VariableAccess {
public:
    void WriteVariable(const QString& name, Variant& value) override {
        if (name == "broken") throw Failure(-2147217900, "Variable 'broken' is unknown", "Server");
        writes.emplace_back(name, value);
    }
    Variant ReadVariable(const QString& name) override {
        if (name == "broken") throw Failure(-2147217900, "Variable 'broken' is unknown", "Server");
        ++reads;
        return Variant(int16_t{99});
    }
    std::vector<std::pair<QString, Variant>> writes;
    int reads = 0;
};

TEST(VWSVarInTest, BoundFieldWritesEverySetValueAndReadsOnlyWhenAsked) {
    Recorders recorders;
    auto* access = new RecordingAccess;
    // The factory hands ownership of this one object to its caller, so it may run only once; a
    // second call would create a second owner. The test keeps the bare pointer for looking at the
    // records and must not use it after the owner is gone.
    componentFactories().variableAccess = [access] { return std::unique_ptr<VariableAccess>(access); };
    releaseSharedComponents();

    VWSVarIn field;
    field.setValue(Variant(int16_t{5}));  // unbound: only shown
    EXPECT_EQ(field.Text(), "5");
    field.setVarName("Ch-1.intern_v<.i1_01>");
    field.setValue(Variant(int32_t{30}));
    // A single write also shows that the value set before the field had a name was not passed on.
    // The check stops the test on failure, because the lines below index the first entry.
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(access->writes[0].first, "Ch-1.intern_v<.i1_01>");
    EXPECT_EQ(access->writes[0].second.toLong(), 30);
    EXPECT_EQ(access->reads, 0);

    // Reading is the page's call: it shows the variable's value and writes nothing back.
    EXPECT_EQ(field.ReadValue().toLong(), 99);
    EXPECT_EQ(field.Text(), "99");
    EXPECT_EQ(access->reads, 1);
    EXPECT_EQ(access->writes.size(), 1u);

    field.setVarName("broken");
    // The failure reaches the caller of setValue, but the new text is already in place by then.
    EXPECT_THROW(field.setValue(Variant(int32_t{7})), Failure);
    EXPECT_EQ(field.Text(), "7");  // the entry stays visible
    EXPECT_THROW(field.ReadValue(), Failure);
    EXPECT_EQ(field.Text(), "7");
    field.setVarName("");
    EXPECT_EQ(field.ReadValue().toLong(), 7);  // unbound: nothing is read
    // Still the one read from before: the failed call threw before it was counted, and the field
    // without a name did not ask at all.
    EXPECT_EQ(access->reads, 1);

    field.setMember(21, Variant(" 30"));
    // The limit stays the text that was given, with its leading blank, and is not turned into a
    // number.
    EXPECT_EQ(field.UpperLimit(), " 30");
    // The same number sets the text of a VWSIndex; member numbers hold for one class only.
    EXPECT_THROW(field.setMember(28, Variant("x")), Failure);

    int downs = 0;
    field.MouseDown.connect([&](int16_t, int16_t, float, float) { ++downs; });
    field.resize(80, 30);
    field.show();
    QTest::mousePress(&field, Qt::LeftButton);
    field.setEnabled(false);
    // A disabled field takes no mouse input, so the count stays at the one press before.
    QTest::mousePress(&field, Qt::LeftButton);
    EXPECT_EQ(downs, 1);
    releaseSharedComponents();
}

TEST(VWSKeyTest, KeysGiveKeyAndCharacterCodesAndFocusLossIsReported) {
    QWidget window;
    auto* key = new VWSKey(&window);
    auto* other = new VWSKey(&window);
    other->move(50, 0);
    window.show();
    // A widget gets the keyboard focus only in the active window; without this the focus checks at
    // the end would fail.
    QApplication::setActiveWindow(&window);
    key->setFocus();
    std::vector<int> downs, presses;
    int lost = 0, clicks = 0;
    key->KeyDown.connect([&](int16_t code, int16_t) { downs.push_back(code); });
    key->KeyPress.connect([&](int16_t code) { presses.push_back(code); });
    key->LostFocus.connect([&] { ++lost; });
    key->Click.connect([&] { ++clicks; });

    QTest::keyClick(key, Qt::Key_A);
    QTest::keyClick(key, Qt::Key_Ampersand, Qt::ShiftModifier, 0);
    QTest::keyClick(key, Qt::Key_Backspace);
    QTest::keyClick(key, Qt::Key_Return);
    QTest::keyClick(key, Qt::Key_Escape);
    QTest::keyClick(key, Qt::Key_End);
    QTest::keyClick(key, Qt::Key_Home);
    QTest::keyClick(key, Qt::Key_Delete);
    QTest::keyClick(key, Qt::Key_Tab);  // stays with the key
    // End, Home and Delete are missing here because they give no character; they appear only among
    // the key codes.
    EXPECT_THAT(presses, ElementsAre('a', '&', 8, 13, 27, 9));
    // Only the last four codes are compared, those of End, Home, Delete and Tab, whatever the
    // earlier keys left in the list.
    EXPECT_THAT(std::vector<int>(downs.end() - 4, downs.end()), ElementsAre(35, 36, 46, 9));
    // Characters come in the panel's code page, Windows-1252; one it lacks ("ł") gives none.
    presses.clear();
    for (const QChar c : QString::fromUtf8("ä€łÄ"))  // as a keyboard layout delivers them
        QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_THAT(presses, ElementsAre(228, 128, 196));
    EXPECT_TRUE(key->hasFocus());
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    other->setFocus();
    // One loss in the whole test: neither the Tab key nor the click on the key itself took the
    // focus away.
    EXPECT_EQ(lost, 1);
}

}  // namespace
