// The INI line image: OpenIni, its look-ups with the image's own matching rules, CloseIni.
#include "settings/ini_image.h"

#include "common/error_reporting.h"
#include "tests/settings/settings_fixture.h"

#include "outside/profile/code_page.h"
#include "outside/profile/profile_lines.h"
#include "settings/text_case.h"

#include <QStringList>

#include <iterator>
#include <random>
#include <sys/stat.h>

namespace {

const QString iniName = QStringLiteral("Tessaro/Tessaro.ini");

class IniImage : public SettingsFixture {
protected:
    bool open(const QByteArray& bytes, bool meldung = false) {
        writeFile(iniName, bytes);
        return OpenIni(QStringLiteral("Tessaro\\Tessaro.ini"), true, meldung);
    }
};

struct LookupCase {
    const char* file;
    const char* section;
    const char* entry;
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.file)); }

class IniImageLookup : public IniImage, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(IniImageLookup, FindsWhatTheImageRulesFind) {
    const LookupCase& c = GetParam();
    ASSERT_TRUE(open(c.file));
    EXPECT_EQ(InputIniString(QString::fromUtf8(c.section), QString::fromUtf8(c.entry), false), QString::fromUtf8(c.expected));
    CloseIni();
    EXPECT_TRUE(recorders.boxes->isEmpty());
    EXPECT_TRUE(recorders.log->reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniImageLookup,
    ::testing::Values(
        LookupCase{"[footer]\r\nf3=Key_F3.gif\r\n", "Footer", "F3", "Key_F3.gif"},     // case of names, value as is
        LookupCase{"[Footer]\r\nF3 = x\r\n", "Footer", "F3", ""},                      // blanks around "="
        LookupCase{"[Footer]\r\nF3 =x\r\n", "Footer", "F3", ""},
        LookupCase{"[Footer]\r\n F3=x\r\n", "Footer", "F3", ""},                       // blank before the entry
        LookupCase{"[Footer]\r\nF3= a b \r\n", "Footer", "F3", " a b "},               // value not trimmed
        LookupCase{"[Footer]\r\nF3=a=b\r\n", "Footer", "F3", "a=b"},
        LookupCase{"[Footer]\r\nF30=x\r\nF3=y\r\n", "Footer", "F3", "y"},              // longer name is another entry
        LookupCase{"[Footer]\r\nF3=\r\n", "Footer", "F3", ""},
        LookupCase{"[Footer] ; keys\r\nF3=x\r\n", "Footer", "F3", ""},                 // whole header line must match
        LookupCase{" [Footer]\r\nF3=x\r\n", "Footer", "F3", ""},
        LookupCase{"[Footer]\r\nA=1\r\n[Footer]\r\nF3=2\r\n", "Footer", "F3", ""},     // first section only
        LookupCase{"[Footer]\r\nF3=1\r\nF3=2\r\n", "Footer", "F3", "1"},               // first entry wins
        LookupCase{"F3=1\r\n[Footer]\r\nF4=2\r\n", "Footer", "F3", ""},                // before the header
        LookupCase{"[Footer]\r\n[Machine1]\r\nF3=1\r\n", "Footer", "F3", ""},          // in another section
        LookupCase{"[Footer]\r\n; c\r\n\r\nF3=1\r\n[M]\r\n", "Footer", "F3", "1"},     // comment, blank line
        LookupCase{"F3=1\r\n[Footer]", "Footer", "F3", ""},                            // header as last line
        LookupCase{"[Footer]\nF3=lf\n", "Footer", "F3", "lf"},                         // LF line ends
        LookupCase{"[Footer]\rF3=cr\r", "Footer", "F3", "cr"},                         // CR line ends
        LookupCase{"[Footer]\r\nF3=last", "Footer", "F3", "last"},                     // no final line end
        LookupCase{"\xEF\xBB\xBF[Footer]\r\nF3=bom\r\n", "Footer", "F3", "bom"},       // UTF-8 BOM skipped
        LookupCase{"[Ma\xDF""e]\r\nstra\xDF""e=1\r\n", "MA\xC3\x9F""E", "STRA\xC3\x9F""E", "1"},  // "ß" keeps its length
        LookupCase{"[Footer]\r\nF3=\xE4\x80\r\n", "Footer", "F3", "\xC3\xA4\xE2\x82\xAC"},         // Windows-1252
        LookupCase{"[Footer]\r\r\nA_line_longer_than_sixteen=1\n\r\nF3=mixed\r", "Footer", "F3", "mixed"},
        LookupCase{"[Gr\xFC\xDF""e]\r\nF3=1\r\n[Footer]\r\nF3=2\r\n", "Footer", "F3", "2"},  // other bytes in a header
        LookupCase{"[Footex]\r\nF3=1\r\n[Footer]\r\nF3=2\r\n", "Footer", "F3", "2"},      // same length, other name
        LookupCase{"[Footer]\r\n\xE4""F3=x\r\nF3=y\r\n", "Footer", "F3", "y"},             // other byte before the entry
        LookupCase{"[Footer]\r\nF\xE4=x\r\n", "Footer", "F\xC3\xA4", "x"}));                  // other byte in the entry

struct BooleanCase {
    const char* value;  // nullptr: no entry
    bool expected;
};

void PrintTo(const BooleanCase& c, std::ostream* os) { *os << (c.value ? ::testing::PrintToString(std::string(c.value)) : "<none>"); }

class IniImageBoolean : public IniImage, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(IniImageBoolean, IsTrueOnlyForTrueInAnyCase) {
    QByteArray file = "[Project]\r\n";
    if (GetParam().value) file += QByteArray("Flag=") + GetParam().value + "\r\n";
    ASSERT_TRUE(open(file));
    EXPECT_EQ(InputIniBoolean(QStringLiteral("Project"), QStringLiteral("Flag"), false), GetParam().expected);
    CloseIni();
}

INSTANTIATE_TEST_SUITE_P(Values, IniImageBoolean,
                         ::testing::Values(BooleanCase{"true", true}, BooleanCase{"True", true}, BooleanCase{"TRUE", true},
                                           BooleanCase{"yes", false}, BooleanCase{"1", false}, BooleanCase{"-1", false},
                                           BooleanCase{" true", false}, BooleanCase{"true ", false},
                                           BooleanCase{"", false}, BooleanCase{nullptr, false}));

// The line ends are found sixteen bytes at a time: a CR LF pair split over two such chunks is
// still one line end, and a lone CR or LF at any place is one too.
TEST_F(IniImage, LineEndsAtEveryOffsetAreFoundOnce) {
    for (const char* end : {"\r\n", "\r", "\n"}) {
        for (int pad = 0; pad <= 20; ++pad) {
            SCOPED_TRACE(::testing::Message() << "pad " << pad << " end " << (end[1] ? "CRLF" : end[0] == '\r' ? "CR" : "LF"));
            ASSERT_TRUE(open("[Footer]" + QByteArray(end) + QByteArray(pad, 'A') + end + "F3=v" + end));
            EXPECT_EQ(IniZeilenAnzahl, 3);
            EXPECT_EQ(InputIniString("Footer", "F3", false), "v");
            CloseIni();
        }
    }
}

// The image's look-ups against the rule as it reads, on decoded lines: random files of header
// and entry lines in mixed letter case, with other bytes, stray brackets and every kind of
// line end, in each code page. The image compares ASCII bytes and decodes only the rest.
QStringList linesByTheRule(const QByteArray& bytes) {
    QStringList lines;
    ProfileLines reader(bytes);
    ProfileLine line{};
    while (reader.next(line)) lines << decodeProfileText(bytes.mid(line.start, line.end - line.start));
    return lines;
}

QString lookedUpByTheRule(const QStringList& lines, const QString& section, const QString& entry) {
    const QString header = "[" + upperCased(section) + "]";
    const QString prefix = upperCased(entry) + "=";
    qsizetype i = 0;
    while (i < lines.size() && upperCased(lines[i]) != header) ++i;
    for (++i; i < lines.size() && !lines[i].startsWith('['); ++i) {
        if (upperCased(QStringView(lines[i]).left(prefix.size())) == prefix) return lines[i].mid(prefix.size());
    }
    return {};
}

TEST_F(IniImage, LookUpsAgreeWithTheRuleOnRandomFiles) {
    const char* pieces[] = {"[", "]", "=", "F", "f", "3", "a", "Ab", " ", "\xE4", "\xC4", "\xDF", "\x9A", "\x8A",
                            "\xC3\xA4", "\xFF", "sect", "SECT", "\xC4\xB1", "\xC5\xBF", "I", "s"};
    const char* ends[] = {"\r\n", "\r", "\n", ""};
    // "\xC4\xB1" and "\xC5\xBF" (dotless i, long s) upper-case to ASCII letters.
    const char* names[] = {"sect", "SECT", "F3", "f", "a", "\xC3\xA4", "\xC3\x84", "\xC3\x9F", "\xC5\xA1", "",
                           "Ab", "\xC4\xB1", "\xC5\xBF", "i", "S"};
    struct CodePageBack {
        ~CodePageBack() { setProfileCodePage("Windows-1252"); }
    } back;
    std::mt19937 random(1234);
    const auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    for (const char* page : {"Windows-1252", "UTF-8"}) {
        ASSERT_TRUE(setProfileCodePage(page));
        for (int round = 0; round < 300; ++round) {
            QByteArray file;
            for (int l = static_cast<int>(random() % 12); l > 0; --l) {
                const QByteArray before = random() % 4 == 0 ? pick(pieces) : "";
                const QByteArray after = random() % 4 == 0 ? pick(pieces) : "";
                switch (random() % 3) {
                case 0: file += before + "[" + pick(names) + "]" + after; break;
                case 1: file += before + pick(names) + after + "=" + pick(pieces); break;
                default:
                    for (int k = static_cast<int>(random() % 6); k > 0; --k) file += pick(pieces);
                }
                file += pick(ends);
            }
            const QStringList lines = linesByTheRule(file);
            ASSERT_TRUE(open(file));
            EXPECT_EQ(IniZeilenAnzahl, lines.size()) << ::testing::PrintToString(file.toStdString());
            for (int q = 0; q < 8; ++q) {
                const QString section = QString::fromUtf8(pick(names));
                const QString entry = QString::fromUtf8(pick(names));
                SCOPED_TRACE(::testing::Message() << page << " file " << ::testing::PrintToString(file.toStdString())
                                                  << " [" << section.toStdString() << "] " << entry.toStdString());
                EXPECT_EQ(InputIniString(section, entry, false), lookedUpByTheRule(lines, section, entry));
            }
            CloseIni();
        }
    }
}

// Two files put together: the second one's byte-order mark stands at the start of a line in
// the middle. Only the file's own first mark is skipped; a line that begins with another is
// neither a header nor an entry, in every code page.
TEST_F(IniImage, AByteOrderMarkInsideTheFileBelongsToItsLine) {
    struct CodePageBack {
        ~CodePageBack() { setProfileCodePage("Windows-1252"); }
    } back;
    const QByteArray file = "\xEF\xBB\xBF[A]\r\nk=1\r\n\xEF\xBB\xBF[B]\r\nk=2\r\n[C]\r\n\xEF\xBB\xBFk=3\r\nk=4\r\n";
    for (const char* page : {"Windows-1252", "UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(setProfileCodePage(page));
        ASSERT_TRUE(open(file));
        EXPECT_EQ(InputIniString(QStringLiteral("A"), QStringLiteral("k"), false), "1");
        EXPECT_EQ(InputIniString(QStringLiteral("B"), QStringLiteral("k"), false), "");
        EXPECT_EQ(InputIniString(QStringLiteral("C"), QStringLiteral("k"), false), "4");
        CloseIni();
    }
}

TEST_F(IniImage, MissingEntryIsReportedOnlyWhenAsked) {
    ASSERT_TRUE(open("[Footer]\r\nF3=x\r\n"));
    EXPECT_EQ(InputIniString("Footer", "F9", false), "");
    EXPECT_TRUE(recorders.boxes->isEmpty());
    EXPECT_FALSE(InputIniBoolean("Nowhere", "F3", true));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_EQ(recorders.boxes->at(0), "Section [Nowhere] or Entry 'F3' in file '" + path(iniName) + "' not found");
    CloseIni();
}

TEST_F(IniImage, SecondOpenWithoutCloseReadsNothingAndFindsNothing) {
    ASSERT_TRUE(open("[Footer]\r\nF3=x\r\n"));
    EXPECT_EQ(IniZeilenAnzahl, 2);
    EXPECT_FALSE(OpenIni(QStringLiteral("Tessaro\\Tessaro.ini"), true, true));
    EXPECT_TRUE(IniOffen);
    EXPECT_EQ(IniZeilenAnzahl, 0);
    EXPECT_EQ(InputIniString("Footer", "F3", false), "");
    CloseIni();
    EXPECT_FALSE(IniOffen);
    EXPECT_TRUE(OpenIni(QStringLiteral("tessaro\\TESSARO.INI"), true, false));  // resolved without regard to case
    EXPECT_EQ(InputIniString("Footer", "F3", false), "x");
    CloseIni();
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(IniImage, MissingFileOpensAnEmptyImage) {
    EXPECT_FALSE(OpenIni(path("none.ini"), false, false));
    EXPECT_TRUE(recorders.boxes->isEmpty());
    EXPECT_TRUE(IniOffen);
    EXPECT_EQ(IniZeilenAnzahl, 0);
    EXPECT_EQ(IniDatei, path("none.ini"));
    CloseIni();
    EXPECT_FALSE(IniOffen);

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    EXPECT_FALSE(OpenIni(path("pipe.ini"), false, false));  // refused, not waited on
    CloseIni();

    EXPECT_FALSE(OpenIni(QStringLiteral("Tessaro\\none.ini"), true, true));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_EQ(recorders.boxes->at(0), "File '" + path("Tessaro/none.ini") + "' not found");
    CloseIni();
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(IniImage, FileThatDisappearsBetweenTwoCallsIsNotFound) {
    ASSERT_TRUE(open("[Footer]\r\nF3=x\r\n"));
    CloseIni();
    QFile::remove(path(iniName));
    EXPECT_FALSE(OpenIni(QStringLiteral("Tessaro\\Tessaro.ini"), true, true));
    EXPECT_EQ(recorders.boxes->size(), 1);
    EXPECT_EQ(InputIniString("Footer", "F3", false), "");
    CloseIni();
}

TEST_F(IniImage, LinesOfAnEarlierLongerFileAreNeverConsulted) {
    ASSERT_TRUE(open("[A]\r\nx=1\r\n[Footer]\r\nF3=old\r\n"));
    CloseIni();
    ASSERT_TRUE(open("[Footer]\r\n"));
    EXPECT_EQ(InputIniString("Footer", "F3", false), "");
    CloseIni();
}

TEST_F(IniImage, MoreThan5000LinesFailInTheCallerAndLeaveTheImageClosed) {
    QByteArray lines;
    for (int i = 1; i < 5000; ++i) lines += "; line\r\n";
    ASSERT_TRUE(open("[Footer]\r\n" + lines));  // exactly 5000
    EXPECT_EQ(IniZeilenAnzahl, 5000);
    CloseIni();

    writeFile(iniName, "[Footer]\r\n" + lines + "F3=x\r\n");
    Procedure caller{QStringLiteral("UserControl_Show")};
    bool result = true;
    EXPECT_FALSE(caller([&] { result = OpenIni(path(iniName), false, true); }));
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    EXPECT_EQ(recorders.log->reports[0].number, 9);
    EXPECT_EQ(recorders.log->reports[0].procedure, "UserControl_Show");
    EXPECT_EQ(IniZeilenAnzahl, 0);
    EXPECT_FALSE(IniOffen);
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(IniImage, GarbageAndAMegabyteLineAreHeldAsTheyAre) {
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i) garbage.append(static_cast<char>((i * 131 + 7) % 256));
    const QByteArray huge(1 << 20, 'y');
    ASSERT_TRUE(open(garbage + "\r\n[Footer]\r\nF1=" + huge + "\r\nF3=ok\r\n"));
    EXPECT_EQ(InputIniString("Footer", "F3", false), "ok");
    EXPECT_EQ(InputIniString("Footer", "F1", false).size(), huge.size());  // the image cuts nothing
    CloseIni();
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(IniImage, NameTheServiceRefusesIsReportedAndNoOtherFileIsRead) {
    ASSERT_TRUE(open("[Footer]\r\nF3=x\r\n"));
    CloseIni();
    EXPECT_FALSE(OpenIni(QStringLiteral("..\\outside.ini"), true, false));
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    EXPECT_EQ(recorders.log->reports[0].procedure, "OpenIni");
    EXPECT_EQ(IniDatei, path(iniName));  // the name of the earlier call stays, for messages
    EXPECT_EQ(InputIniString("Footer", "F3", false), "");  // but that file is not read instead
    CloseIni();
}

}  // namespace
