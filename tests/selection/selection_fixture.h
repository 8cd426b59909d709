/*
 * Builds a throw-away installation on disk and drives one brand list control against it, so that
 * tests compare what the control holds and signals with what the database file really contains.
 * Installation prepares the global state, the folder and the table; SelectionTest creates the
 * control on first use and connects it to EventLog. A test usually writes a table, starts the
 * control, edits and presses Ok, then reads the table back over a separate SQLite connection. The
 * module state and the embedded server are shared by the whole process, so Installation resets
 * them both before and after a test.
 */
#pragma once
// A brand list control on a real installation folder: the installed file service rooted in a
// temporary folder, the key pictures, "Parameter\Brand.mdb" as a real SQLite file, and the
// embedded process-data server telling the panel's width. The message boxes and the error
// display are recorders.
#include "widgets/common/module_state.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/vws_index.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "selection/picture_button.h"
#include "selection/selection.h"
#include "tests/widgets/host/picture_files.h"
#include "tests/support/recorders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace selection_test {

// Brand n of a test list: every field names its number, so a mixed-up row shows at once.
inline BrandRecord brand(int n) {
    const QString s = QString::number(n);
    return {QStringLiteral("Long ") + s, QStringLiteral("B") + s, QStringLiteral("Company ") + s,
            QStringLiteral("C") + s};
}
// Consecutive numbers from first: brands(3) gives 1 to 3, brands(104, 2) gives 2 to 105, which is
// what stays of 105 rows when the first is deleted.
inline std::vector<BrandRecord> brands(int count, int first = 1) {
    std::vector<BrandRecord> list;
    for (int n = first; n < first + count; ++n) list.push_back(brand(n));
    return list;
}

// writeBrands never fills Remark, so each row it inserts starts with 'kept'. A test that changes
// the column afterwards can tell a row overwritten in place from one newly appended.
inline const char* kBrandSchema =
    "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT, "
    "Remark TEXT DEFAULT 'kept')";

