#pragma once
// The line's answers to the page's writes (outside/processdata/line_parties.h), for the
// readback check (write_records.h): a machine side that refuses a value says why at once,
// and the check ends on it instead of waiting out its time. Without a plant link there are
// no answers and the check reads back as before.
#include "outside/processdata/line_parties.h"

#include <QString>
#include <optional>

class Tessaro;
struct SentValue;

// The answer to the command that carried the value; nullopt when there is none (yet).
std::optional<CommandAnswer> answerFor(const SentValue& value);
// What the change log records of a refusal: "refused (outOfLimits): …".
QString refusalRecord(const CommandAnswer& answer);
// One line of the refusal box, in the panel's language.
QString refusalLine(const Tessaro& page, const SentValue& value, const CommandAnswer& answer);
