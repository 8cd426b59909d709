// The brand list's two database operations on brand tables of 10, 100 and 1,000 rows (the
// list holds 100: a larger table is reported once per reading and its other rows are left
// alone), each beside its floor in the same run:
//   - StartTrue: Start_S with True on a shown control (read the table, preselect the start
//     brand, place the page, set the ten rows), then what the start changed painted, as the
//     event loop paints it next: the ten rows (checked after the timing: the rows, and no
//     other part of the control). Floor: open the file, step through every row of the table,
//     the four columns of the first 100 taken as texts, the others counted (the path reports
//     the count of a table larger than the list), close, then the ten rows' pixels painted
//     once by one widget in their place (checked after the timing: one paint, and the pixels
//     equal to the control's rows). Both run on an installation left to settle (see
//     settledInstallation).
//   - OkEditMode: Ok in edit mode (store the list over the table's rows in one transaction,
//     its record appended to the change log, then the two events); floor: open, one
//     transaction of the same updates through one prepared statement that also reads the
//     rows' old short names, close, then the record's row inserted into the change log's
//     table (a connection kept open, its index in place) in a transaction of its own.
//   - StoreAlone: the same write-back without the change log's record of it (the brand store's
//     own transaction alone, as Ok runs it), beside the floor's updates alone.
// Before every write-back, outside the measured time, the table's company names are changed
// behind the list's back, so that every write changes the list's rows on both sides: a
// transaction of identical overwrites leaves SQLite nothing to write.
// The installation lives in a temporary folder on the same file system as the tests'.
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/temporary_installation.h"
#include "widgets/common/module_state.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "widgets/kit/vws_index.h"
#include "selection/brand_store.h"
#include "selection/selection.h"
#include "common/error_reporting.h"
#include "common/file_names.h"
#include "outside/files/installed_file_service.h"
#include "tests/widgets/host/picture_files.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>
#include <QTransform>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

QString text(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// The list that the floors of the write-back store: the rows the control holds (100 at most),
// as plain strings, made before the timing.
std::vector<std::array<std::string, 4>> floorList(int rows) {
    std::vector<std::array<std::string, 4>> list;
    for (int n = 1; n <= std::min(rows, 100); ++n) {
        list.push_back({text("B", n).toStdString(), text("Long brand name ", n).toStdString(),
                        text("Company ", n).toStdString(), text("C", n).toStdString()});
    }
    return list;
}

// The rowids of the rows the list holds, read as the store reads them.
std::vector<int64_t> listRowids(SQLite::Database& db) {
    std::vector<int64_t> rowids;
    SQLite::Statement ids(db, "SELECT rowid FROM Brand ORDER BY rowid LIMIT 100");
    while (ids.executeStep()) rowids.push_back(ids.getColumn(0).getInt64());
    return rowids;
}

// The table's company names changed behind the list's back (the next write-back changes
// every row of the list back), outside the measured time.
void changeBehindTheList(benchmark::State& state, const std::string& file) {
    state.PauseTiming();
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("UPDATE Brand SET CompanyName = 'Changed ' || rowid WHERE rowid <= 100");
    }
    state.ResumeTiming();
}

