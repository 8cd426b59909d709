#pragma once
// The checks of tessaro-line-check: a live line against the line contract of
// docs/plant-link.md, from the broker's side, as a panel would meet it.
//   - statuses: every status under ROOT/status/+ is one, and a machine side is online;
//   - states: every variable and cell that a panel reads is reported, in its type;
//   - the panels' own variables (level, machine, width, direction) are not the line's;
//   - a harmless command (a variable set to the value it has) is answered, accepted, within
//     its time to live;
//   - a command for a variable that the line has not, and a timer far outside any limits,
//     are refused with a reason (a timer that is taken is set back at once).
// Each check adds findings; a finding that fails makes the line fail the contract.
#include "outside/mqtt/link_settings.h"

#include <QString>
#include <QStringList>
#include <vector>

struct Finding {
    bool ok = true;
    QString text;
};

struct CheckOptions {
    plant_link::LinkSettings settings;  // the broker, the root, the login; client: the check's own name
    int ttlMs = 3000;                   // the commands' time to live; an answer must come within it
    bool commands = true;               // false: only look, send nothing
};

// Runs every check; the findings in order. A broker that cannot be reached is one finding.
std::vector<Finding> checkLine(const CheckOptions& options);
