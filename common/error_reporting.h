#pragma once
// Error reporting: every procedure traps its own failures, reports each failing statement
// through ErrMessage under its own name, and goes on with the next statement.
//
//   Procedure p{"WerteLesen"};
//   p([&] { AktuelleMaschine = access.ReadVariable(...).toInteger(); });  // one step
//   p([&] { ... });                                                       // runs regardless
//
// The variants of the same mechanism:
//   - silently(step): the silent sequence; the failure is dropped, the result says whether one
//     happened (the picture loader, termination);
//   - handled(step, handler): the local handler; the failure goes to the procedure's own
//     handler, no report;
//   - the untrapped sequence is a plain call: its failure passes to the caller's step.
#include "values/failure.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace tessaro { class ErrorDisplay; }

// The module-wide state behind ErrMessage: the display component and the reports made to it.
// FehlerZaehler is 0 exactly while no component is held.
struct ErrorReportingState {
    std::unique_ptr<ErrorDisplay> FehlerAnzeige;
    int16_t FehlerZaehler = 0;
};
ErrorReportingState& errorReportingState();

// Hands one report to the error display, creating the display on the first report.
// Never lets a failure of the display itself escape into the reporting procedure. A report
// or a closing that arrives while the display is still handling another (its own event loop
// ran a timer tick) waits and is handed over in order once that call has returned.
void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur);

// Closes the error display if a report was made since it was created ("CloseMe"), silently.
void closeErrorDisplay();

// Any exception as the Failure it stands for (foreign exceptions become "Automation error").
Failure asFailure(const std::exception_ptr& error);

// Runs a step: a failure goes to onFailure. Returns true when the step completed.
template <typename Step, typename OnFailure>
bool runStep(Step&& step, OnFailure&& onFailure) {
    try {
        step();
        return true;
    } catch (...) {
        onFailure(asFailure(std::current_exception()));
        return false;
    }
}

// The silent sequence: true when the step failed (the failure itself is dropped).
template <typename Step>
bool silently(Step&& step) {
    return !runStep(std::forward<Step>(step), [](const Failure&) {});
}

// A procedure's error trap, holding the procedure's name for its reports.
class Procedure {
public:
    explicit Procedure(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // One statement: a failure is reported under the procedure's name; returns true when the
    // step completed, so that a failing test of an if or loop skips what it guards.
    template <typename Step>
    bool operator()(Step&& step) const {
        return runStep(std::forward<Step>(step), [this](const Failure& f) { report(f); });
    }

    // A value computed in one step; a failure is reported and `fallback` is returned.
    template <typename Compute, typename T>
    T value(Compute&& compute, T fallback) const {
        (*this)([&] { fallback = compute(); });
        return fallback;
    }

    // The local handler: the failure goes to handler, no report.
    template <typename Step, typename Handler>
    bool handled(Step&& step, Handler&& handler) const {
        return runStep(std::forward<Step>(step), std::forward<Handler>(handler));
    }

    void report(const Failure& failure) const;

private:
    QString name_;
};
