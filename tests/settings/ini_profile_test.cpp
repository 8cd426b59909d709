// LoadIniString, LoadIniBoolean and SaveIni on real files of the installation folder.
#include "settings/ini_profile.h"

#include "values/variant.h"
#include "outside/profile/file_bytes.h"
#include "tests/settings/settings_fixture.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Each test writes real ini files through the fixture, calls LoadIniString, LoadIniBoolean or
// SaveIni on them, and then checks the result, the bytes of the file and two recorders. The
// recorder boxes collects the messages shown for missing entries and wrong data types, while log
// collects reports such as those for a file name that is refused. A missing entry must therefore
// leave log empty, and a refused name must leave a report there. Two parameterized suites run the
// same steps over tables of boolean texts and of value types.
const QString programIni = QStringLiteral("Parameter\\Program.ini");
// This names the same file as programIni, but with a forward slash. The fixture helpers get this
// form and the functions under test get the backslash form, so the tests also cover the
// translation of the separator.
const QString programPath = QStringLiteral("Parameter/Program.ini");

class IniProfile : public SettingsFixture {};

TEST_F(IniProfile, LoadIniStringReadsTheEntryAndReportsAMissingOne) {
    // Long holds 300 characters so that the cut at 254 further down can be seen.
    writeFile(programPath, "[Project]\r\nManualDowntimeTimer=30\r\nEmpty=\r\nLong=" + QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, true), "30");
    // Section, entry and file name all differ in letter case from what is on disk, and the value
    // is still found.
    EXPECT_EQ(LoadIniString("PROJECT", "manualdowntimetimer", "parameter\\PROGRAM.INI", true, true), "30");
    // With false as the fourth argument the name is a full path; with true it is taken relative to
    // the installation folder.
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", path(programPath), false, true), "30");
    // A long value is cut to its first 254 characters, and that counts as a success: no message
    // follows.
    EXPECT_EQ(LoadIniString("Project", "Long", programIni, true, true), QString(254, 'x'));
    EXPECT_TRUE(recorders.boxes->isEmpty());

    // The last argument switches the message. With false a missing entry gives the empty string
    // and nothing else, which the next check proves before the calls with true add their boxes.
    EXPECT_EQ(LoadIniString("Project", "Missing", programIni, true, false), "");
    EXPECT_TRUE(recorders.boxes->isEmpty());
    EXPECT_EQ(LoadIniString("Project", "Missing", programIni, true, true), "");
    EXPECT_EQ(LoadIniString("Project", "Empty", programIni, true, true), "");  // n = 0 as well
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", "Parameter\\None.ini", true, true), "");
    // The list holds exactly the three calls made with true, in call order. The text repeats the
    // file name as it was passed and does not tell which of the three parts was missing.
    EXPECT_EQ(*recorders.boxes,
              QStringList({"File 'Parameter\\Program.ini' or Section [Project] or Entry 'Missing' not found",
                           "File 'Parameter\\Program.ini' or Section [Project] or Entry 'Empty' not found",
                           "File 'Parameter\\None.ini' or Section [Project] or Entry 'ManualDowntimeTimer' not found"}));
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(IniProfile, EveryReadSeesTheFileAsItIsNow) {
    writeFile(programPath, "[Project]\r\nManualDowntimeTimer=30\r\n");
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "30");
    // 30 and 45 have equally many digits, so a cache that compared only size and whole seconds
    // would still answer 30.
    writeFile(programPath, "[Project]\r\nManualDowntimeTimer=45\r\n");  // same size, same second
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "45");
    QFile::remove(path(programPath));  // a file that disappears between two calls
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, true), "");
    // Only the last of the three reads asked for a message, so one box is the exact count.
    EXPECT_EQ(recorders.boxes->size(), 1);
}

