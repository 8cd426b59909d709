#pragma once
// The error display of a test's child program: every report a line on standard error, where
// the parent test sees it.
#include "outside/errordisplay/error_display.h"

#include <QString>
#include <cstdio>

class StderrDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& n, QString& d, QString&, QString& p, bool) override {
        std::fprintf(stderr, "report %.0f in %s: %s\n", n, qPrintable(p), qPrintable(d));
    }
    void CloseMe() override {}
};
