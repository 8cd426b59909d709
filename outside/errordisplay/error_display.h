#pragma once
// The panel's error display component: it receives every report of the library.
#include <QString>

namespace tessaro {

class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    // "ErrMessage": one report; ErsterAufruf is True for the first report to a new display.
    virtual void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                            bool ErsterAufruf) = 0;
    // "CloseMe": the last control of a series ends; the display may close.
    virtual void CloseMe() = 0;
};

}  // namespace tessaro