// A settled file named through the file service is checked with the service's own stat of it
// (one stat per read); a replacement of the same size, with the old modification time to the
// nanosecond and renamed over it, still shows at the next read, and so does a file that is
// gone and one in another letter case that took its place.
TEST_F(IniProfile, SettledFileReadThroughTheServiceIsNeverStale) {
    writeFile(programPath, "[Project]\r\nManualDowntimeTimer=30\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(3300));  // older than the margin
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "30");
    // The counter is taken after the first read, so that read's own disk access is not counted and
    // the next one must add nothing.
    const auto diskReads = fileBytesDiskReads();
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "30");
    EXPECT_EQ(fileBytesDiskReads(), diskReads) << "the settled file was not served from its kept copy";

    const QByteArray native = QFile::encodeName(path(programPath));
    struct stat old {};
    // The old times have to be fetched before the replacement, because the rename below takes the
    // old file away from this name.
    ASSERT_EQ(::stat(native.constData(), &old), 0);
    writeFile(QStringLiteral("Parameter/new.tmp"), "[Project]\r\nManualDowntimeTimer=45\r\n");
    const QByteArray temporary = QFile::encodeName(path(QStringLiteral("Parameter/new.tmp")));
    const timespec times[2] = {old.st_atim, old.st_mtim};
    // The times are set on the temporary file before the rename, so the new content never appears
    // under the real name with a newer time that would give it away.
    ASSERT_EQ(::utimensat(AT_FDCWD, temporary.constData(), times, 0), 0);
    // The rename puts a different file under the same name in one step. Size and modification time
    // now match the old file, yet the content is 45, so a check of those two alone would return
    // 30.
    ASSERT_EQ(::rename(temporary.constData(), native.constData()), 0);
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "45");

    ASSERT_TRUE(QFile::remove(path(programPath)));
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "");
    // Only PROGRAM.INI exists now while the call still asks for Program.ini. The look-up must
    // neither remember the file as gone nor insist on the exact spelling.
    writeFile(QStringLiteral("Parameter/PROGRAM.INI"), "[Project]\r\nManualDowntimeTimer=60\r\n");
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "60");
}

