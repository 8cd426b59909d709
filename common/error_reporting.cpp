#include "common/error_reporting.h"

#include "outside/components.h"
#include "outside/errordisplay/error_display.h"

#include <deque>
#include <limits>

ErrorReportingState& errorReportingState() {
    static ErrorReportingState state;
    return state;
}

namespace {

// A display may run an event loop while it handles a report (a window that paints, a host's
// display that waits), and a timer tick inside it may report again or close the display. The
// display in the middle of a call must neither be replaced nor released under it: what
// arrives meanwhile waits here and is handed over, in order, once the call has returned.
struct Pending {
    bool close = false;  // a closing of the display rather than a report
    double Nummer = 0;
    QString Beschreibung, Quelle, Prozedur;
};

struct Handover {
    bool busy = false;  // a report or a closing is being handed to the display
    std::deque<Pending> waiting;
};

Handover& handover() {
    static Handover h;
    return h;
}

void deliver(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur) {
    ErrorReportingState& s = errorReportingState();
    bool ErsterAufruf = false;
    if (s.FehlerZaehler == 0) {
        s.FehlerAnzeige.reset();
        const auto& make = componentFactories().errorDisplay;
        // A display that cannot be created loses the report, never the reporting procedure.
        silently([&] { if (make) s.FehlerAnzeige = make(); });
        ErsterAufruf = true;
    }
    // A display that could not be created holds nothing: the count stays 0, so that the next
    // report tries again and gives the new display ErsterAufruf = True.
    if (!s.FehlerAnzeige) return;
    // Counted before the display sees the report, so that the display is known to be held
    // while it handles it. The count only tells zero from non-zero: it stops at its maximum
    // instead of wrapping.
    if (s.FehlerZaehler < std::numeric_limits<int16_t>::max()) ++s.FehlerZaehler;
    ErrorDisplay* display = s.FehlerAnzeige.get();
    silently([&] { display->ErrMessage(Nummer, Beschreibung, Quelle, Prozedur, ErsterAufruf); });
}

void close() {
    ErrorReportingState& s = errorReportingState();
    if (s.FehlerZaehler <= 0) return;
    // Every statement with its errors ignored: a failing "CloseMe" still releases the display.
    silently([&] { if (s.FehlerAnzeige) s.FehlerAnzeige->CloseMe(); });
    s.FehlerAnzeige.reset();
    s.FehlerZaehler = 0;
}

// Hands over whatever waited while the display was busy, then frees it for the next caller.
void drain() {
    Handover& h = handover();
    while (!h.waiting.empty()) {
        Pending next = std::move(h.waiting.front());
        h.waiting.pop_front();
        if (next.close) {
            close();
        } else {
            deliver(next.Nummer, next.Beschreibung, next.Quelle, next.Prozedur);
        }
    }
    h.busy = false;
}

}  // namespace

void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur) {
    Handover& h = handover();
    if (h.busy) {
        h.waiting.push_back({false, Nummer, Beschreibung, Quelle, Prozedur});
        return;
    }
    h.busy = true;
    deliver(Nummer, Beschreibung, Quelle, Prozedur);
    drain();
}

void closeErrorDisplay() {
    Handover& h = handover();
    if (h.busy) {
        h.waiting.push_back({true, 0, {}, {}, {}});
        return;
    }
    h.busy = true;
    close();
    drain();
}

Failure asFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& f) {
        return f;
    } catch (const std::exception& e) {
        return Failure(-2147418113, QStringLiteral("Automation error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Failure(-2147418113, QStringLiteral("Automation error"));
    }
}

void Procedure::report(const Failure& failure) const {
    double number = failure.number();
    QString description = failure.description();
    QString source = failure.source();
    QString procedure = name_;
    ErrMessage(number, description, source, procedure);
}
