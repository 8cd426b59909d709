/*
 * Routes error reports and message boxes into one shared counter, which a benchmark reads as the
 * difference from its own start. The counter lives outside the display object, so it survives a
 * display being released and created again.
 */
#include "bench/support/counted_reports.h"

#include "outside/components.h"
#include "outside/errordisplay/error_display.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

int reports = 0;
constexpr int kPrinted = 5;  // reports written out; the others are only counted

class CountingDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& n, QString& d, QString&, QString& p, bool) override {
        // Counts first, then tests: the fifth report is still printed, the sixth only counted.
        if (++reports > kPrinted) return;
        std::fprintf(stderr, "report %.0f in %s: %s\n", n, qPrintable(p), qPrintable(d));
    }
    void CloseMe() override {}
};

}  // namespace

void countReports() {
    auto& f = componentFactories();
    f.errorDisplay = [] { return std::make_unique<CountingDisplay>(); };
    f.messageBox = [](const QString& t) {
        if (++reports > kPrinted) return;
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
    };
}

int reportsSoFar() { return reports; }

void BenchReports::put(benchmark::State& state) const { state.counters["reports"] = count(); }