// A sample installation with a brand table of `rows` rows.
class Installation {
public:
    explicit Installation(int rows) {
        use();
        for (const char* name : {"Standard/OK_1280.gif", "Standard/ESC_1280.gif", "Standard/F_up_1280.gif",
                                 "Standard/F_down_1280.gif", "Tessaro/Tessaro_Neu_1280.gif",
                                 "Tessaro/Tessaro_Abbruch_1280.gif", "Tessaro/Tessaro_OK_1280.gif"}) {
            files.write(QLatin1String(name), picture_files::gif());
        }
        files.makeFolder(QStringLiteral("Parameter"));
        SQLite::Database db(path(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
        SQLite::Transaction t(db);
        SQLite::Statement insert(db, "INSERT INTO Brand VALUES (?, ?, ?, ?)");
        for (int n = 1; n <= rows; ++n) {
            insert.bind(1, text("B", n).toStdString());
            insert.bind(2, text("Long brand name ", n).toStdString());
            insert.bind(3, text("Company ", n).toStdString());
            insert.bind(4, text("C", n).toStdString());
            insert.exec();
            insert.reset();
        }
        t.commit();
    }
    std::string path() const { return QFile::encodeName(files.path(QStringLiteral("Parameter/Brand.mdb"))).toStdString(); }
    // Makes this the installation in use, with the panel's state as a start leaves it.
    void use() const {
        resetCommonState();
        setInstallationRoot(files.path(QString()));
        embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
        embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
        countReports();
    }
    TemporaryInstallation files;
};

// The installations of the start benchmarks, made once for the program and left to settle,
// as a panel's folders have when an operator opens the list: the file service keeps a
// folder's listing (for names in another letter case, and names that are not there, such as
// the brand master's settings) only once the folder's times lie seconds in the past. Without
// the wait, every start would list the folder afresh, which a running panel does only within
// seconds of a change to it.
const Installation& settledInstallation(int rows) {
    static std::map<int, std::unique_ptr<Installation>> made = [] {
        std::map<int, std::unique_ptr<Installation>> all;
        for (int n : {10, 100, 1000}) all.emplace(n, std::make_unique<Installation>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
        return all;
    }();
    const auto found = made.find(rows);
    if (found == made.end()) std::abort();
    found->second->use();
    return *found->second;
}

// The rows of the list the start chooses: the brand in the middle of the table.
int chosenOf(int rows) { return rows > 100 ? 60 : (rows + 1) / 2; }

// A control shown in a panel-sized window, every event of the showing processed.
struct ShownSelection {
    ShownSelection() {
        window.resize(1280, 1024);
        selection = new Selection(&window);
        window.show();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    QWidget window;
    Selection* selection = nullptr;
};

// Paints what is waiting to be painted in the window now, as the event loop does next.
void paintWhatChanged() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// Counts the paints of the widgets it watches.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

void StartTrue(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    settledInstallation(rows);
    ShownSelection shown;
    Selection& s = *shown.selection;
    const BenchReports reports;
    const int n = chosenOf(rows);
    const QString lang = text("Long brand name ", n), kurz = text("B", n), firma = text("Company ", n), code = text("C", n);
    for (auto _ : state) {
        s.Start_S(QString(), lang, kurz, firma, code, true);
        paintWhatChanged();
    }
    reports.put(state);
    const int reported = reports.count();
    // Each start painted the ten rows, and nothing of the control beside them.
    PaintCounter rowPaints, otherPaints;
    for (int i = 1; i <= 10; ++i) s.Auswahl(i)->installEventFilter(&rowPaints);
    for (QWidget* w : s.findChildren<QWidget*>()) {
        if (!dynamic_cast<VWSIndex*>(w) && w->isVisible()) w->installEventFilter(&otherPaints);
    }
    s.installEventFilter(&otherPaints);
    s.Start_S(QString(), lang, kurz, firma, code, true);
    paintWhatChanged();
    const int expected = rows > 100 ? 100 : rows;
    if (s.state().Anzahl != expected || s.state().Gewaehlt != n || reported != (rows > 100 ? static_cast<int>(state.iterations()) : 0))
        state.SkipWithError("unexpected state");
    if (rowPaints.paints != 10 || otherPaints.paints != 0) state.SkipWithError("the start did not paint its ten rows alone");
}
BENCHMARK(StartTrue)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor's painting: the ten rows' pixels painted once, by one widget in their place with
// one painter: each row's back colour filled and its text drawn from a layout kept until the
// text changes, as a list row's would be at least.
class TenRowsPainted : public QWidget {
public:
    struct Row {
        QRect place;  // in this widget
        QColor back, ink;
        QString text;
        QStaticText layout;
    };
    TenRowsPainted(QWidget* parent, QFont font) : QWidget(parent), font_(std::move(font)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Row rows[10];
    void setText(int i, const QString& text) {
        Row& r = rows[i];
        if (r.text != text || r.layout.text().isNull()) {
            r.text = text;
            // Left-aligned plain text in one line, its width the row's less a margin of 3 pixels
            // each side: the options of the rows.
            QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
            option.setTextDirection(Qt::LeftToRight);
            option.setWrapMode(QTextOption::NoWrap);
            r.layout = QStaticText(text);
            r.layout.setTextFormat(Qt::PlainText);
            r.layout.setTextOption(option);
            r.layout.setTextWidth(r.place.width() - 6);
            r.layout.prepare(QTransform(), font_);
        }
        update(r.place);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font_);
        for (const Row& r : rows) {
            painter.fillRect(r.place, r.back);
            painter.setPen(r.ink);
            const QRectF area = QRectF(r.place).adjusted(3, 0, -3, 0);
            painter.drawStaticText(QPointF(area.left(), area.top() + (area.height() - r.layout.size().height()) / 2),
                                   r.layout);
        }
    }

private:
    QFont font_;
};

void StartTrueFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const Installation& install = settledInstallation(rows);
    // The ten rows' pixels painted in the control's place, on a page that stands in for it.
    ShownSelection shown;
    Selection& s = *shown.selection;
    QWidget page(&shown.window);
    page.setGeometry(s.geometry());
    QRect rowsArea;
    for (int i = 1; i <= 10; ++i) rowsArea |= QRect(s.Auswahl(i)->mapTo(&s, QPoint()), s.Auswahl(i)->size());
    auto* painted = new TenRowsPainted(&page, s.Auswahl(1)->font());
    painted->setGeometry(rowsArea);
    const int first = std::max(0, chosenOf(rows) - 1);
    const int listed = std::min(rows, 100);
    const int top = std::min(first, std::max(0, listed - 10));
    for (int i = 0; i < 10; ++i) {
        const VWSIndex* row = s.Auswahl(i + 1);
        const bool chosen = top + i == first;
        TenRowsPainted::Row& r = painted->rows[i];
        r.place = QRect(row->mapTo(&s, QPoint()) - rowsArea.topLeft(), row->size());
        r.back = chosen ? QColor(0, 0, 0xC0) : QColor(0xC0, 0xC0, 0xC0);
        r.ink = chosen ? Qt::white : Qt::black;
    }
    s.hide();
    page.show();
    QCoreApplication::processEvents();
    const auto start = [&] {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid");
        QString shortNames[100];
        int read = 0;
        int total = 0;
        while (q.executeStep()) {
            ++total;
            if (read == 100) continue;
            for (int c = 0; c < 4; ++c) {
                const SQLite::Column col = q.getColumn(c);
                const QString value = QString::fromUtf8(col.getText(), col.getBytes());
                if (c == 0) shortNames[read] = value;
            }
            ++read;
        }
        benchmark::DoNotOptimize(total);
        for (int i = 0; i < 10 && top + i < read; ++i) painted->setText(i, shortNames[top + i]);
        paintWhatChanged();
    };
    for (auto _ : state) start();
    // Each start painted once, and the pixels are the control's: its rows after a start.
    PaintCounter paints;
    painted->installEventFilter(&paints);
    start();
    const int paintedOnce = paints.paints;
    painted->removeEventFilter(&paints);
    const QImage floorPixels = page.grab(rowsArea).toImage().convertToFormat(QImage::Format_RGB32);
    page.hide();
    s.show();
    const int n = chosenOf(rows);
    s.Start_S(QString(), text("Long brand name ", n), text("B", n), text("Company ", n), text("C", n), true);
    QCoreApplication::processEvents();
    const QImage controlPixels = s.grab(rowsArea).toImage().convertToFormat(QImage::Format_RGB32);
    if (paintedOnce != 1) state.SkipWithError("the floor did not paint its rows once");
    if (floorPixels != controlPixels) {
        if (qEnvironmentVariableIsSet("TESSARO_BENCH_KEEP_PIXELS")) {
            floorPixels.save(QStringLiteral("floor_rows.png"));
            controlPixels.save(QStringLiteral("control_rows.png"));
        }
        state.SkipWithError("the floor's pixels are not the control's rows");
    }
}
BENCHMARK(StartTrueFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void OkEditMode(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    Selection s;
    s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
    const BenchReports reports;
    for (auto _ : state) {
        changeBehindTheList(state, install.path());
        s.Ok_Click();
    }
    reports.put(state);
    if (s.state().Anzahl != std::min(rows, 100) || reports.count()) state.SkipWithError("unexpected state");
}
BENCHMARK(OkEditMode)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void StoreAlone(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    Selection s;
    s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
    const BenchReports reports;
    bool stored = true;
    for (auto _ : state) {
        changeBehindTheList(state, install.path());
        const Procedure p{QStringLiteral("Ok_Click")};
        stored = writeBrandTable(HoleDateiNamen(kBrandDatabase), s.state(), p).stored && stored;
    }
    reports.put(state);
    if (!stored || s.state().Anzahl != std::min(rows, 100) || reports.count()) state.SkipWithError("unexpected state");
}
BENCHMARK(StoreAlone)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor's write-back: the rows' updates in one transaction, the old short names of the
// rows the list holds read with their rowids (what the record says the table held).
QStringList storeFloor(const std::string& file, const std::vector<std::array<std::string, 4>>& list) {
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    db.exec("BEGIN IMMEDIATE");
    std::vector<int64_t> rowids;
    QStringList before;
    SQLite::Statement ids(db, "SELECT rowid, BrandNameShort FROM Brand ORDER BY rowid LIMIT 100");
    while (ids.executeStep()) {
        rowids.push_back(ids.getColumn(0).getInt64());
        const SQLite::Column name = ids.getColumn(1);
        before << QString::fromUtf8(name.getText(), name.getBytes());
    }
    SQLite::Statement update(db, "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, "
                                 "BrandCode = ? WHERE rowid = ?");
    for (std::size_t i = 0; i < rowids.size(); ++i) {
        for (int c = 0; c < 4; ++c) update.bind(c + 1, list[i][static_cast<std::size_t>(c)]);
        update.bind(5, static_cast<int64_t>(rowids[i]));
        update.exec();
        update.reset();
    }
    db.exec("COMMIT");
    return before;
}

void OkEditModeFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    const auto list = floorList(rows);
    QStringList after;
    for (const auto& row : list) after << QString::fromStdString(row[0]);
    const std::string newValue = QStringLiteral("%1: %2").arg(after.size()).arg(after.join(QStringLiteral(", "))).toStdString();
    // The change log's file and table as the log creates them, index included.
    SQLite::Database log(QFile::encodeName(install.files.path(QStringLiteral("Parameter/ChangeLog.db"))).toStdString(),
                         SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    log.exec("CREATE TABLE IF NOT EXISTS ChangeLog (id INTEGER PRIMARY KEY, at TEXT NOT NULL, panel TEXT, machine INTEGER,"
             " level INTEGER, what TEXT, value TEXT, old_value TEXT, new_value TEXT, sent INTEGER, taken INTEGER,"
             " reported TEXT); CREATE INDEX IF NOT EXISTS ChangeLog_at ON ChangeLog (at)");
    SQLite::Statement insert(log, "INSERT INTO ChangeLog (at, panel, machine, level, what, value, old_value, new_value,"
                                  " sent, taken, reported) VALUES (?, 'p', 0, 4, 'brands', 'Parameter\\Brand.mdb', ?, ?, 1, 1, '')");
    for (auto _ : state) {
        changeBehindTheList(state, install.path());
        const QStringList before = storeFloor(install.path(), list);
        const std::string oldValue = QStringLiteral("%1: %2").arg(before.size()).arg(before.join(QStringLiteral(", "))).toStdString();
        SQLite::Transaction t(log);
        insert.reset();
        insert.bind(1, "2026-12-25T10:00:00.000Z");
        insert.bind(2, oldValue);
        insert.bind(3, newValue);
        insert.exec();
        t.commit();
    }
}
BENCHMARK(OkEditModeFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor of StoreAlone: the same updates, no record.
void StoreAloneFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    const auto list = floorList(rows);
    for (auto _ : state) {
        changeBehindTheList(state, install.path());
        benchmark::DoNotOptimize(storeFloor(install.path(), list));
    }
}
BENCHMARK(StoreAloneFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Not a floor: the floor's updates, each in a savepoint of its own (prepared once), to tell
// what the savepoints that keep a refused row as it was cost on their own.
void OkEditModeFloorWithSavepoints(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    const auto list = floorList(rows);
    for (auto _ : state) {
        changeBehindTheList(state, install.path());
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        db.exec("BEGIN IMMEDIATE");
        const std::vector<int64_t> rowids = listRowids(db);
        SQLite::Statement update(db, "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, "
                                     "BrandCode = ? WHERE rowid = ?");
        SQLite::Statement savepoint(db, "SAVEPOINT one_change");
        SQLite::Statement release(db, "RELEASE one_change");
        for (std::size_t i = 0; i < rowids.size(); ++i) {
            savepoint.exec();
            savepoint.reset();
            for (int c = 0; c < 4; ++c) update.bind(c + 1, list[i][static_cast<std::size_t>(c)]);
            update.bind(5, static_cast<int64_t>(rowids[i]));
            update.exec();
            update.reset();
            release.exec();
            release.reset();
        }
        db.exec("COMMIT");
    }
}
BENCHMARK(OkEditModeFloorWithSavepoints)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