class Installation {
public:
    explicit Installation(int16_t panelWidth = 1280) {
        resetCommonState();
        setInstallationRoot(dir.path());
        embeddedServer().reset();
        embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(panelWidth));
        embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
        releaseSharedComponents();
        // The width told to the server also goes into the picture names, so the two agree: 1280
        // gives "Standard/OK_1280.gif".
        const QString w = QString::number(panelWidth);
        for (const QString& name : {QStringLiteral("Standard/OK_"), QStringLiteral("Standard/ESC_"),
                                    QStringLiteral("Standard/F_up_"), QStringLiteral("Standard/F_down_"),
                                    QStringLiteral("Tessaro/Tessaro_Neu_"), QStringLiteral("Tessaro/Tessaro_Abbruch_"),
                                    QStringLiteral("Tessaro/Tessaro_OK_")}) {
            write(name + w + QStringLiteral(".gif"), picture_files::gif());
        }
        // SQLite creates a missing database file but not its folder, and writeBrands does not go
        // through write().
        QDir(dir.path()).mkpath(QStringLiteral("Parameter"));
    }
    ~Installation() {
        embeddedServer().reset();
        resetInstalledFileServiceSettings();
        releaseSharedComponents();
        resetCommonState();
    }

    // Makes the parent folders first and replaces the content of an existing file, since WriteOnly
    // truncates.
    void write(const QString& relative, const QByteArray& bytes) const {
        const QString full = dir.filePath(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QString database() const { return dir.filePath(QStringLiteral("Parameter/Brand.mdb")); }
    std::string databasePath() const { return QFile::encodeName(database()).toStdString(); }

    // A new brand table holding these rows, in this order.
    void writeBrands(const std::vector<BrandRecord>& rows, const char* schema = kBrandSchema) const {
        // The file may be left from an earlier case of the same test, and CREATE TABLE would fail
        // on a table that already exists.
        QFile::remove(database());
        SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(schema);
        // Leaves before the INSERT is prepared, because a test may pass a schema without the Brand
        // table or without one of the four columns, and preparing would then throw.
        if (rows.empty()) return;
        // A transaction that is destroyed without commit() rolls back, so an exception in the loop
        // leaves the table empty rather than half filled.
        SQLite::Transaction t(db);
        SQLite::Statement insert(db, "INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) "
                                     "VALUES (?, ?, ?, ?)");
        for (const BrandRecord& r : rows) {
            insert.bind(1, r.NameKurz.toStdString());
            insert.bind(2, r.NameLang.toStdString());
            insert.bind(3, r.FirmenName.toStdString());
            insert.bind(4, r.Code.toStdString());
            insert.exec();
            // A statement that has run must be reset before new values can be bound to it.
            insert.reset();
        }
        t.commit();
    }
    // The table's rows in rowid order.
    std::vector<BrandRecord> readBrands() const {
        SQLite::Database db(databasePath(), SQLite::OPEN_READONLY);
        // The long name comes first here, unlike in the INSERT, because the columns follow the
        // field order of BrandRecord.
        SQLite::Statement q(db, "SELECT BrandNameLong, BrandNameShort, CompanyName, BrandCode FROM Brand ORDER BY rowid");
        std::vector<BrandRecord> rows;
        // Reads from the row q stands on at the moment of the call. NULL comes back as empty text,
        // so a test that must tell the two apart asks column() with quote().
        const auto text = [&](int c) { return QString::fromStdString(q.getColumn(c).getString()); };
        while (q.executeStep()) rows.push_back({text(0), text(1), text(2), text(3)});
        return rows;
    }
    // Takes just the first result column, as text: a count of zero arrives as "0".
    QStringList column(const char* sql) const {
        SQLite::Database db(databasePath(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, sql);
        QStringList values;
        while (q.executeStep()) values << QString::fromStdString(q.getColumn(0).getString());
        return values;
    }

    // Exists before the constructor's body asks for its path, and is removed with its contents
    // only after the destructor's body has run.
    QTemporaryDir dir;
};

// The events of one control, in the order they came.
struct EventLog {
    QStringList events;
    // The connected lambdas keep this pointer, so the log must stay in place and outlive the
    // control's events.
    void attach(Selection& s) {
        const auto four = [](const char* name, const QString& a, const QString& b, const QString& c,
                             const QString& d) { return QStringLiteral("%1(%2|%3|%4|%5)").arg(QLatin1String(name), a, b, c, d); };
        s.events.Fertig.connect([this, four](QString a, QString b, QString c, QString d) {
            events << four("Fertig", a, b, c, d);
        });
        s.events.Anzeigen.connect([this, four](QString a, QString b, QString c, QString d) {
            events << four("Anzeigen", a, b, c, d);
        });
        s.events.KeineAenderung.connect([this] { events << QStringLiteral("KeineAenderung"); });
        s.events.AllesSchwarz.connect([this] { events << QStringLiteral("AllesSchwarz"); });
    }
    // Writes the same form as attach(), so expected and logged events compare as plain strings:
    // brand(1) under "Fertig" gives "Fertig(Long 1|B1|Company 1|C1)", an empty record
    // "Fertig(|||)".
    static QString of(const char* name, const BrandRecord& r) {
        return QStringLiteral("%1(%2|%3|%4|%5)").arg(QLatin1String(name), r.NameLang, r.NameKurz, r.FirmenName, r.Code);
    }
};

// A control on an installation, with recorders and an event log.
class SelectionTest : public ::testing::Test {
protected:
    explicit SelectionTest(int16_t panelWidth = 1280) : install(panelWidth) {}

    // Attaches the log only when the control is created, so repeated calls do not connect it
    // twice.
    Selection& control() {
        if (!control_) {
            control_ = std::make_unique<Selection>();
            log.attach(*control_);
        }
        return *control_;
    }
    // The default record has four empty fields. Calling this again in one test restarts the same
    // control, which then reads the table as it is by then.
    void startChoose(const BrandRecord& r = {}) {
        control().Start_S(QString(), r.NameLang, r.NameKurz, r.FirmenName, r.Code, true);
    }
    void startEdit(const BrandRecord& r = {}) {
        control().Start_E(QStringLiteral("Tessaro"), r.NameLang, r.NameKurz, r.FirmenName, r.Code, true);
    }
    // Only offers the values; they enter the list when the test then presses Uebernehmen or
    // NeuAufnehmen.
    void propose(const BrandRecord& r) { control().NeueWerte(r.NameLang, r.NameKurz, r.FirmenName, r.Code, true); }
    const SelectionState& state() { return control().state(); }
    std::vector<BrandRecord> list() {
        std::vector<BrandRecord> l;
        // List positions count from 1 to Anzahl, not from 0.
        for (int p = 1; p <= state().Anzahl; ++p) l.push_back(state().Liste(p));
        return l;
    }
    // The short names that the ten rows show, "" for a hidden row.
    QStringList rows() {
        QStringList shown;
        for (int r = 1; r <= 10; ++r) {
            VWSIndex* row = control().Auswahl(r);
            // The result has ten entries whatever the list's length. Entry r belongs to list
            // position Versatz + r, so with Versatz 15 the first entry is position 16.
            shown << (row->Visible() ? row->Text() : QString());
        }
        return shown;
    }
    QStringList reportedProcedures() const { return recorders.log->procedures(); }

    // Members are destroyed in reverse order: the control goes first, while the log, the
    // installation and the recorders it may still reach exist.
    Recorders recorders;
    Installation install;
    EventLog log;
    std::unique_ptr<Selection> control_;
};

}  // namespace selection_test

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Stands outside selection_test because GoogleTest finds PrintTo through the namespace of the
// printed type.
inline void PrintTo(const BrandRecord& r, std::ostream* os) {
    *os << '{' << r.NameLang.toStdString() << '|' << r.NameKurz.toStdString() << '|' << r.FirmenName.toStdString()
        << '|' << r.Code.toStdString() << '}';
}
