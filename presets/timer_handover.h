#pragma once
// Who sets the machines' manual downtime timer, and when the page hands its own to them.
//
// The timer lives in the panel's "Parameter\Program.ini" and the machines run it. Several
// panels of a line share the machines, and a machine may have a screen of its own, so the
// page does not write its value on every refresh (a flood on a shared broker, and two panels
// with different values would revert each other for ever). Instead, for each machine:
//
//   - the page hands its timer to the machine when the machine reports another value at the
//     page's start, after the data link came back (a reconnect), after the machine side
//     started again (its birth after a death, as the line reports it), and once when the
//     machine reports no value at all yet; otherwise only key 10 writes it;
//   - a value that the machine reports changed while it stays online, and that is neither
//     what it reported before nor what the page sent it, was set by someone else on the line
//     (another panel, the machine's own screen): the page shows it, stores it as its own in
//     "Parameter\Program.ini" and records it in the change log as a change from the line.
//     Taking a value over never writes to a machine, so two panels can never feed each
//     other's changes back and forth.
//
// A command goes in the type that the machine reports for its variable (an Integer timer as
// an Integer); a machine that reports nothing gets the field's value as it is.
//
// The state belongs to one page: a child object of it (objectName "TimerHandover"), created
// on its first use, which is the page's start.
#include "values/variant.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class Procedure;
class Tessaro;

// What the line says of one machine side: whether it is online now and which run it is (its
// start time, as it reports it). A new start time, or online again after offline, is a
// restart.
struct MachineRun {
    bool online = true;
    QString started;
    bool operator==(const MachineRun&) const = default;
};

// A source of MachineRun for a machine's designation, for a host or a test; unset, the plant
// link's parties answer (outside/processdata/line_parties.h), and with the embedded server
// nothing does: its machines are always online and never restarted.
using MachineRunSource = std::function<std::optional<MachineRun>(const QString& designation)>;
MachineRunSource& machineRunSource();

// The timer in the machine's type: numeric text or a number converted to the kind reported
// (Integer, Long, Single, Double, Byte); anything else, or a value that does not fit, as it is.
Variant timerInTypeOf(const Variant& value, const Variant& reported);
// Whether two timer values are the same: numbers (and numeric texts) by value, else as text.
bool sameTimer(const Variant& a, const Variant& b);

class TimerHandover : public QObject {
public:
    // The page's handover, created at its first use.
    static TimerHandover& of(Tessaro& page);

    // The data link's status: connected after it was down hands the timer to every machine
    // that reports another value at the next refresh.
    void linkStatus(int32_t status);

    // One refresh of the timer row, after the field was set from the INI file: hands the
    // field's value on or takes a line's change over, as above. Failing writes are reported
    // through p; reads that fail leave a machine as it was.
    void refresh(Tessaro& page, const Procedure& p);

    // Key 10 sent this value to machine n: its report of it is the page's own.
    void sent(int machine, const Variant& value);

private:
    explicit TimerHandover(Tessaro& page);

    struct Machine {
        QString designation;         // the designation its variable was named for
        QString variable;            // its timer's variable
        bool known = false;          // a value was read at the last refresh
        Variant value;               // what it reported then
        std::optional<Variant> expected;  // what the page sent it and it has not reported yet
        bool noValueHanded = false;  // handed over while it reported nothing
        std::optional<MachineRun> run;
        bool pending = true;         // to be handed over if it reports another value: the
                                     // page's start, or the data link back
    };
    void handOver(Tessaro& page, const Procedure& p, int n, const QString& variable, const Variant& reported,
                  bool reportedKnown);
    void takeOver(Tessaro& page, const Procedure& p, int n, const QString& variable, const Variant& value);

    std::map<int, Machine> machines_;
    std::optional<int32_t> status_;   // the data link's last status
};
