#pragma once
// The command line of tessaro-line-sim. Parsing is pure: it reads the arguments (without the
// program's name) and says what to do, or why the line is wrong.
#include <QString>
#include <QStringList>

struct SimOptions {
    QString root;            // --root DIR: the installation whose Parameter\Simulation.seed is played
    QString link;            // --link mqtt://HOST:PORT/ROOT
    QString client = QStringLiteral("tessaro-line-sim");  // --client NAME on the broker
    int slowMs = 0;          // --slow MS: each command is carried out this much later
    bool ignoreTakeover = false;  // --ignore-takeover: the brand command b1 is stored, nothing taken over
    QStringList away;        // --away M (repeatable): machine M answers no command of its own
    QStringList busy;        // --busy M (repeatable): machine M refuses each command of its own as busy
    QStringList faults;      // --fault NAME (repeatable): a breach of the line contract, see simFaults()
    bool verbose = false;    // --verbose: one line per command on standard output
    bool help = false;
    bool version = false;    // --version
};

struct ParsedSimOptions {
    SimOptions options;
    QString error;  // empty when the line is good
    bool ok() const { return error.isEmpty(); }
};

// The faults that --fault injects, each a breach of the line contract that tessaro-line-check
// names: no-status (no status, no will), no-answer (commands carried out, never answered),
// no-reason (refusals without their reason), no-limits (the timer's limits not checked),
// wrong-type (the timers reported as String), missing-state (no machine count reported),
// panel-variables (the panels' own variables published as the line's).
const QStringList& simFaults();

ParsedSimOptions parseSimOptions(const QStringList& arguments);
QString simUsageLine();
QString simHelpText();
