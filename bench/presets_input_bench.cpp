// Operator input on the presets page at 1280 x 1024, on a copy of the sample installation with
// five machines and the operator at level 5. Every case is driven as the operator does it
// (mouse clicks on the children); its time runs from the click to the first paint of what
// the operator waits for (manual time), and what brings the page back (closing the widget)
// runs outside it. Each case has a floor beside it: the least work that gives the same result
// on the screen or on disk, made with Qt, SQLite and the system alone (pixels that the page
// painted once are grabbed outside the timing, then shown or repainted by a plain widget):
//   - TouchTimerToMaskPainted: a touch on the timer field until the input mask has painted;
//     floor ShowEmptyWidgetOfMaskSize, a plain widget of the mask's size in the same place
//     made visible until it has painted (goal: 16 ms, and 2 x the floor);
//   - KeyToLineRepainted: a key of the on-screen keyboard until the input line has painted;
//     floor RepaintLinePixels, a plain widget in the line's place repainting the line's pixels
//     (goal: 1 ms);
//   - KeyTenWritesTimer: footer key 10 with a timer change pending until the write returned
//     (five machine variables and "Parameter\Program.ini"); floor WriteTimerDirectly, the same
//     five variable writes to the process-data server and the INI file's line replaced with
//     plain system calls, as durably (temporary file, fsync, rename, folder fsync) (goal: 1.5 x);
//     the readback check that the write starts is ended after each iteration, outside the
//     timing, as its poll ends it on a line, so its change-log record goes out then;
//   - TouchBrandRowToListPainted: a touch on the short-name row until the brand list of 100
//     brands has painted; floor ReadListAndShowPixels, the 100 rows read with one SQLite
//     statement and a plain widget in the list's place showing its pixels (goal: 16 ms);
//   - ListStepRepainted: a touch on a scroll key of the open list until its rows have
//     repainted (one step towards the end, then one back); floor RepaintListPixels, a plain
//     widget in the list's place repainting its pixels (goal: 4 ms);
//   - OkToRowsGreen: Ok after a pick until the four brand rows have repainted green and the
//     list has gone; floor RepaintRowsAndListArea, a plain widget over the rows and the list's
//     place repainting the page's pixels there (goal: 4 ms).
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/sample_installation.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/touch_key.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "presets/write_records.h"
#include "selection/picture_button.h"
#include "selection/selection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace {

constexpr int kMachines = 5;
constexpr int kBrands = 100;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

QString designation(int n) { return QStringLiteral("M%1").arg(n); }

