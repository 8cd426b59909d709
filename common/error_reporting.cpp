#include "common/error_reporting.h"

#include "outside/components.h"
#include "outside/errordisplay/error_display.h"

#include <limits>

ErrorReportingState& errorReportingState() {
    static ErrorReportingState state;
    return state;
}

void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur) {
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
    silently([&] { s.FehlerAnzeige->ErrMessage(Nummer, Beschreibung, Quelle, Prozedur, ErsterAufruf); });
    // The count only tells zero from non-zero: it stops at its maximum instead of wrapping.
    if (s.FehlerZaehler < std::numeric_limits<int16_t>::max()) ++s.FehlerZaehler;
}

void closeErrorDisplay() {
    ErrorReportingState& s = errorReportingState();
    if (s.FehlerZaehler <= 0) return;
    // Every statement with its errors ignored: a failing "CloseMe" still releases the display.
    silently([&] { if (s.FehlerAnzeige) s.FehlerAnzeige->CloseMe(); });
    s.FehlerAnzeige.reset();
    s.FehlerZaehler = 0;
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
