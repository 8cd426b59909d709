/*
 * Turns an error or a message text into a journal entry under the program's name, errors at
 * warning priority and messages at notice priority.
 */
#include "app/panel/console_components.h"

#include "outside/errordisplay/error_display.h"
#include "outside/host/journal_line.h"

#include <cstdio>

namespace {

class ConsoleErrorDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool) override {
        // Up to 15 significant digits print a whole error number without decimals: 13.0 becomes
        // "13".
        writeJournalLine(JournalPriority::warning, QStringLiteral("tessaro-panel: error %1 in %2: %3 (%4)")
                                                       .arg(QString::number(Nummer, 'g', 15), Prozedur, Beschreibung,
                                                            Quelle));
    }
    // Nothing stays open after an entry, so there is nothing to close.
    void CloseMe() override {}
};

}  // namespace

std::unique_ptr<ErrorDisplay> makeConsoleErrorDisplay() { return std::make_unique<ConsoleErrorDisplay>(); }

void showConsoleMessage(const QString& text) {
    writeJournalLine(JournalPriority::notice, QStringLiteral("tessaro-panel: message: ") + text);
}