// Notes the paints of the widget it watches.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    ~PaintWatch() override { widget_->removeEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    // Processes events until the widget has painted.
    void wait() {
        while (!painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

private:
    QWidget* widget_;
};

void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The sample installation copied into a temporary folder (the bench writes the INI file and
// the brand list), five machines, level 5, and a brand list of 100 brands.
class Installation {
public:
    Installation() {
        EmbeddedServer& server = useSampleInstallation();
        const QDir sample(installationRoot());
        QDirIterator it(sample.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = dir_.filePath(sample.relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        setInstallationRoot(dir_.path());
        releaseSharedComponents();
        server.setVariable(ProcessVariable::passwort(), Variant(int16_t{5}));
        server.setVariable(ProcessVariable::maschinenanzahl(), Variant(int16_t{kMachines}));
        for (int n = 1; n <= kMachines; ++n) {
            server.setVariable(ProcessVariable::maschinenbez(n), Variant(designation(n)));
            server.setVariable(ProcessVariable::manualDowntimeTimer(designation(n)), Variant(int16_t{0}));
        }
        writeBrands();
        // The picture cache keeps only files left alone for its settle time: the copies are
        // new, so the bench waits once, as a panel's files are old when an operator works.
        QThread::msleep(2100);
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

private:
    void writeBrands() const {
        const std::string file = path(QStringLiteral("Parameter/Brand.mdb")).toStdString();
        QFile::remove(QString::fromStdString(file));
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
        SQLite::Transaction t(db);
        SQLite::Statement insert(db, "INSERT INTO Brand VALUES (?, ?, ?, ?)");
        for (int n = 1; n <= kBrands; ++n) {
            const std::string s = std::to_string(n);
            insert.bind(1, "B" + s);
            insert.bind(2, "Long brand " + s);
            insert.bind(3, "Company " + s);
            insert.bind(4, "C-" + s);
            insert.exec();
            insert.reset();
        }
        t.commit();
    }
    QTemporaryDir dir_;
};

// One installation for the whole run.
Installation& installation() {
    static Installation made;
    return made;
}

// The page shown on a panel-sized window, its timer stopped (the bench drives it alone).
struct ShownPage {
    ShownPage() : installation(::installation()) {
        window = std::make_unique<QWidget>();
        window->resize(1280, 1024);
        page = new Tessaro(window.get());
        window->show();
        settle();
        page->TimerZyklus.setEnabled(false);
    }
    Installation& installation;
    std::unique_ptr<QWidget> window;
    Tessaro* page = nullptr;
};

// A plain widget that paints a fixed image: pixels that the page painted once, grabbed
// outside the timing, placed on the window where the page shows them.
class StandIn : public QWidget {
public:
    StandIn(QWidget* window, const QRect& place, QPixmap pixels) : QWidget(window), pixels_(std::move(pixels)) {
        setGeometry(place);
        setAttribute(Qt::WA_OpaquePaintEvent);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixels_);
    }

private:
    QPixmap pixels_;
};

// Where a child of the page lies on the window.
QRect placeOnWindow(const ShownPage& shown, const QWidget* child) {
    return QRect(child->mapTo(shown.window.get(), QPoint(0, 0)), child->size());
}

// The window's pixels in `place`, as they are now.
QPixmap windowPixels(const ShownPage& shown, const QRect& place) {
    settle();
    return shown.window->grab(place);
}

// Repaints a visible stand-in until it has painted, timed.
void repaintStandIn(benchmark::State& state, StandIn& standIn) {
    standIn.show();
    settle();
    for (auto _ : state) {
        PaintWatch watch(&standIn);
        const auto start = Clock::now();
        standIn.update();
        watch.wait();
        state.SetIterationTime(since(start));
    }
}

// Touches `opener` and times it until `opened` has painted; a touch on `closer` shuts it
// again, outside the time.
void touchUntilPainted(benchmark::State& state, QWidget* opener, QWidget* opened, QWidget* closer) {
    for (auto _ : state) {
        PaintWatch watch(opened);
        const auto start = Clock::now();
        touch(opener);
        watch.wait();
        state.SetIterationTime(since(start));
        touch(closer);
        settle();
    }
}

void TouchTimerToMaskPainted(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    const BenchReports reports;
    // ESC: the mask closes, the footer comes back.
    touchUntilPainted(state, page.SollwertZahl(7), page.Eingabemaske, page.Eingabemaske->keyFor(u'\x1b'));
    reports.put(state);
}
BENCHMARK(TouchTimerToMaskPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

// Notes the first paint of any input mask: the page may create its mask on the touch itself.
class MaskPaintWatch : public QObject {
public:
    MaskPaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~MaskPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && dynamic_cast<Eingabemaske*>(object) != nullptr) painted = true;
        return false;
    }
    void wait() {
        while (!painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

// The first touch on the timer field of a page just shown, to the mask painted: a new page
// for every iteration, built and shown outside the time.
void FirstTouchTimerToMaskPainted(benchmark::State& state) {
    const BenchReports reports;
    for (auto _ : state) {
        ShownPage shown;
        MaskPaintWatch watch;
        const auto start = Clock::now();
        touch(shown.page->SollwertZahl(7));
        watch.wait();
        state.SetIterationTime(since(start));
    }
    reports.put(state);
}
BENCHMARK(FirstTouchTimerToMaskPainted)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void ShowEmptyWidgetOfMaskSize(benchmark::State& state) {
    ShownPage shown;
    auto* empty = new QWidget(shown.page);
    empty->setGeometry(shown.page->Eingabemaske->geometry());
    empty->setAutoFillBackground(true);
    empty->hide();
    for (auto _ : state) {
        PaintWatch watch(empty);
        const auto start = Clock::now();
        empty->show();
        watch.wait();
        state.SetIterationTime(since(start));
        empty->hide();
        settle();
    }
}
BENCHMARK(ShowEmptyWidgetOfMaskSize)->UseManualTime()->Unit(benchmark::kMillisecond);

// Brand maintenance open and the input line on the short-name row.
void openLine(Tessaro& page) {
    touch(page.Fußzeile->key(6));
    touch(page.Sollwert(1));
    settle();
}

void KeyToLineRepainted(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    openLine(page);
    TouchKey* letter = page.Tastatur->keyForCode('a');
    TouchKey* back = page.Tastatur->keyForCode(1008);
    const BenchReports reports;
    bool type = true;
    for (auto _ : state) {
        PaintWatch watch(page.EingabeZeile);
        const auto start = Clock::now();
        touch(type ? letter : back);  // a letter, then backspace: the line keeps its length
        watch.wait();
        state.SetIterationTime(since(start));
        type = !type;
    }
    reports.put(state);
}
BENCHMARK(KeyToLineRepainted)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RepaintLinePixels(benchmark::State& state) {
    ShownPage shown;
    openLine(*shown.page);
    const QRect place = placeOnWindow(shown, shown.page->EingabeZeile);
    StandIn line(shown.window.get(), place, windowPixels(shown, place));
    repaintStandIn(state, line);
}
BENCHMARK(RepaintLinePixels)->UseManualTime()->Unit(benchmark::kMicrosecond);

void KeyTenWritesTimer(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    const BenchReports reports;
    bool even = false;
    double readbackEnd = 0;
    for (auto _ : state) {
        touch(page.SollwertZahl(7));
        touch(page.Eingabemaske->keyFor(u'4'));
        touch(page.Eingabemaske->keyFor(even ? u'4' : u'5'));  // a change each time
        touch(page.Eingabemaske->keyFor(u'\r'));
        even = !even;
        settle();  // the armed keys are painted before the operator can touch them
        const auto start = Clock::now();
        touch(page.Fußzeile->key(10));
        state.SetIterationTime(since(start));
        // The write happened: the last machine holds the typed value.
        const Variant last = sharedVariableAccess().ReadVariable(ProcessVariable::manualDowntimeTimer(designation(kMachines)));
        if (last.toDouble() != (even ? 45 : 44)) {
            state.SkipWithError("key 10 did not write the timer to every machine");
            break;
        }
        page.TimerZyklus.setEnabled(false);
        // The readback check of the write ends, as its timer would end it within a poll on a
        // line, and appends the change log's records then, not inside the key's event.
        const auto checkEnds = Clock::now();
        if (ReadbackCheck* check = ReadbackCheck::of(page)) check->tick();
        readbackEnd += since(checkEnds);
        settle();
    }
    // What the end of the check costs the user-interface thread (the records' appends), per write.
    state.counters["readback_end_us"] = benchmark::Counter(readbackEnd * 1e6, benchmark::Counter::kAvgIterations);
    reports.put(state);
}
BENCHMARK(KeyTenWritesTimer)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The entry's line of a profile file replaced as durably as the profile functions do it: the
// new bytes into a file beside it, flushed, renamed over the file, the folder flushed.
bool replaceEntryDirectly(const QString& fileName, const QByteArray& key, const QByteArray& value) {
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = in.readAll();
    in.close();
    const qsizetype at = bytes.indexOf("\n" + key + '=');
    if (at < 0) return false;
    const qsizetype from = at + 1 + key.size() + 1;
    qsizetype to = bytes.indexOf('\r', from);
    if (to < 0) to = bytes.indexOf('\n', from);
    if (to < 0) to = bytes.size();
    bytes.replace(from, to - from, value);
    const QByteArray name = QFile::encodeName(fileName);
    const QByteArray temporary = name + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), name.constData()) != 0) return false;
    const int folder = ::open(QFile::encodeName(QFileInfo(fileName).path()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) return false;
    ::fsync(folder);
    ::close(folder);
    return true;
}

void WriteTimerDirectly(benchmark::State& state) {
    installation();
    VariableAccess& access = sharedVariableAccess();
    const QString ini = installation().path(QStringLiteral("Parameter/Program.ini"));
    bool even = false;
    for (auto _ : state) {
        Variant value(int32_t{even ? 44 : 45});
        for (int n = 1; n <= kMachines; ++n)
            access.WriteVariable(ProcessVariable::manualDowntimeTimer(designation(n)), value);
        if (!replaceEntryDirectly(ini, "ManualDowntimeTimer", even ? "44" : "45")) {
            state.SkipWithError("the INI entry was not written");
            break;
        }
        even = !even;
    }
}
BENCHMARK(WriteTimerDirectly)->Unit(benchmark::kMicrosecond);

void TouchBrandRowToListPainted(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    const BenchReports reports;
    touchUntilPainted(state, page.Sollwert(1), page.Selection, page.Selection->Esc);
    state.counters["brands"] = page.Selection->state().Anzahl;
    reports.put(state);
}
BENCHMARK(TouchBrandRowToListPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

void ReadListAndShowPixels(benchmark::State& state) {
    ShownPage shown;
    touch(shown.page->Sollwert(1));
    const QRect place = placeOnWindow(shown, shown.page->Selection);
    StandIn list(shown.window.get(), place, windowPixels(shown, place));
    list.hide();
    settle();
    const std::string file = shown.installation.path(QStringLiteral("Parameter/Brand.mdb")).toStdString();
    int rows = 0;
    for (auto _ : state) {
        PaintWatch watch(&list);
        const auto start = Clock::now();
        {
            SQLite::Database db(file, SQLite::OPEN_READONLY);
            SQLite::Statement q(db, "SELECT BrandNameLong, BrandNameShort, CompanyName, BrandCode FROM Brand");
            rows = 0;
            while (q.executeStep()) {
                for (int c = 0; c < 4; ++c) benchmark::DoNotOptimize(q.getColumn(c).getText());
                ++rows;
            }
        }
        list.show();
        watch.wait();
        state.SetIterationTime(since(start));
        list.hide();
        settle();
    }
    state.counters["brands"] = rows;
}
BENCHMARK(ReadListAndShowPixels)->UseManualTime()->Unit(benchmark::kMillisecond);

// A touch on the list's scroll keys, one step towards the end, then one back, each until the
// list's first row has repainted with its new brand.
void ListStepRepainted(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    touch(page.Sollwert(1));
    settle();
    const BenchReports reports;
    bool towardsEnd = true;
    for (auto _ : state) {
        PaintWatch watch(page.Selection->Auswahl(1));
        const auto start = Clock::now();
        touch(towardsEnd ? page.Selection->Up : page.Selection->Down);
        watch.wait();
        state.SetIterationTime(since(start));
        towardsEnd = !towardsEnd;
    }
    state.counters["offset"] = page.Selection->state().Versatz;
    reports.put(state);
    touch(page.Selection->Esc);
    settle();
}
BENCHMARK(ListStepRepainted)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RepaintListPixels(benchmark::State& state) {
    ShownPage shown;
    touch(shown.page->Sollwert(1));
    const QRect place = placeOnWindow(shown, shown.page->Selection);
    StandIn list(shown.window.get(), place, windowPixels(shown, place));
    repaintStandIn(state, list);
}
BENCHMARK(RepaintListPixels)->UseManualTime()->Unit(benchmark::kMicrosecond);

void OkToRowsGreen(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    const BenchReports reports;
    for (auto _ : state) {
        touch(page.Sollwert(1));
        touch(page.Selection->Auswahl(2));
        settle();
        PaintWatch watch(page.Sollwert(4));
        const auto start = Clock::now();
        touch(page.Selection->Ok);
        watch.wait();
        state.SetIterationTime(since(start));
        touch(page.Fußzeile->key(11));  // ESC: the machine's brand again
        settle();
    }
    reports.put(state);
}
BENCHMARK(OkToRowsGreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RepaintRowsAndListArea(benchmark::State& state) {
    ShownPage shown;
    Tessaro& page = *shown.page;
    touch(page.Sollwert(1));
    QRect place = placeOnWindow(shown, page.Selection);
    for (int16_t r = 1; r <= 4; ++r) place |= placeOnWindow(shown, page.Sollwert(r));
    touch(page.Selection->Auswahl(2));
    touch(page.Selection->Ok);
    StandIn area(shown.window.get(), place, windowPixels(shown, place));
    repaintStandIn(state, area);
}
BENCHMARK(RepaintRowsAndListArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
