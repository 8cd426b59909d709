/*
 * Turns each plant link report into a journal warning first and then a call of ErrMessage.
 */
#include "common/plant_link_reports.h"

#include "common/error_reporting.h"
#include "outside/host/journal_line.h"


std::function<void(const QString& report)> plantLinkReporter(const QString& program) {
    return [program](const QString& report) {
        writeJournalLine(JournalPriority::warning, program + QStringLiteral(": ") + report);
        // ErrMessage takes non-const references, so the constants and the const report are copied
        // into locals.
        double number = kPlantLinkReportNumber;
        QString description = report;
        QString source = plantLinkReportSource();
        QString procedure = plantLinkReportSource();
        ErrMessage(number, description, source, procedure);
    };
}