TEST_F(IniProfile, BadFilesGiveNothingOrTheEntryAndNeverFail) {
    QByteArray big = "[Project]\r\n";
    // The section line and entries k0 to k5999 make 6001 lines, so k5999 is the very last one and
    // is found only if the whole file is read.
    for (int i = 0; i < 6000; ++i) big += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    writeFile(programPath, big);
    EXPECT_EQ(LoadIniString("Project", "k5999", programIni, true, false), "5999");  // no 5000-line limit here
    QByteArray garbage;
    // As 37 is odd, the formula runs through all 256 byte values before it repeats, starting 11,
    // 48, 85. Zero bytes, line ends and brackets are therefore among the garbage.
    for (int i = 0; i < 50000; ++i) garbage.append(static_cast<char>((i * 37 + 11) % 256));
    // The leading line end closes whatever line the garbage left open, so that [Project] starts a
    // line. B stands behind a value of 1 MiB and is found only if that long line is passed over as
    // a whole.
    writeFile(programPath, garbage + "\n[Project]\nA=" + QByteArray(1 << 20, 'a') + "\nB=b\n");
    EXPECT_EQ(LoadIniString("Project", "B", programIni, true, false), "b");
    EXPECT_EQ(LoadIniString("Project", "A", programIni, true, false).size(), 254);
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(IniProfile, NameTheServiceRefusesIsReportedUnderTheReaderAndReadsNothing) {
    writeFile(programPath, "[Project]\r\nManualDowntimeTimerActiv=true\r\n");
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimerActiv", "..\\Program.ini", true, true), "");
    EXPECT_FALSE(LoadIniBoolean("Project", "ManualDowntimeTimerActiv", "..\\Program.ini", true, false));
    // Both calls leave a report, although only the first asked for a message. The log does not
    // depend on the message switch, but the box below does.
    EXPECT_EQ(recorders.log->procedures(), QStringList({"LoadIniString", "LoadIniBoolean"}));
    EXPECT_EQ(*recorders.boxes,
              QStringList{"File '..\\Program.ini' or Section [Project] or Entry 'ManualDowntimeTimerActiv' not found"});
}

// One row of the table: the text stored in the entry, the result expected from both calls, and
// whether the second call shows a box.
struct BooleanCase {
    const char* value;  // nullptr: no entry
    bool expected;
    bool message;       // with Meldung True
};

// The null pointer needs its own branch because a std::string must not be built from it.
void PrintTo(const BooleanCase& c, std::ostream* os) { *os << (c.value ? ::testing::PrintToString(std::string(c.value)) : "<none>"); }

class IniProfileBoolean : public IniProfile, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(IniProfileBoolean, IsTrueOnlyForTrueAndReportsAnythingButTrueOrFalse) {
    QByteArray file = "[Project]\r\n";
    // An empty text still writes the line with nothing after the equal sign, while nullptr leaves
    // the line out. Both cases end as false with a message.
    if (GetParam().value) file += QByteArray("ManualDowntimeTimerActiv=") + GetParam().value + "\r\n";
    writeFile(programPath, file);
    // The silent call comes first, so the box counted at the end can only come from the second
    // call. The result must be the same either way.
    EXPECT_EQ(LoadIniBoolean("Project", "ManualDowntimeTimerActiv", programIni, true, false), GetParam().expected);
    EXPECT_TRUE(recorders.boxes->isEmpty());
    EXPECT_EQ(LoadIniBoolean("Project", "ManualDowntimeTimerActiv", programIni, true, true), GetParam().expected);
    EXPECT_EQ(recorders.boxes->size(), GetParam().message ? 1 : 0);
}

// The texts yes and 1 are not taken as true: they give false and a message, just like a missing
// entry. The words true and false are accepted in any letter case tried here, without a message.
INSTANTIATE_TEST_SUITE_P(Values, IniProfileBoolean,
                         ::testing::Values(BooleanCase{"true", true, false}, BooleanCase{"TRUE", true, false},
                                           BooleanCase{"  True  ", true, false},  // the profile function trims
                                           BooleanCase{"false", false, false}, BooleanCase{"False", false, false},
                                           BooleanCase{"yes", false, true}, BooleanCase{"1", false, true},
                                           BooleanCase{"", false, true}, BooleanCase{nullptr, false, true}));

// The field written is the text expected after the equal sign. An empty text there means an entry
// with an empty value is stored, which is not the same as nullptr.
struct SaveCase {
    const char* name;
    Variant value;
    const char* written;  // nullptr: nothing is written, the message is shown
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class IniProfileSave : public IniProfile, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(IniProfileSave, WritesTheTextOfTheValueOrNothing) {
    const QByteArray before = "[Project]\r\nManualDowntimeTimer=30\r\n";
    writeFile(programPath, before);
    const Variant result = SaveIni(GetParam().value, "Project", "ManualDowntimeTimer", programIni, true);
    // The result is an Integer for success and failure alike: nonzero when the value was written,
    // 0 when it was refused.
    EXPECT_EQ(result.kind(), Variant::Kind::Integer);
    if (GetParam().written) {
        EXPECT_NE(result.toInteger(), 0);
        // The whole file is compared, so a second entry line or a changed line end would fail as
        // well.
        EXPECT_EQ(readFile(programPath), "[Project]\r\nManualDowntimeTimer=" + QByteArray(GetParam().written) + "\r\n");
        EXPECT_TRUE(recorders.boxes->isEmpty());
    } else {
        EXPECT_EQ(result.toInteger(), 0);
        EXPECT_EQ(readFile(programPath), before);  // the stored value survives a wrong call
        EXPECT_EQ(*recorders.boxes, QStringList{"Ini Save:  wrong data type"});
    }
    // A wrong data type is told to the user in a box but is not logged as a report.
    EXPECT_TRUE(recorders.log->reports.empty());
}

// The fractions -1.5 and 2.25 are exact in binary, so their short texts are certain for both
// floating types. The blanks around x are trimmed before writing.
INSTANTIATE_TEST_SUITE_P(
    Types, IniProfileSave,
    ::testing::Values(SaveCase{"BooleanTrue", Variant(true), "true"}, SaveCase{"BooleanFalse", Variant(false), "false"},
                      SaveCase{"Integer", Variant(int16_t{5}), "5"}, SaveCase{"NegativeInteger", Variant(int16_t{-7}), "-7"},
                      SaveCase{"Long", Variant(int32_t{100000}), "100000"}, SaveCase{"Double", Variant(-1.5), "-1.5"},
                      SaveCase{"Single", Variant(2.25f), "2.25"}, SaveCase{"Byte", Variant(uint8_t{200}), "200"},
                      SaveCase{"StringWithBlanks", Variant("  x  "), "x"}, SaveCase{"EmptyString", Variant(""), ""},
                      SaveCase{"Empty", Variant(), nullptr}, SaveCase{"Null", Variant::null(), nullptr},
                      SaveCase{"Date", Variant::other("Date"), nullptr},
                      SaveCase{"Array", Variant(VariantArray::ofValues({Variant(int16_t{1})})), nullptr}));

TEST_F(IniProfile, SaveKeepsEveryOtherByteOfTheFile) {
    // Comments, blank lines, spacing and CR-only line ends stay as they are.
    const QByteArray before = "; Program settings\r\r[Project]\r  ManualDowntimeTimer = 30 ; s\r\r[Other]\rx=1\r";
    writeFile(programPath, before);
    // The names are passed in lower case, but the line keeps the spelling found in the file. That
    // line is built anew, so its indent, the spaces around the equal sign and the trailing text
    // go.
    EXPECT_NE(SaveIni(Variant(int16_t{45}), "project", "manualdowntimetimer", programIni, true).toInteger(), 0);
    EXPECT_EQ(readFile(programPath), "; Program settings\r\r[Project]\rManualDowntimeTimer=45\r\r[Other]\rx=1\r");
    EXPECT_EQ(LoadIniString("Project", "ManualDowntimeTimer", programIni, true, false), "45");

    EXPECT_NE(SaveIni(Variant(true), "Project", "ManualDowntimeReasons", programIni, true).toInteger(), 0);
    // The new entry goes behind the last entry of its section, before the blank line, and ends in
    // CR LF although the rest of the file uses CR alone.
    EXPECT_EQ(readFile(programPath),
              "; Program settings\r\r[Project]\rManualDowntimeTimer=45\rManualDowntimeReasons=true\r\n\r[Other]\rx=1\r");
    EXPECT_TRUE(LoadIniBoolean("Project", "ManualDowntimeReasons", programIni, true, true));
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(IniProfile, SaveCreatesFileAndSectionButNeverAFolder) {
    // The placeholder puts the folder in place, so the next save has to create only the file and
    // its section.
    writeFile("Parameter/.keep", "");
    EXPECT_NE(SaveIni(Variant("a"), "Project", "K", programIni, true).toInteger(), 0);
    EXPECT_EQ(readFile(programPath), "[Project]\r\nK=a\r\n");
    // With the folder absent the save returns 0 instead of creating it.
    EXPECT_EQ(SaveIni(Variant("a"), "Project", "K", "Missing\\Program.ini", true).toInteger(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("Missing")));
    // A value with a line end would add lines of its own: refused, the file as it was.
    EXPECT_EQ(SaveIni(Variant("1\r\n[Evil]"), "Project", "K", programIni, true).toInteger(), 0);
    EXPECT_EQ(readFile(programPath), "[Project]\r\nK=a\r\n");
    // A name the file service refuses is reported and nothing is written.
    EXPECT_EQ(SaveIni(Variant("a"), "Project", "K", "..\\Program.ini", true).toInteger(), 0);
    // Exactly one report shows that the absent folder and the refused line end before it were
    // answered by the result 0 alone.
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    EXPECT_EQ(recorders.log->reports[0].procedure, "SaveIni");
    // This is where the name with two dots would lead: the folder above the installation root.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(root.path()).dir().filePath("Program.ini")));
}

}  // namespace
