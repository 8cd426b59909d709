// tessaro-admin run as a program on a temporary installation folder.
#include "admin_fixture.h"

namespace {

// The exit code carries the answer, because the output alone is easy to misread: a key with an
// empty value prints a bare newline and gives 0, while a missing key or file gives 1. The first
// call spells folder, file, section and key in other letter case than the fixture wrote them, and
// must still find 30.
TEST_F(Admin, IniGetPrintsTheValueAndSaysWhetherItWasFound) {
    Outcome r = run({"ini", "get", "PARAMETER\\program.INI", "project", "manualdowntimetimer"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "30\n");
    r = run({"ini", "get", "Parameter\\Program.ini", "Project", "Empty"});  // there, but empty
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "\n");
    r = run({"ini", "get", "Parameter\\Program.ini", "Project", "Missing"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.contains("not found"));
    EXPECT_EQ(run({"ini", "get", "Parameter\\None.ini", "Project", "X"}).code, 1);
}

// Compares the whole file byte by byte, so a lost comment line, a changed line end or a reordered
// key fails the test as surely as a wrong value.
TEST_F(Admin, IniSetWritesAsTheLibraryWritesAndKeepsTheRest) {
    // The blanks around 45 must be gone in the file: the line becomes ManualDowntimeTimer=45.
    EXPECT_EQ(run({"ini", "set", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer", "  45  "}).code, 0);
    // The "--" ends the options; without it "-5" would look like one. Offset is a new key, so it
    // is added at the end of its section, after Empty.
    EXPECT_EQ(run({"ini", "set", "Parameter\\Program.ini", "Project", "Offset", "--", "-5"}).code, 0);
    EXPECT_EQ(read("root/Parameter/Program.ini"),
              "; panel settings\r\n[Project]\r\nManualDowntimeTimer=45\r\nEmpty=\r\nOffset=-5\r\n");
    EXPECT_EQ(run({"ini", "get", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer"}).out, "45\n");
    EXPECT_EQ(run({"ini", "set", "Missing\\Program.ini", "Project", "K", "v"}).code, 1);  // no folder is made
    EXPECT_FALSE(QDir(file("root/Missing")).exists());
}

// Each name tried here leads out of root by another route: dot-dot steps, a link to a file, a link
// to a folder, or a link whose target does not exist yet. Reading and writing must both be
// refused, and nothing outside may change or appear.
TEST_F(Admin, NamesOutsideTheInstallationFolderAreRefused) {
    ASSERT_TRUE(QFile::link(file("outside.ini"), file("root/Parameter/link.ini")));
    // Points at the parent of root, so up\outside.ini names the existing file and up\new.ini one
    // that a write would create.
    ASSERT_TRUE(QFile::link(top.path(), file("root/up")));
    // Dangling links: a write through them would create their target outside the folder.
    ASSERT_TRUE(QFile::link(file("created.ini"), file("root/Parameter/dangling.ini")));
    // Two links in a row: chain.ini leads to dangling.ini, which leads to created.ini outside.
    // Checking the first target alone would find it inside root.
    ASSERT_TRUE(QFile::link(file("root/Parameter/dangling.ini"), file("root/Parameter/chain.ini")));
    ASSERT_TRUE(QFile::link(file("missing"), file("root/gone")));
    // A relative target counts from the folder of the link, so from root/Parameter it means
    // missing/new.ini beside root.
    ASSERT_TRUE(QFile::link("../../missing/new.ini", file("root/Parameter/relative.ini")));
    const QByteArray before = read("outside.ini");
    for (const QString& name : {QStringLiteral("..\\outside.ini"), QStringLiteral("Parameter\\..\\..\\outside.ini"),
                                QStringLiteral("Parameter\\link.ini"), QStringLiteral("up\\outside.ini"),
                                QStringLiteral("up\\new.ini"), QStringLiteral("Parameter\\dangling.ini"),
                                QStringLiteral("Parameter\\chain.ini"), QStringLiteral("gone\\new.ini"),
                                QStringLiteral("Parameter\\relative.ini")}) {
        Outcome r = run({"ini", "get", name, "Project", "Secret"});
        EXPECT_EQ(r.code, 1) << name.toStdString();
        EXPECT_EQ(r.out, "") << name.toStdString();
        // The message matters as well as the code, since an ordinary missing file or key also
        // gives 1.
        EXPECT_TRUE(r.err.contains("outside the installation folder")) << r.err.toStdString();
        EXPECT_EQ(run({"ini", "set", name, "Project", "Secret", "2"}).code, 1) << name.toStdString();
    }
    EXPECT_EQ(read("outside.ini"), before);
    // These three are what a followed link would have left behind: new.ini through up, created.ini
    // through dangling.ini and chain.ini, and missing through gone and relative.ini.
    EXPECT_FALSE(QFile::exists(file("new.ini")));
    EXPECT_FALSE(QFile::exists(file("created.ini")));
    EXPECT_FALSE(QFile::exists(file("missing")));
    // A dangling link whose target lies inside the folder is written through, as the panel would.
    ASSERT_TRUE(QFile::link(file("root/Parameter/Real.ini"), file("root/Parameter/alias.ini")));
    EXPECT_EQ(run({"ini", "set", "Parameter\\alias.ini", "Project", "K", "v"}).code, 0);
    // Real.ini did not exist before, so the write made both the file and the section header.
    EXPECT_EQ(read("root/Parameter/Real.ini"), "[Project]\r\nK=v\r\n");
    // An absolute name is taken below the installation folder, as the panel takes it.
    EXPECT_EQ(run({"ini", "get", file("outside.ini"), "Project", "Secret"}).code, 1);
}

// The columns are rowid, var_name, offset_or_bitno, abs_min, abs_max, Min, Max and Pass, separated
// by tabs. Without --type the rows of machine type 0 are listed, which is why row 2 is absent from
// the first output.
TEST_F(Admin, DefsListPrintsWhatTheLoaderTakes) {
    Outcome r = run({"defs", "list"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1\twechsel\t0\t0\t0\t0\t0\t3\n3\ttimer\t0\t0\t300\t10.5\t120\t2\n4\tTimer\t1\t-1\t1\t0\t1\t1\n");
    r = run({"defs", "list", "--type", "1"});
    EXPECT_EQ(r.out, "2\ttimer\t0\t0\t600\t30\t240\t3\n");
    r = run({"defs", "list", "--filter=timer"});  // case-sensitive, as the loader filters
    EXPECT_EQ(r.out, "3\ttimer\t0\t0\t300\t10.5\t120\t2\n");
    // Only the exact text "alle" selects every row; "ALLE" is compared as a variable name and fits
    // none. An empty list is still a success.
    r = run({"defs", "list", "--filter", "ALLE"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    r = run({"defs", "list", "--db", "Parameter\\Program.ini"});  // not a database
    EXPECT_EQ(r.code, 1);
    // INI_Datenbank_Einlesen returns 0 both when no row fits and when the file cannot be read, so
    // the failure shows only in its report, which carries the procedure name.
    EXPECT_TRUE(r.err.contains("INI_Datenbank_Einlesen")) << r.err.toStdString();
    EXPECT_EQ(run({"defs", "list", "--db", "Tessaro\\None.mdb"}).code, 1);
}

// Runs without --root, so the help must not depend on an installation folder.
TEST_F(Admin, HelpExplainsTheCommands) {
    const Outcome r = run({"--help"}, false);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("usage: tessaro-admin"));
    for (const char* word : {"ini get", "ini set", "defs list", "defs check", "brands export", "brands import", "--merge",
                             "--dry-run", "log list", "log export", "--since", "--what", "--root", "--type", "--filter"}) {
        EXPECT_TRUE(r.out.contains(word)) << word;
    }
}

// PostgreSQL's client library (and the twenty-odd libraries it brings) loads only when a
// command talks to a configured brand master: the dynamic loader's own record of the files it
// loaded (LD_DEBUG=files) says which.
TEST_F(Admin, TheBrandMastersClientLibraryLoadsOnlyForTheMaster) {
    // Starts the process itself because run cannot set an environment. The variable is added to
    // the inherited environment, and the loader writes its record to standard error, where the
    // library's file name is searched for.
    const auto loadsLibPq = [this](const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(TESSARO_ADMIN), QStringList{"--root=" + file("root")} + arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.readAllStandardError().contains("file=libpq.so.5");
    };
    EXPECT_FALSE(loadsLibPq({"--version"}));
    EXPECT_FALSE(loadsLibPq({"ini", "get", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer"}));
    EXPECT_FALSE(loadsLibPq({"master", "status"}));  // no master configured
    // A master on a loopback port where no server listens: the library loads, the connection fails.
    write("root/Parameter/PlantLink.ini", "[BrandMaster]\r\nHosts=127.0.0.1:1\r\nSslMode=disable\r\n");
    // Only the loading is checked, not the exit code, as the connection cannot succeed.
    EXPECT_TRUE(loadsLibPq({"master", "status"}));
    // Repeated now that a master is configured: the command decides whether the library loads, not
    // the setting.
    EXPECT_FALSE(loadsLibPq({"ini", "get", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer"}));
}

class AdminWrongCall : public Admin, public ::testing::WithParamInterface<std::vector<const char*>> {};

// Code 2 marks a call that is wrong in itself, as opposed to 1 for a request that was understood
// but failed. Standard output stays empty, so a script reading it takes no usage text for a value.
TEST_P(AdminWrongCall, ExitsWith2AndAUsageLine) {
    QStringList arguments;
    for (const char* a : GetParam()) arguments << QString::fromUtf8(a);
    const Outcome r = run(arguments);
    EXPECT_EQ(r.code, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("usage: tessaro-admin")) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    // Several of the calls are "ini set" with a usable file name, so the untouched file proves
    // that the arguments are checked before anything is written.
    EXPECT_EQ(read("root/Parameter/Program.ini"), "; panel settings\r\n[Project]\r\nManualDowntimeTimer=30\r\nEmpty=\r\n");
}

// Each entry is one call, the empty one having nothing but the --root that run adds. Among them
// are missing and surplus arguments, unknown commands and options, and options that belong to
// another command, such as --type with "ini set". A key "A=B" with the value 1 would give the line
// A=B=1, which reads back as key A.
INSTANTIATE_TEST_SUITE_P(
    Calls, AdminWrongCall,
    ::testing::Values(std::vector<const char*>{}, std::vector<const char*>{"ini"},
                      std::vector<const char*>{"ini", "get", "Parameter\\Program.ini", "Project"},
                      std::vector<const char*>{"ini", "get", "Parameter\\Program.ini", "Project", "A", "B"},
                      std::vector<const char*>{"ini", "set", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer"},
                      std::vector<const char*>{"ini", "set", "Parameter\\Program.ini", "Project", "ManualDowntimeTimer", "1", "--type", "1"},
                      std::vector<const char*>{"ini", "delete", "Parameter\\Program.ini", "Project", "A"},
                      // names that would not read back as written
                      std::vector<const char*>{"ini", "set", "Parameter\\Program.ini", "Project]x", "A", "1"},
                      std::vector<const char*>{"ini", "set", "Parameter\\Program.ini", "Project", "A=B", "1"},
                      std::vector<const char*>{"ini", "set", "Parameter\\Program.ini", "Project", " [Other]", "1"},
                      std::vector<const char*>{"defs", "list", "extra"}, std::vector<const char*>{"defs", "show"},
                      std::vector<const char*>{"--bogus", "defs", "list"}, std::vector<const char*>{"defs", "list", "--type"},
                      std::vector<const char*>{"--code-page", "EBCDIC", "ini", "get", "Parameter\\Program.ini", "Project", "A"},
                      std::vector<const char*>{"--root", "/nonexistent/folder", "defs", "list"},
                      std::vector<const char*>{"defs", "check", "--type", "1"}, std::vector<const char*>{"brands", "import"},
                      std::vector<const char*>{"brands", "import", "a.csv", "--replace", "--merge"},
                      std::vector<const char*>{"brands", "export", "a.csv", "--merge"},
                      std::vector<const char*>{"log", "list", "extra"}, std::vector<const char*>{"log", "export"},
                      std::vector<const char*>{"ini", "get", "Parameter\\Program.ini", "Project", "A", "--dry-run"}));

}  // namespace
