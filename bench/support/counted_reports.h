#pragma once
// The error display and the message boxes of a bench program: each report and each box is
// counted, the first few written to standard error, so that a run shows whether it measured the paths it
// meant to (a counter "reports" of 0) instead of a failure's path.
namespace benchmark {
class State;
}

// Sets the component factories of both; the count goes on across calls.
void countReports();

// Reports and boxes so far in the whole program run.
int reportsSoFar();

// The reports of one benchmark: those made from its creation on, so that one benchmark's
// counter never shows what another one caused.
class BenchReports {
public:
    BenchReports() : start_(reportsSoFar()) {}
    int count() const { return reportsSoFar() - start_; }
    // Puts the count into the benchmark's counter "reports".
    void put(benchmark::State& state) const;

private:
    int start_;
};
