#pragma once
// The presets page on a real installation: a temporary installation folder with the files the
// page reads (Parameter\Program.ini, Tessaro\Tessaro.ini, the definitions database
// Tessaro\Tessaro.mdb as a real SQLite file, the key pictures, the language table), the
// installed file service rooted there, the embedded process-data server seeded with a
// simulated machine, and recorders for the message boxes and the error display.
//
//   class MyTest : public presets_test::PageFixture {};
//   TEST_F(MyTest, Something) {
//       seed.level = 3;            // change the machine before the page is created
//       Tessaro& page = show();    // creates the page on a panel-sized window and shows it
//       ...                        // server(), boxes(), procedures(), page.state()
//   }
//
// It includes the headers of every child control, so that tests reach them.
// Everything is put back in TearDown: the page destroyed, the server reset, the module-wide
// state of the library as freshly loaded.
#include "widgets/common/module_state.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "outside/files/installed_file_service.h"
#include "widgets/host/surface.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/feld.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/header.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "settings/settings_state.h"
#include "tests/widgets/host/picture_files.h"
#include "tests/support/preset_defs_table.h"
#include "tests/support/recorders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in the failures of GoogleTest.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace presets_test {

// The machine as the process-data server reports it when the page is created.
struct MachineSeed {
    int16_t width = 1280;   // parameter<.aufloesung>
    bool rtl = false;       // Ch-1.param_client<.arabisch>
    int16_t machine = 1;    // Ch-1.intern<.aktuelle_maschine>
    int16_t machines = 2;   // parameter<.maschinenanzahl>; designations M1, M2, …
    int16_t level = 5;      // Ch-1.intern<.passwort>
    bool uhrzeit = true;    // parameter<.uhrzeiteingabe>
    bool switchOn = false;  // parameter<.bde_manueller_stillstand>
};

// One row of PRESET_DEFS.
struct DefinitionRow {
    int machineType = 0;
    QString name;
    double absMin = 0, absMax = 0, min = 0, max = 0;
    int pass = 0;
    int offset = 0;
};

// The files of the installation, written when the page is first created. Empty text: the
// file is not written at all.
struct InstallationFiles {
    QString programIni = QStringLiteral(
        "[Project]\r\nManualDowntimeTimerActiv=false\r\nManualDowntimeTimer=30\r\nManualDowntimeReasons=false\r\n");
    // Machine 1 allows keys 1, 2, 3, 5, 7 and 10; machine 2 only key 1.
    QString tessaroIni = QStringLiteral(
        "[Machine1]\r\nF1=true\r\nF2=TRUE\r\nF3=true\r\nF4=false\r\nF5=True\r\nF6=false\r\nF7=true\r\n"
        "F8=no\r\nF10=true\r\n"
        "[Machine2]\r\nF1=true\r\n"
        "[Footer]\r\nF1=Standard\\Key1.gif\r\nF2=Standard\\Key2.gif\r\nF3=Standard\\Level\r\n"
        "F4=Standard\\Key4.gif\r\nF5=Standard\\Key5.gif\r\nF6=Standard\\Key6.gif\r\nF7=Standard\\Key7.gif\r\n"
        "F8=Standard\\Key8.gif\r\nF9=Standard\\Key9.gif\r\nF10=Standard\\Key10.gif\r\n");
    bool database = true;
    std::vector<DefinitionRow> definitions = {
        {0, QStringLiteral("wechsel"), 0, 0, 0, 0, 3},
        {0, QStringLiteral("manuell"), 0, 1, 0, 1, 2},
        {0, QStringLiteral("timer"), 0, 999, 5, 120, 4},
    };
    bool pictures = true;
    QString languageTable = QStringLiteral(
        "key\ten\tde\n"
        "@Tessaro.0\tPresets\tVoreinstellungen\n"
        "@Tessaro.11\tBrand short\tMarke kurz\n"
        "@Tessaro.12\tBrand long\tMarke lang\n"
        "@Tessaro.13\tCompany\tFirma\n"
        "@Tessaro.14\tCode\tCode\n"
        "@Tessaro.15\tDowntime reasons\tStillstandsgründe\n"
        "@Tessaro.16\tManual downtime reasons\tStillstandsgründe manuell\n"
        "@Tessaro.17\tDowntime timer\tStillstandszeit\n"
        "Standard.1000\tNo connection to the process-data server\tKeine Verbindung zum Prozessdatenserver\n"
        "Standard.15000\tNo input allowed\tKeine Eingabe erlaubt\n");
};

