/*
 * Replaces the error window and the message box with single flushed lines on standard error, so
 * the caller goes on at once.
 */
#include "app/panel/console_components.h"

#include "outside/errordisplay/error_display.h"

#include <cstdio>

namespace {

class ConsoleErrorDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool) override {
        // Fifteen significant digits print a whole error number without a decimal part: 13.0
        // appears as "13".
        std::fprintf(stderr, "tessaro-panel: error %s in %s: %s (%s)\n",
                     qUtf8Printable(QString::number(Nummer, 'g', 15)), qUtf8Printable(Prozedur),
                     qUtf8Printable(Beschreibung), qUtf8Printable(Quelle));
        std::fflush(stderr);
    }
    void CloseMe() override {}
};

}  // namespace

std::unique_ptr<ErrorDisplay> makeConsoleErrorDisplay() { return std::make_unique<ConsoleErrorDisplay>(); }

void showConsoleMessage(const QString& text) {
    std::fprintf(stderr, "tessaro-panel: message: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}
