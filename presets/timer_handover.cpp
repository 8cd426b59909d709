#include "presets/timer_handover.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "widgets/kit/vws_var_in.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "outside/processdata/watch_only.h"
#include "presets/page_layout.h"
#include "presets/tessaro.h"
#include "settings/change_log.h"
#include "settings/ini_profile.h"

using namespace page_layout;

namespace {

const QString kObjectName = QStringLiteral("TimerHandover");

enum class Report { Value, None, Unreachable };

// What a machine reports for its timer: a value, nothing (the line knows no such variable, or
// it is empty), or no answer at all (the server or the link is down). `access` is the shared
// variable access, looked up on the first read of a refresh.
Report readReport(VariableAccess*& access, const QString& variable, Variant& value) {
    try {
        if (!access) access = &sharedVariableAccess();
        value = access->ReadVariable(variable);
    } catch (const Failure& f) {
        return f.number() == ServerError::unknownVariable ? Report::None : Report::Unreachable;
    } catch (...) {
        return Report::Unreachable;
    }
    return value.isEmpty() || value.isNull() ? Report::None : Report::Value;
}

// What the line says of the machine side of a designation: the hook when set, else the
// installed plant link's parties; nothing with the embedded server.
std::optional<MachineRun> runOf(const QString& designation) {
    if (const MachineRunSource& source = machineRunSource()) return source(designation);
    if (const LineParties* parties = lineParties()) {
        const MachineSide side = parties->machineSide(designation);
        return MachineRun{side.current(), side.startedAt.toString(Qt::ISODateWithMs)};
    }
    return std::nullopt;
}

QString textOf(const Variant& value) {
    QString text;
    silently([&] { text = value.toString().trimmed(); });
    return text;
}

}  // namespace

MachineRunSource& machineRunSource() {
    static MachineRunSource source;
    return source;
}

Variant timerInTypeOf(const Variant& value, const Variant& reported) {
    const bool numeric = value.isNumeric() || (value.kind() == Variant::Kind::String && isNumericText(value.toString()));
    if (!numeric || value.kind() == Variant::Kind::Boolean) return value;
    Variant typed = value;
    const bool failed = silently([&] {
        switch (reported.kind()) {
        case Variant::Kind::Integer: typed = Variant(value.toInteger()); break;
        case Variant::Kind::Long: typed = Variant(value.toLong()); break;
        case Variant::Kind::Single: typed = Variant(value.toSingle()); break;
        case Variant::Kind::Double: typed = Variant(value.toDouble()); break;
        case Variant::Kind::Byte: typed = Variant(value.toByte()); break;
        default: break;
        }
    });
    return failed ? value : typed;
}

bool sameTimer(const Variant& a, const Variant& b) {
    // Equal values of one kind have the same text: a machine that reports what it reported
    // before costs no text every 500 ms.
    if (a == b) return true;
    const QString x = textOf(a), y = textOf(b);
    if (x == y) return true;  // the same text is the same number: no parse every 500 ms
    if (isNumericText(x) && isNumericText(y)) return x.toDouble() == y.toDouble();
    return x == y;
}

TimerHandover::TimerHandover(Tessaro& page) : QObject(&page) { setObjectName(kObjectName); }

TimerHandover& TimerHandover::of(Tessaro& page) {
    if (!page.timerHandover_) page.timerHandover_ = new TimerHandover(page);
    return *page.timerHandover_;
}

void TimerHandover::linkStatus(int32_t status) {
    if (status == LinkStatus::connected && status_ && *status_ != LinkStatus::connected)
        for (auto& [n, m] : machines_) m.pending = true;
    status_ = status;
}

void TimerHandover::sent(int machine, const Variant& value) { machines_[machine].expected = value; }

