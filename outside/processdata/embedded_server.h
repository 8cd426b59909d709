#pragma once
// The embedded process-data server: the default behind VariableAccess and the data link when no
// plant server is configured. One per process (embeddedServer()), used on the user-interface
// thread only, like everything of the library.
//
// It holds named process variables and the cells of sheets that data-link items name
// ("_pp!b4,b13-b16"). A link's first OnNewData comes right after Connect, later ones after each
// batch of changes of its cells, always through the event loop. The host seeds the server from
// a file of the installation and changes it at run time; a simulated machine takes a brand over
// when the command cell "_pp!b1" is written; tests inject faults. Every failure it raises is a
// Failure numbered in the server's own range (ServerError) with a description and the source
// "ProcessDataServer". Formats and grammar: docs/processdata.md.
#include "outside/processdata/server_failure.h"
#include "values/variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessaro {

class VariableAccess;
class StaticVantic;

// The defaults when no plant server is configured: variable access and data links served by
// the process's embedded process-data server. While the server is unavailable, creating either
// raises the server's "unavailable" failure.
std::unique_ptr<VariableAccess> makeEmbeddedVariableAccess();
std::unique_ptr<StaticVantic> makeEmbeddedDataLink();

// How GetData answers: as it should, or with a reply of the wrong shape (a fault to inject).
enum class ReplyShape {
    Normal,       // a two-dimensional array (0 To rows - 1, 0 To 0)
    Empty,        // an Empty Variant
    NotArray,     // the first cell's value alone, not in an array
    OneDimension, // a one-dimensional array (0 To rows - 1)
    WideBounds,   // (0 To rows - 1, 0 To 1): a second column of Empty values
    OneBased,     // (1 To rows, 1 To 1)
    OneRow,       // (0 To 0, 0 To 0): the first cell only, whatever the group holds
};

class EmbeddedServer {
public:
    // --- process variables ---------------------------------------------------------------
    // Defines or changes a variable. Variables are not linked to data-link items.
    void setVariable(const QString& name, const Variant& value);
    bool hasVariable(const QString& name) const;
    // The value, Empty when the variable is not defined.
    Variant variable(const QString& name) const;
    QStringList variableNames() const;  // sorted
    // Called after every successful WriteVariable (not after setVariable): lets the host watch
    // what the library writes to the machine.
    std::function<void(const QString& name, const Variant& value)> variableWritten;

    // --- sheet cells, as the machine reports them ----------------------------------------------
    // A cell is named as in item texts ("b4", letter case ignored); a bad name raises badItems.
    // A change announces OnNewData to every connected link whose items hold the cell.
    void setCell(const QString& sheet, const QString& cell, const Variant& value);
    Variant cell(const QString& sheet, const QString& cell) const;
    // A value that SendData sent and the machine has not taken over yet (Empty when none).
    Variant sentValue(const QString& sheet, const QString& cell) const;
    bool hasSentValue(const QString& sheet, const QString& cell) const;

    // --- the simulated machine -----------------------------------------------------------------
    // On (the default): SendData to "_pp!b4" and "_pp!b13" to "_pp!b15" holds the values as sent;
    // writing the command cell "_pp!b1" has the machine take them over, 1 the brand (b13 to b15),
    // 2 the company name (b4); other commands take nothing over. Off: every cell that SendData
    // writes shows its value at once.
    void setBrandTakeover(bool on);
    bool brandTakeover() const;
    // Another machine for the host or a test: when set, it runs instead of the rule above each
    // time the command cell is written (takeover on), with the command as written, and does the
    // takeover itself (takeOver, setCell) or nothing. Unset: the rule above.
    std::function<void(EmbeddedServer& server, const Variant& command)> commandHandler;
    // Moves the held value of a cell into the cell (nothing when none is held).
    void takeOver(const QString& sheet, const QString& cell);

    // --- seeding -------------------------------------------------------------------------------
    // Reads a seed file (UTF-8, format in docs/processdata.md) and sets what it names, cells
    // announced as any change. The whole text is checked first: a line that cannot be read
    // raises badSeed naming the file, the line and the fault, and nothing is set.
    void seedFromFile(const QString& path);
    void seedFromText(const QString& text, const QString& origin = QStringLiteral("seed"));

    // --- faults for tests and demonstrations ------------------------------------------------------
    void setUnavailable(bool unavailable);  // every call fails; connected links get status 0
    bool unavailable() const;
    void failRead(const QString& name, bool fail = true);
    void failWrite(const QString& name, bool fail = true);
    void failConnect(bool fail = true);
    void failSendData(bool fail = true);
    // The shape of GetData's replies for one group index, or for every index with -1.
    void setReplyShape(ReplyShape shape, int groupIndex = -1);
    void clearFaults();

    // Back to a fresh server: no variables, no cells, no faults, takeover on, hooks unset.
    // Links stay, with their items; no event is announced for the cleared cells.
    void reset();

    // Number of links connected now (for tests and the host's status line).
    int connectedLinks() const;

    struct State;
    State& state() { return *state_; }

    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

private:
    std::unique_ptr<State> state_;
};

// The server of this process, created on first use.
EmbeddedServer& embeddedServer();

}  // namespace tessaro
