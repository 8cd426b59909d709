/*
 * Matches a written value with the answer its machine side gave and words a refusal twice, once
 * for the change log and once for the operator. answerFor finds the answer; the other two
 * functions turn it into text and hold no state.
 */
#include "presets/line_answers.h"

#include "common/error_reporting.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "presets/write_records.h"
#include "selection/library_text.h"

std::optional<CommandAnswer> answerFor(const SentValue& value) {
    const LineParties* parties = lineParties();
    if (!parties) return std::nullopt;
    // A named variable decides first, so the group is looked at only for values sent through a
    // data link request. Any group other than 0 and 1 has no answer.
    if (!value.variable.isEmpty()) return parties->answerToVariable(value.variable, value.writtenAt);
    // The brand: the company name travels in the first request, the rest in the second.
    if (value.group == 0) return parties->answerToRequest(DataLinkItems::companyRequest(), value.writtenAt);
    if (value.group == 1) return parties->answerToRequest(DataLinkItems::brandRequest(), value.writtenAt);
    return std::nullopt;
}

QString refusalRecord(const CommandAnswer& answer) {
    QString r = QStringLiteral("refused (%1)").arg(answer.reason);
    if (!answer.text.isEmpty()) r += QStringLiteral(": ") + answer.text;
    return r;
}

QString refusalLine(const Tessaro& page, const SentValue& value, const CommandAnswer& answer) {
    const QString& ocx = page.state().OCXName;
    struct Reason {
        const QString& name;
        int key;
        const char* english;
    };
    const Reason reasons[] = {
        {RefusalReason::unknownVariable, 266, "it has no such value"},
        {RefusalReason::wrongType, 267, "the value has the wrong type"},
        {RefusalReason::outOfLimits, 268, "the value is outside its limits"},
        {RefusalReason::busy, 269, "it is busy"},
        {RefusalReason::expired, 270, "the command came too late and was not carried out"},
        {RefusalReason::badCommand, 271, "it cannot read the command"},
    };
    // A reason missing from the table is shown as its raw name, so the operator still sees why.
    QString why = answer.reason;
    for (const Reason& r : reasons)
        if (answer.reason == r.name) why = libraryText(ocx, r.key, QString::fromLatin1(r.english));
    QString machine = QString::number(value.record.machine);
    // If the subscript raises, the assignment never happens and the bare number stays: machine 3
    // called "A" gives "A (3)", otherwise "3".
    silently([&] { machine = page.state().MaschinenBez(value.record.machine) + QStringLiteral(" (") + machine + QLatin1Char(')'); });
    // One call fills all four places in a single pass, so a "%1" inside a label or value is not
    // replaced in turn.
    return libraryText(ocx, 265, QStringLiteral("Machine %1 refuses %2 ('%3'): %4."))
        .arg(machine, value.label.isEmpty() ? value.record.value : value.label, value.record.newValue, why);
}
