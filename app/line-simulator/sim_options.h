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
    bool verbose = false;    // --verbose: one line per command on standard output
    bool help = false;
    bool version = false;    // --version
};

struct ParsedSimOptions {
    SimOptions options;
    QString error;  // empty when the line is good
    bool ok() const { return error.isEmpty(); }
};

ParsedSimOptions parseSimOptions(const QStringList& arguments);
QString simUsageLine();
QString simHelpText();
