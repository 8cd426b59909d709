// What brands import takes from a file and what it refuses: the lengths at their limits, the
// texts that only look alike, a closing quote with text behind it, a Null that becomes an
// empty text, a refusal of a file with very many faults, and a large file read in bounded
// memory.
#include "tables_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray header = "BrandNameShort;BrandNameLong;CompanyName;BrandCode\n";

QByteArray repeated(const char* utf8, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += utf8;
    return out;
}

TEST_F(Tables, EachFieldTakesItsLimitInCharactersAndRefusesOneMore) {
    struct Case {
        int column;  // 0 short, 1 long, 2 company, 3 code
        int limit;
    };
    for (const Case c : {Case{0, 15}, Case{1, 30}, Case{2, 15}, Case{3, 30}}) {
        for (const int length : {c.limit, c.limit + 1}) {
            QList<QByteArray> fields{"S", "Long", "F", "1"};
            fields[c.column] = repeated("ü", length);  // two bytes each: characters count, not bytes
            brands({{"Old", "Old", "", ""}});
            const Outcome r = import(header + fields.join(';') + "\n");
            if (length == c.limit) {
                EXPECT_EQ(r.code, 0) << c.column << ": " << r.out.toStdString();
                EXPECT_TRUE(QString::fromStdString(table()).contains(QString::fromUtf8(fields[c.column])));
            } else {
                EXPECT_EQ(r.code, 1) << c.column;
                EXPECT_TRUE(r.out.contains(QStringLiteral("has %1 characters; the panel takes at most %2").arg(length).arg(c.limit)))
                    << r.out.toStdString();
                EXPECT_EQ(table(), "'Old'|'Old'|''|''|'kept'|\n");
            }
        }
    }
}

TEST_F(Tables, LeadingApostrophesComeBackAsTheyWere) {
    // Only the apostrophe that the export puts before a formula is taken off again.
    brands({{"'t Hart", "'s-Hertogenbosch Tabak", "''", "'=A1"}, {"''t Hart", "x", "'", "'-5"}});
    const std::string before = table();
    ASSERT_EQ(run({"brands", "export", file("a.csv")}).code, 0);
    brands({});
    const Outcome r = run({"brands", "import", file("a.csv")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(table(), before);
    // Typed into a spreadsheet by hand, the same.
    ASSERT_EQ(import(header + "'t Hart;Tabak;'s Firma;'42\n").code, 0);
    EXPECT_EQ(table(), "'''t Hart'|'Tabak'|'''s Firma'|'''42'|'kept'|\n");
}

TEST_F(Tables, NamesWithCharactersThatHideOrReorderTextAreRefused) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"A\u2028B", "\\u{2028}"},  // line separator
        {"A\u2029B", "\\u{2029}"},  // paragraph separator
        {"A\u202EB", "\\u{202E}"},  // right-to-left override
        {"A\u2066B", "\\u{2066}"},  // left-to-right isolate
        {"A\u200EB", "\\u{200E}"},  // left-to-right mark
        {"A\u200BB", "\\u{200B}"},  // zero width space
        {"A\u200DB", "\\u{200D}"},  // zero width joiner
        {"A\u2060B", "\\u{2060}"},  // word joiner
        {"A\uFEFFB", "\\u{FEFF}"},  // zero width no-break space
        {"A\x1B[2JB", "\\x1B"},     // escape
        {"A\x7F" "B", "\\x7F"},     // DEL
        {"A\u0085B", "\\x85"},      // next line (C1)
        {"A\u009BB", "\\x9B"},      // control sequence introducer (C1)
    };
    brands({{"Old", "Old", "", ""}});
    for (const Case& c : cases) {
        for (int column = 0; column < 4; ++column) {
            QList<QByteArray> fields{"S", "Long", "F", "1"};
            fields[column] = c.name;
            const Outcome r = import(header + fields.join(';') + "\n");
            EXPECT_EQ(r.code, 1) << c.shown << " in " << column;
            EXPECT_TRUE(r.out.contains(QStringLiteral("(%1)").arg(QString::fromUtf8(c.shown)))) << r.out.toStdString();
            EXPECT_EQ(table(), "'Old'|'Old'|''|''|'kept'|\n") << c.shown;
        }
    }
    // Letters of every script stay welcome, also those that join.
    EXPECT_EQ(import(header + "Müller;مارلبورو أحمر;Ελλάς;日本\n").code, 0);
}

