// Seeding the embedded server from a file of the installation.
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "server_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using SeedTest = ServerTest;

// The file names its variables literally while the checks look most of them up through
// ProcessVariable, so a helper that returns another spelling fails here too. The type word decides
// the C++ type that is stored: Integer gives int16_t, Long int32_t, Single float, Double double
// and Byte uint8_t.
TEST_F(SeedTest, AFileSetsVariablesAndCellsWithTheirTypes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("processdata.seed"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One text mixes the forms a seed may take: a UTF-8 byte order mark before the first comment,
    // CRLF and LF line ends, a type word in lower case, and tabs instead of blanks. Only the first
    // '=' splits a line, since the text for `_pp!B4` holds another one. Quotes keep leading and
    // trailing blanks.
    file.write("\xEF\xBB\xBF# machine context\r\n"
               "Ch-1.intern<.aktuelle_maschine> = Integer 1\r\n"
               "parameter<.maschinenanzahl> = integer 2\n"
               "parameter<.maschinenbez_1> = String M1\n"
               "; blank lines and comments are skipped\n"
               "\n"
               "Ch-1.intern<.passwort> = Long -70000\n"
               "parameter<.uhrzeiteingabe> = Boolean True\n"
               "Ch-1.param_client<.arabisch> = Boolean 0\n"
               "parameter<.aufloesung> = Byte 255\n"
               "Ch-1.intern_v<.i1_01> = Single 12.5\n"
               "d = Double -1e3\n"
               "tab\t=\tInteger\t7\n"
               "tabbed = String\t\"a\tb\"\n"
               "e = Empty\n"
               "n = Null\n"
               "_pp!B4 = String \"  Müller & Söhne = KG  \"\n"
               "_pp!b13 = String Lange Marke\n");
    // Closing flushes QFile's buffer; without it the server could read a file that is still
    // incomplete.
    file.close();

    server.seedFromFile(path);
    const struct {
        QString name;
        Variant value;
    } expected[] = {
        {ProcessVariable::aktuelleMaschine(), Variant(int16_t(1))},
        {ProcessVariable::maschinenanzahl(), Variant(int16_t(2))},
        {ProcessVariable::maschinenbez(1), Variant("M1")},
        {ProcessVariable::passwort(), Variant(int32_t(-70000))},
        {ProcessVariable::uhrzeiteingabe(), Variant(true)},
        {ProcessVariable::arabisch(), Variant(false)},
        {ProcessVariable::aufloesung(), Variant(uint8_t(255))},
        {ProcessVariable::sollwertZahl7(), Variant(12.5f)},
        {QStringLiteral("d"), Variant(-1000.0)},
        {QStringLiteral("tab"), Variant(int16_t(7))},
        {QStringLiteral("tabbed"), Variant("a\tb")},
        {QStringLiteral("e"), Variant()},
        {QStringLiteral("n"), Variant::null()},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        ASSERT_TRUE(server.hasVariable(e.name));
        EXPECT_EQ(server.variable(e.name), e.value);
    }
    // The text has 15 assignments, but the two `_pp!` lines set cells, which do not count as
    // variables, so 13 names remain.
    EXPECT_EQ(server.variableNames().size(), 13);
    // The file writes `B4` and the lookup uses `b4`: the case of a cell's column letter does not
    // matter.
    EXPECT_EQ(server.cell(QStringLiteral("_pp"), QStringLiteral("b4")), Variant("  Müller & Söhne = KG  "));
    EXPECT_EQ(server.cell(QStringLiteral("_pp"), QStringLiteral("b13")), Variant("Lange Marke"));
}

TEST_F(SeedTest, SeedingAtRunTimeAnnouncesChangedCells) {
    // The link has to exist before the seeding. Its constructor connects, drains the first data
    // and clears the counters, so the single event counted below comes from the seed.
    ListenedLink l(DataLinkItems::brandData());
    server.seedFromText(QStringLiteral("_pp!b14 = String Neu\nx = Integer 1"));
    runEventLoop();
    EXPECT_EQ(l.events.data, 1);
}

TEST_F(SeedTest, ABadLineIsNamedAndNothingIsSet) {
    // Each reason is a fragment of the expected message. Some values fail only by range: 40000 is
    // above the 32767 of a 16-bit Integer, and 1e39 is above the largest Single, about 3.4e38.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"a Integer 1", "no '='"},
        {" = Integer 1", "name before '=' is empty"},
        {"a =", "value type is missing"},
        {"a = Integr 1", "'Integr' is not a value type"},
        {"a = Integer 40000", "not a value of type Integer"},
        {"a = Integer 1.5", "not a value of type Integer"},
        {"a = Byte -1", "not a value of type Byte"},
        {"a = Long", "value of type Long is missing"},
        {"a = Double 1,5", "not a number"},
        {"a = Double nan", "not a number"},
        {"a = Double -inf", "not a number"},
        {"a = Single inf", "not a number"},
        {"a = Single NaN", "not a number"},
        {"a = Single 1e39", "not a number"},
        {"a = Boolean yes", "not a Boolean"},
        {"a = Null x", "takes no text"},
        {"_pp!b0 = String x", "outside 1 to 65536"},
        {"!b4 = String x", "sheet name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString text = QStringLiteral("first = Integer 1\n") + QString::fromUtf8(c.line) + u'\n';
        const Failure f = failureOf([&] { server.seedFromText(text, QStringLiteral("test.seed")); });
        EXPECT_EQ(f.number(), ServerError::badSeed);
        EXPECT_TRUE(f.description().startsWith(QStringLiteral("Seed file 'test.seed', line 2: "))) << f.description().toStdString();
        EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.reason))) << f.description().toStdString();
        // `first` stands before the bad line and is valid by itself, so its absence shows that a
        // seed is taken whole or not at all.
        EXPECT_FALSE(server.hasVariable(QStringLiteral("first")));
    }
    // An unreadable file raises the same error number as a bad line, so only the description tells
    // the two apart.
    const Failure missing = failureOf([&] { server.seedFromFile(QStringLiteral("/nonexistent/processdata.seed")); });
    EXPECT_EQ(missing.number(), ServerError::badSeed);
    EXPECT_TRUE(missing.description().contains(QStringLiteral("'/nonexistent/processdata.seed' cannot be read")));
}

}  // namespace