// The panel's height for a width.
inline int panelHeight(int width) { return width == 800 ? 600 : width == 1024 ? 768 : 1024; }

// "'Global.xls' " and the text of "Standard.1000" in the fixture's first language.
inline QString dataLinkMessage() {
    return QStringLiteral("'Global.xls' No connection to the process-data server");
}

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        resetAll();
        recorders.emplace();
        setInstallationRoot(dir.path());
        language::setMissingTextHook([](const QString&) {});
    }

    void TearDown() override {
        host.reset();  // destroys the page (Terminate) while the recorders still listen
        page = nullptr;
        recorders.reset();
        resetAll();
    }

    // --- the installation ------------------------------------------------------------------
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    void writeFile(const QString& relative, const QByteArray& bytes) {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
        f.write(bytes);
    }
    void writeText(const QString& relative, const QString& text) { writeFile(relative, text.toUtf8()); }
    QString readText(const QString& relative) const {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Writes the installation described by `files` (once; createPage calls it).
    void install() {
        if (installed_) return;
        installed_ = true;
        if (!files.programIni.isEmpty()) writeText(QStringLiteral("Parameter/Program.ini"), files.programIni);
        if (!files.tessaroIni.isEmpty()) writeText(QStringLiteral("Tessaro/Tessaro.ini"), files.tessaroIni);
        if (!files.languageTable.isEmpty()) writeText(QStringLiteral("Language/Texts.txt"), files.languageTable);
        if (files.database) writeDefinitions(files.definitions);
        if (files.pictures) writePictures();
    }

    void writeDefinitions(const std::vector<DefinitionRow>& rows) {
        QDir().mkpath(path(QStringLiteral("Tessaro")));
        QFile::remove(path(QStringLiteral("Tessaro/Tessaro.mdb")));
        SQLite::Database db(path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(preset_defs_table::schemaScript());
        for (const DefinitionRow& r : rows)
            preset_defs_table::add(db, {std::to_string(r.machineType), r.name.toStdString(), r.offset, r.absMin,
                                        r.absMax, r.min, r.max, r.pass});
    }

    // Every picture the page and its brand list load, at the three widths.
    void writePictures() {
        const QByteArray gif = picture_files::gif();
        for (const char* w : {"800", "1024", "1280"}) {
            const QString s = QString::fromLatin1(w);
            for (const char* stem : {"OK", "ESC", "F_up", "F_down", "F_engine", "F_Exit", "empty"})
                writeFile(QStringLiteral("Standard/%1_%2.gif").arg(QLatin1String(stem), s), gif);
            for (int level = 0; level <= 5; ++level)
                writeFile(QStringLiteral("Standard/Level%1_%2.gif").arg(level).arg(s), gif);
            for (const char* stem : {"Bearb", "Neu", "Abbruch", "OK"})
                writeFile(QStringLiteral("Tessaro/Tessaro_%1_%2.gif").arg(QLatin1String(stem), s), gif);
        }
        for (int key = 1; key <= 10; ++key) writeFile(QStringLiteral("Standard/Key%1.gif").arg(key), gif);
        writeFile(QStringLiteral("Standard/OK.wmf"), picture_files::metafile());
        writeFile(QStringLiteral("Standard/ESC.wmf"), picture_files::metafile());
    }

    // --- the machine -------------------------------------------------------------------------
    EmbeddedServer& server() { return embeddedServer(); }

    // Seeds the server with `seed`: context, designations M1…, the switch, the brand cells.
    void seedServer() {
        EmbeddedServer& s = server();
        s.setVariable(ProcessVariable::aufloesung(), Variant(seed.width));
        s.setVariable(ProcessVariable::arabisch(), Variant(seed.rtl));
        s.setVariable(ProcessVariable::aktuelleMaschine(), Variant(seed.machine));
        s.setVariable(ProcessVariable::maschinenanzahl(), Variant(seed.machines));
        for (int n = 1; n <= seed.machines && n <= 9; ++n) {
            s.setVariable(ProcessVariable::maschinenbez(n), Variant(QStringLiteral("M%1").arg(n)));
            s.setVariable(ProcessVariable::manualDowntimeTimer(QStringLiteral("M%1").arg(n)), Variant(int16_t{0}));
        }
        s.setVariable(ProcessVariable::uhrzeiteingabe(), Variant(seed.uhrzeit));
        s.setVariable(ProcessVariable::passwort(), Variant(seed.level));
        s.setVariable(ProcessVariable::bdeManuellerStillstand(), Variant(seed.switchOn));
        s.setVariable(ProcessVariable::ocxName(), Variant(QString()));
        s.setVariable(ProcessVariable::sollwertZahl7(), Variant(int16_t{0}));
        s.setCell(DataLinkItems::sheet(), QStringLiteral("b4"), Variant(QStringLiteral("Company A")));
        s.setCell(DataLinkItems::sheet(), QStringLiteral("b13"), Variant(QStringLiteral("Long brand A")));
        s.setCell(DataLinkItems::sheet(), QStringLiteral("b14"), Variant(QStringLiteral("BA")));
        s.setCell(DataLinkItems::sheet(), QStringLiteral("b15"), Variant(QStringLiteral("C-100")));
    }

    // --- the page ----------------------------------------------------------------------------
    // Creates the page on a window of the panel's size (not shown yet). Seeds the server and
    // writes the installation first unless told not to seed (a test that set up the server
    // itself, or one without any server).
    Tessaro& createPage(bool seedIt = true) {
        install();
        if (seedIt) seedServer();
        host = std::make_unique<QWidget>();
        host->resize(seed.width, panelHeight(seed.width));
        page = new Tessaro(host.get());
        return *page;
    }
    // Creates the page if needed and shows its window: the page runs its Show.
    Tessaro& show(bool seedIt = true) {
        if (!page) createPage(seedIt);
        host->show();
        return *page;
    }
    // Shows the page, lets its first data arrive and stops its timer (the test ticks it
    // itself), so that only what the test does changes the page; the records start empty.
    Tessaro& showSettled() {
        Tessaro& shown = show();
        settle();
        shown.TimerZyklus.setEnabled(false);
        clearRecords();
        return shown;
    }
    // Runs what the page and the server posted: the data link's events, paint requests.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Hides and shows the window again: the page runs its Show once more.
    void showAgain() {
        host->hide();
        host->show();
    }

    QStringList boxes() const { return *recorders->boxes; }
    QStringList procedures() const { return recorders->log->procedures(); }
    const std::vector<RecordedReport>& reports() const { return recorders->log->reports; }
    void clearRecords() {
        recorders->boxes->clear();
        recorders->log->reports.clear();
    }

    MachineSeed seed;
    InstallationFiles files;
    QTemporaryDir dir;
    std::optional<Recorders> recorders;
    std::unique_ptr<QWidget> host;
    Tessaro* page = nullptr;  // owned by host

private:
    static void resetAll() {
        embeddedServer().reset();
        restoreDefaultComponents();
        resetCommonState();
        resetSettingsState();
        resetInstalledFileServiceSettings();
        language::reset();
    }
    bool installed_ = false;
};

}  // namespace presets_test