TEST_F(Tables, TextAfterAClosingQuoteIsRefused) {
    brands({{"Old", "Old", "", ""}});
    for (const QByteArray line : {"\"Alpha\"x;A;;\n", "\"Alpha\" ;A;;\n", "S;\"A\"\"\"B;;\n", "S;A;\"\"\"\";\"1\"2\n"}) {
        const Outcome r = import(header + line);
        EXPECT_EQ(r.code, 1) << line.toStdString();
        EXPECT_TRUE(r.out.contains("line 2: text after the closing quote of a field")) << r.out.toStdString();
        EXPECT_EQ(table(), "'Old'|'Old'|''|''|'kept'|\n");
    }
    // Quotes inside quotes, doubled, and a quote inside a field that does not begin with one.
    ASSERT_EQ(import(header + "\"Al\"\"pha\";Ab\"c;\"\";\"\"\n").code, 0);
    EXPECT_EQ(table(), "'Al\"pha'|'Ab\"c'|''|''|'kept'|\n");
}

TEST_F(Tables, ANullCompanyOrCodeThatBecomesAnEmptyTextIsAChange) {
    {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES"
                " ('A', 'Alpha', NULL, '1'), ('B', 'Beta', 'F', NULL), ('C', 'Gamma', 'F', '3')");
    }
    const QByteArray csv = header + "A;Alpha;;1\nB;Beta;F;\nC;Gamma;F;3\n";
    Outcome r = import(csv);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("0 added, 2 changed, 0 removed")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("changed: line 2: 'A': CompanyName NULL -> ''")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("changed: line 3: 'B': BrandCode NULL -> ''")) << r.out.toStdString();
    EXPECT_EQ(table(), "'A'|'Alpha'|''|'1'|'kept'|\n'B'|'Beta'|'F'|''|'kept'|\n'C'|'Gamma'|'F'|'3'|'kept'|\n");
    r = import(csv);
    EXPECT_TRUE(r.err.contains("0 added, 0 changed, 0 removed")) << r.err.toStdString();
}

TEST_F(Tables, ARefusalListsTheFirstHundredFaultsAndCountsTheRest) {
    brands({{"Old", "Old", "", ""}});
    QByteArray csv = header;
    for (int i = 0; i < 100000; ++i) csv += "S" + QByteArray::number(i) + "\x1B[2J;;;\n";
    const Outcome r = import(csv);
    EXPECT_EQ(r.code, 1);
    // Each line has two faults (the control character, the empty long name), and the file too
    // many brands: 200,001.
    EXPECT_EQ(r.out.count("\nrefused: line "), 99) << r.out.left(400).toStdString();
    EXPECT_TRUE(r.out.contains("refused: and 199901 more faults\n")) << r.out.right(200).toStdString();
    EXPECT_TRUE(r.err.contains("has 200001 faults")) << r.err.toStdString();
    EXPECT_LT(r.outBytes.size(), 20000);
    EXPECT_EQ(table(), "'Old'|'Old'|''|''|'kept'|\n");
}

// The most memory the program held while it ran (kilobytes).
long peakMemoryKb(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    bytes.push_back(QByteArray(TESSARO_ADMIN));
    for (const QString& a : arguments) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    // A sanitizer build keeps freed memory aside for a while: here it is given back at once,
    // so that what is measured is what the program holds.
    const QByteArray asan = qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ASAN_OPTIONS", asan.constData(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
    return usage.ru_maxrss;
}

TEST_F(Tables, ALargeFileIsReadInBoundedMemory) {
    brands({{"Old", "Old", "", ""}});
    write("small.csv", header + "S;L;;\n");
    QByteArray rows;
    for (int i = 0; rows.size() < 12 * 1024 * 1024; ++i) rows += "S" + QByteArray::number(i) + ";Long name;Firm;1234\n";
    write("rows.csv", header + rows);
    // One line that never ends, and one field of it that never ends.
    write("line.csv", header + "S;L;;\"" + QByteArray(12 * 1024 * 1024, 'x'));
    const QString root = "--root=" + file("root");
    const long small = peakMemoryKb({root, "brands", "import", "--dry-run", file("small.csv")});
    ASSERT_GT(small, 0);
    for (const char* name : {"rows.csv", "line.csv"}) {
        const long large = peakMemoryKb({root, "brands", "import", "--dry-run", file(name)});
        // Reading the whole file would take its size twice over, and more.
        EXPECT_LT(large - small, 12 * 1024) << name << ": " << small << " KB for a line, " << large << " KB";
    }
}

}  // namespace
