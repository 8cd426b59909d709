// The input line and the on-screen keyboard: the key coding, MaxLaenge, and the keyboard's
// keys touched through Qt Test feeding the line as the page connects them.
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/touch_key.h"

#include <QTest>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

struct Edit {
    const char* name;
    const char* vorgabe;
    std::vector<int16_t> codes;
    const char* text;  // after the codes
    int cursor;
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class LineEdits : public ::testing::TestWithParam<Edit> {};

TEST_P(LineEdits, EachCodeMakesItsEdit) {
    const Edit& e = GetParam();
    EingabeZeile line;
    line.setVorgabe(QString::fromUtf8(e.vorgabe));
    line.setMaxLaenge(30);
    for (int16_t code : e.codes) line.setTastenCode(code);
    EXPECT_EQ(line.text(), QString::fromUtf8(e.text));
    EXPECT_EQ(line.cursorPosition(), e.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Coding, LineEdits,
    ::testing::Values(
        Edit{"characters", "", {'a', 'B', ' ', '7', 228, 223, 214}, "aB 7\u00e4\u00df\u00d6", 7},
        Edit{"ampersand", "A", {254}, "A&", 2},
        // Windows-1252, the panel's code page: 128 is the euro sign, 138 Š, 156 œ.
        Edit{"codePage", "", {128, 138, 156, 'x'}, "\u20ac\u0160\u0153x", 4},
        Edit{"backspace", "Abc", {1008}, "Ab", 2},
        Edit{"backspaceAtStart", "Abc", {2011, 1008}, "Abc", 0},
        Edit{"home", "Abc", {2011, 'x'}, "xAbc", 1},
        Edit{"deleteAtCursor", "Abc", {2011, 2013}, "bc", 0},
        Edit{"deleteAtEnd", "Abc", {2013}, "Abc", 3},
        Edit{"end", "Abc", {2011, 2014, 'd'}, "Abcd", 4},
        Edit{"left", "Abc", {2020, 'x'}, "Abxc", 3},
        Edit{"leftStopsAtStart", "Ab", {2020, 2020, 2020, 'x'}, "xAb", 1},
        Edit{"right", "Abc", {2011, 2022, 'x'}, "Axbc", 2},
        Edit{"rightStopsAtEnd", "Ab", {2022, 'x'}, "Abx", 3},
        // Codes outside the coding, and control characters, change nothing.
        Edit{"ignored", "Ab", {0, -1, 255, 256, 999, 1000, 1009, 2012, 2021, 9, 13, 27, 127, 129, 141, 143, 144, 157, 32767}, "Ab", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EingabeZeileTest, EnterEndsWithTheTextEscapeWithTheStartText) {
    EingabeZeile line;
    std::vector<QString> ends;
    line.Ende.connect([&](QString& text) { ends.push_back(text); });
    line.setVorgabe("Marke");
    line.setTastenCode('X');
    line.setTastenCode(1013);
    line.setTastenCode(1027);
    EXPECT_THAT(ends, ElementsAre("MarkeX", "Marke"));
    EXPECT_EQ(line.text(), "Marke");  // Escape dropped the edit
}

TEST(EingabeZeileTest, StopsAtMaxLaengeAndKeepsALongerStartText) {
    EingabeZeile line;
    line.setMaxLaenge(15);
    line.setVorgabe("");
    for (int i = 0; i < 40; ++i) line.setTastenCode(static_cast<int16_t>('a' + i % 26));
    EXPECT_EQ(line.text(), "abcdefghijklmno");
    line.setTastenCode(254);
    EXPECT_EQ(line.text().size(), 15);
    line.setTastenCode(1008);
    line.setTastenCode(254);
    EXPECT_EQ(line.text(), "abcdefghijklmn&");

    // A start text beyond MaxLaenge is kept whole (nothing of the brand is lost); it takes no
    // more characters, but it can be shortened.
    const QString longText(40, u'W');
    line.setVorgabe(longText);
    line.setTastenCode('x');
    EXPECT_EQ(line.text(), longText);
    line.setTastenCode(1008);
    EXPECT_EQ(line.text().size(), 39);
    line.resize(600, 60);
    line.grab();  // paints the overlong text
    QString ended;
    line.Ende.connect([&](QString& text) { ended = text; });
    line.setTastenCode(1013);
    EXPECT_EQ(ended.size(), 39);
}

TEST(EingabeZeileTest, FontSizeReadsAsAByteAndTouchesRaiseClick) {
    EingabeZeile line;
    line.setSchriftgroesse(36.0f * 600 / 1024);
    EXPECT_EQ(line.Schriftgroesse(), 21);
    line.setSchriftgroesse(400.0f);
    EXPECT_EQ(line.Schriftgroesse(), 255);
    int clicks = 0;
    line.Click.connect([&] { ++clicks; });
    line.resize(300, 50);
    line.show();
    QTest::mouseClick(&line, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() {
        keyboard.setTwips(0, 0, 13890, 5895);
        keyboard.show();
        keyboard.Eingabe.connect([this](int16_t code) {
            codes.push_back(code);
            line.setTastenCode(code);
        });
        line.setMaxLaenge(30);
    }
    void touch(int16_t code) {
        TouchKey* key = keyboard.keyForCode(code);
        ASSERT_NE(key, nullptr) << code;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    void shift() { QTest::mouseClick(keyboard.keyShift(), Qt::LeftButton); }
    Tastatur keyboard;
    EingabeZeile line;
    std::vector<int> codes;
};

TEST_F(KeyboardTest, GermanKeysTypeIntoTheLine) {
    line.setVorgabe("");
    // "Größe & Co": shift holds for one character, the umlauts and ß have their own keys.
    shift();
    touch('G');
    for (int16_t c : {int16_t{'r'}, int16_t{246}, int16_t{223}, int16_t{'e'}, int16_t{' '}}) touch(c);
    shift();
    touch(254);
    touch(' ');
    shift();
    touch('C');
    touch('o');
    EXPECT_EQ(line.text(), QString::fromUtf8("Größe & Co"));
    EXPECT_FALSE(keyboard.shifted());

    // Caps: letters upper case until pressed again; umlauts follow it.
    QTest::mouseClick(keyboard.keyCaps(), Qt::LeftButton);
    touch(220);
    touch('X');
    QTest::mouseClick(keyboard.keyCaps(), Qt::LeftButton);
    touch(252);
    EXPECT_EQ(line.text(), QString::fromUtf8("Größe & CoÜXü"));

    // The editing keys: Pos1, Entf, Ende, the arrows, backspace, then Enter and Escape.
    codes.clear();
    for (int16_t c : {2011, 2013, 2014, 2020, 1008, 2022, 1013, 1027}) touch(c);
    EXPECT_THAT(codes, ElementsAre(2011, 2013, 2014, 2020, 1008, 2022, 1013, 1027));
    EXPECT_EQ(line.text(), "");  // Escape went back to the empty start text
}

TEST_F(KeyboardTest, AltGrGivesTheThirdLevelForOneCharacter) {
    line.setVorgabe("");
    const auto altGr = [&] { QTest::mouseClick(keyboard.keyAltGr(), Qt::LeftButton); };
    altGr();
    ASSERT_NE(keyboard.keyForCode('@'), nullptr);
    EXPECT_TRUE(keyboard.keyForCode('@')->isEnabled());
    // A key without a third character is locked meanwhile.
    TouchKey* a = nullptr;
    for (TouchKey* key : keyboard.findChildren<TouchKey*>())
        if (key->caption() == "a") a = key;
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    touch('@');
    EXPECT_TRUE(a->isEnabled());  // released after one character
    touch('q');
    altGr();
    touch(181);
    altGr();
    touch('|');
    altGr();
    touch(' ');  // the space bar, never locked, still types its space
    touch('x');
    altGr();
    touch(128);  // AltGr+E, the euro sign: 128 in the panel's code page
    EXPECT_EQ(line.text(), QString::fromUtf8("@qµ| x€"));
}

TEST_F(KeyboardTest, KeysTileTheKeyboardAtBothSizes) {
    for (const auto& [w, h] : {std::pair{11200.0f, 3570.0f}, std::pair{13890.0f, 5895.0f}}) {
        SCOPED_TRACE(w);
        keyboard.setTwips(0, 0, w, h);
        const QRect area = keyboard.rect();
        int keys = 0;
        for (TouchKey* key : keyboard.findChildren<TouchKey*>()) {
            ++keys;
            EXPECT_TRUE(area.contains(key->geometry())) << key->caption().toStdString();
            // A finger-sized key: one fifth of the height, at least a fifteenth of the width.
            EXPECT_GE(key->height(), area.height() / 5 - 1);
            EXPECT_GE(key->width(), area.width() / 15 - 1);
        }
        EXPECT_GE(keys, 60);
    }
}

}  // namespace