void TimerHandover::refresh(Tessaro& page, const Procedure& p) {
    const TessaroState& s = page.state();
    // The field's value, read once for all machines when the first one needs it.
    std::optional<Variant> field;
    const auto panel = [&]() -> const Variant& {
        if (!field) field = page.SollwertZahl(7)->Value();
        return *field;
    };
    VariableAccess* access = nullptr;
    for (int n = 1; n <= s.MaschinenAnzahl; ++n) {
        // Designations exist for machines 1 to 5: a machine above 5 fails here, on every call.
        const QString* designation = nullptr;
        if (!p([&] { designation = &s.MaschinenBez(n); })) continue;
        Machine& m = machines_[n];
        // The variable's name is made again only when the machine's designation changed.
        if (m.variable.isEmpty() || m.designation != *designation) {
            m.designation = *designation;
            m.variable = ProcessVariable::manualDowntimeTimer(m.designation);
        }
        const QString& variable = m.variable;
        std::optional<MachineRun> run;
        silently([&] { run = runOf(s.MaschinenBez(n)); });
        // A machine side that is away takes nothing; its return is a restart.
        if (run && !run->online) {
            m.run = run;
            continue;
        }
        const bool restarted = run && m.run && (!m.run->online || m.run->started != run->started);
        m.run = run;

        Variant reported;
        const Report report = readReport(access, variable, reported);
        if (report == Report::Unreachable) {
            // Nothing is known now; a command would not arrive either. The link's return
            // hands the timer over.
            continue;
        }
        if (report == Report::None) {
            if (!m.noValueHanded || m.pending || restarted) handOver(page, p, n, variable, reported, false);
            m.noValueHanded = true;
            m.pending = false;
            m.known = false;
            continue;
        }
        const bool firstValue = !m.known;
        // The same value of the same kind as at the last refresh, the usual case.
        const bool unchanged = !firstValue && reported == m.value;
        // The machine reports what the page sent it: its own value, not a change from the line.
        const bool echo = m.expected && sameTimer(reported, *m.expected);
        if (echo) m.expected.reset();
        if (m.pending || restarted || (firstValue && m.noValueHanded)) {
            if (!sameTimer(reported, panel())) handOver(page, p, n, variable, reported, true);
        } else if (!firstValue && !echo && !unchanged && !sameTimer(reported, m.value) &&
                   !sameTimer(reported, panel())) {
            takeOver(page, p, n, variable, reported);
            field.reset();  // the field shows the line's value now
        }
        m.pending = false;
        m.noValueHanded = false;
        m.known = true;
        if (!unchanged) m.value = std::move(reported);
    }
}

void TimerHandover::handOver(Tessaro& page, const Procedure& p, int n, const QString& variable, const Variant& reported,
                             bool reportedKnown) {
    // A page that only shows (a screenshot) sends nothing and records nothing.
    if (watchingOnly()) return;
    Variant wert;
    const bool ok = p([&] {
        wert = timerInTypeOf(page.SollwertZahl(7)->Value(), reported);
        sharedVariableAccess().WriteVariable(variable, wert);
    });
    if (ok) machines_[n].expected = wert;
    change_log::Record r;
    r.what = change_log::what::timerHandover;
    r.machine = n;
    r.level = page.state().PasswortStufe;
    r.value = variable;
    if (reportedKnown) r.oldValue = textOf(reported);
    r.newValue = textOf(wert);
    r.sent = ok;
    change_log::append(std::move(r));
}

void TimerHandover::takeOver(Tessaro& page, const Procedure& p, int n, const QString& variable, const Variant& value) {
    const QString before = textOf(page.SollwertZahl(7)->Value());
    const QString text = textOf(value);
    // The panel's own store first: the next refresh reads the timer from there.
    bool stored = false;
    p([&] {
        stored = SaveIni(value, QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"),
                         QString::fromLatin1(kProgramIni), true)
                     .toInteger() != 0;
        if (!stored)
            throw Failure(75,
                          QStringLiteral("The timer %1 that machine %2 reports was set on the line, but '%3' could not "
                                         "store it; the panel keeps %4")
                              .arg(text, page.state().MaschinenBez(n), QString::fromLatin1(kProgramIni), before),
                          QStringLiteral("SaveIni"));
    });
    if (stored) p([&] { page.SollwertZahl(7)->setValue(Variant(text)); });
    change_log::Record r;
    r.what = change_log::what::timerFromLine;
    r.machine = n;
    r.level = page.state().PasswortStufe;
    r.value = variable;
    r.oldValue = before;
    r.newValue = text;
    r.reported = text;
    r.sent = stored;  // stored as the panel's own
    r.taken = true;
    change_log::append(std::move(r));
}
