// Exports that never destroy (an existing file only with --force, a database of the
// installation never), standard output and input, the audit printed safely, and an import
// that is stored only together with its record in the change log.
#include "tables_fixture.h"

#include <QCryptographicHash>

namespace {

// Each test runs the admin program against an installation of its own and judges it by its exit
// code, its messages and the files or tables it leaves. The fixture class stores a first list
// through a real import, so every test body begins with a one-brand table and a change log. The
// tests on damage note the state first, run the command, and compare afterwards: hashes for the
// databases, the printed table for the brands.
QByteArray hashOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

class Exports : public Tables {
protected:
    // GoogleTest builds a new object for each test, so this runs before each test body. An import
    // without --merge replaces the list: A goes and B alone remains, which later counts rely on.
    // ASSERT macros cannot be used in a constructor, hence EXPECT.
    Exports() {
        brands({{"A", "Alpha", "F", "1"}});
        EXPECT_EQ(import(header() + "B;Beta;F;2\n").code, 0);  // the log exists
    }
    static QByteArray header() { return "BrandNameShort;BrandNameLong;CompanyName;BrandCode\n"; }
};

TEST_F(Exports, AnExistingFileIsReplacedOnlyWithForce) {
    for (const QStringList& command : {QStringList{"brands", "export"}, QStringList{"log", "export"}}) {
        // This text is no export, so a file left alone and a file written anew cannot be confused.
        write("out.csv", "keep me");
        Outcome r = run(command + QStringList{file("out.csv")});
        EXPECT_EQ(r.code, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("exists: give --force to replace it")) << r.err.toStdString();
        EXPECT_EQ(read("out.csv"), "keep me");
        r = run(command + QStringList{file("out.csv"), "--force"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The UTF-8 byte order mark stands at the very start, so the old text was replaced and not
        // appended to.
        EXPECT_TRUE(read("out.csv").startsWith("\xEF\xBB\xBF"));
        QFile::remove(file("out.csv"));
        EXPECT_EQ(run(command + QStringList{file("out.csv")}).code, 0);  // a new file needs no --force
    }
}

TEST_F(Exports, ADatabaseOfTheInstallationIsNeverReplaced) {
    // The link has a harmless name but leads to Brand.mdb, so looking at the given name alone
    // would not protect the database.
    ASSERT_TRUE(QFile::link(file("root/Parameter/Brand.mdb"), file("link.csv")));
    // A real database under an ending that does not tell it is one.
    ASSERT_TRUE(QFile::copy(file("root/Parameter/Brand.mdb"), file("root/Parameter/Other.data")));
    const QStringList targets{file("root/Parameter/Brand.mdb"), file("root/Parameter/ChangeLog.db"),
                              file("root/Tessaro/Tessaro.mdb"), file("root/Parameter/Other.data"), file("link.csv"),
                              file("root/Tessaro/../Parameter/Brand.mdb"), file("root/Tessaro/New.mdb")};
    std::map<QString, QByteArray> before;
    // All hashes are taken before the first command, because several targets are the same file: a
    // write through the link or through the path with .. would show under the other names too.
    for (const QString& t : targets) before[t] = hashOf(read(QDir(top.path()).relativeFilePath(t)));
    for (const QStringList& command : {QStringList{"brands", "export"}, QStringList{"log", "export"}}) {
        for (const QString& target : targets) {
            // With --force the refusal cannot come from the rule about existing files.
            const Outcome r = run(command + QStringList{target, "--force"});
            EXPECT_EQ(r.code, 1) << command.join(' ').toStdString() << " " << target.toStdString();
            EXPECT_TRUE(r.err.contains("is a database of the installation")) << r.err.toStdString();
            EXPECT_EQ(hashOf(read(QDir(top.path()).relativeFilePath(target))), before[target]) << target.toStdString();
        }
    }
}

TEST_F(Exports, ADashIsStandardOutputAndStandardInput) {
    ASSERT_EQ(run({"brands", "export", file("a.csv")}).code, 0);
    Outcome r = run({"brands", "export", "-"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The raw bytes are compared, so the byte order mark and the line ends must match the file as
    // well.
    EXPECT_EQ(r.outBytes, read("a.csv"));
    // The dash must not be taken as a file name, neither in the installation nor in the folder the
    // test runs in.
    EXPECT_FALSE(QFile::exists(file("root/-")));
    EXPECT_FALSE(QFile::exists("-"));
    r = run({"log", "export", "-"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.outBytes.startsWith("\xEF\xBB\xBFtime;panel;")) << r.outBytes.toStdString();

    r = run({"brands", "import", "-"}, true, header() + "C;Gamma;F;3\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The table held B alone and the input holds C alone: one added, one removed.
    EXPECT_TRUE(r.err.contains("1 added, 0 changed, 1 removed")) << r.err.toStdString();
    EXPECT_EQ(table(), "'C'|'Gamma'|'F'|'3'|'kept'|\n");
    // The quote before D is never closed, so the rest of the input is a single open field and
    // counts as one fault.
    r = run({"brands", "import", "-"}, true, header() + "\"D;Open\n");  // standard input refused as a file is
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("nothing stored: standard input has 1 fault")) << r.err.toStdString();
}

TEST_F(Exports, TheLogListShowsEveryCharacterThatATerminalWouldActOnAsAnEscape) {
    {
        // Written straight into the log, so the characters reach the list as they are, whatever
        // the program does when it stores a record.
        SQLite::Database db(file("root/Parameter/ChangeLog.db").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement s(db, "INSERT INTO ChangeLog (at, what, value, new_value) VALUES ('2027-01-01T00:00:00.000Z', 'brand', ?, ?)");
        // The length is needed because of the zero byte: without it the text would end after "a",
        // the escape and "[2J", 5 bytes instead of 11.
        s.bind(1, std::string("a\x1B[2J\x00z\x07\x7F\\t", 11));
        s.bind(2, std::string("\u009B" "1m\u202Eevil\u2066\u200B\u2028\u2029\t\r\n\u00AD\U000E0041 ok"));
        s.exec();
    }
    const Outcome r = run({"log", "list", "--what", "brand"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The value holds a carriage return and a line feed, yet the record must stay on one line. The
    // fixture's own record is a 'brand list', which --what brand does not match.
    ASSERT_EQ(r.out.count('\n'), 1) << r.out.toStdString();
    const QStringList fields = r.out.chopped(1).split('\t');
    // Tabs part the columns, so a tab printed raw from the value would make more than 11 fields.
    ASSERT_EQ(fields.size(), 11) << r.out.toStdString();
    // A backslash in the text is doubled, so a stored backslash and t differ from a real tab,
    // which the next check expects as a single backslash and t.
    EXPECT_EQ(fields[5].toStdString(), "a\\x1B[2J\\x00z\\x07\\x7F\\\\t");
    EXPECT_EQ(fields[7].toStdString(), "\\x9B1m\\u{202E}evil\\u{2066}\\u{200B}\\u{2028}\\u{2029}\\t\\r\\n\\xAD\\u{E0041} ok");
    for (const QChar c : r.out.chopped(1)) {
        EXPECT_TRUE(c == '\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control &&
                                  c.category() != QChar::Other_Format))
            << "U+" << std::hex << static_cast<int>(c.unicode());
    }
}

TEST_F(Exports, AnImportIsStoredOnlyTogetherWithItsRecord) {
    const std::string before = table();
    const QString log = file("root/Parameter/ChangeLog.db");
    {
        // Another writer holds the log: the import waits for it a while, then stores nothing.
        SQLite::Database lock(log.toStdString(), SQLite::OPEN_READWRITE);
        // The lock lasts until the connection closes at the end of this block, which also rolls
        // the transaction back; the log can only be moved away after that.
        lock.exec("BEGIN EXCLUSIVE");
        const Outcome r = import(header() + "C;Gamma;F;3\n");
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("nothing stored")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("kept until")) << r.err.toStdString();
        EXPECT_EQ(table(), before);
    }
    // A folder where the log would be: the log cannot be written at all.
    ASSERT_TRUE(QFile::rename(log, log + ".away"));
    ASSERT_TRUE(QDir().mkpath(log));
    const Outcome r = import(header() + "C;Gamma;F;3\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("an import is stored only with its record")) << r.err.toStdString();
    EXPECT_EQ(table(), before);
    // rmdir removes only an empty folder, so this also shows that the import left nothing inside.
    // The folder has to go first, since QFile::rename does not replace what exists.
    ASSERT_TRUE(QDir().rmdir(log));
    ASSERT_TRUE(QFile::rename(log + ".away", log));
    // Writable again: both, and a damaged log is set aside first.
    ASSERT_EQ(import(header() + "C;Gamma;F;3\n").code, 0);
    // One record from the fixture's import and one from the import just made; the two refused
    // imports left none.
    EXPECT_EQ(run({"log", "list", "--what", "brand list"}).out.count('\n'), 2);
    write("root/Parameter/ChangeLog.db", QByteArray("not a database\n").repeated(100));
    const Outcome damaged = import(header() + "D;Delta;F;4\n");
    EXPECT_EQ(damaged.code, 0) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains("damaged")) << damaged.err.toStdString();
    // The new log begins empty and holds only the import of D; the earlier records are not carried
    // over.
    EXPECT_EQ(run({"log", "list"}).out.count('\n'), 1);
}

}  // namespace
