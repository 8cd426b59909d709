/*
 * Compares the page's values with the state of the machine sides behind them, recolours the value
 * fields and reports each outage once. An object owned by the page keeps the covered colours and
 * the reported outages from one tick to the next; showLineCurrency finds or creates it and runs
 * its update. The text for a refused write is built afresh from the machine sides and does not use
 * that object.
 */
#include "presets/line_currency.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "selection/library_text.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>

namespace {

const QString kObjectName = QStringLiteral("LineCurrency");

QString text(const Tessaro& page, int number, const QString& english) {
    return libraryText(page.state().OCXName, number, english);
}

QString timeText(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The designations the page's rows depend on: its machine's (the brand) and every machine's
// (the timer); an empty designation is the line's own side.
QString designation(const Tessaro& page, int machine) {
    // A subscript that raises leaves the designation empty, and callers then ask about the line's
    // own side.
    QString d;
    silently([&] { d = page.state().MaschinenBez(machine); });
    return d;
}

// What the page shows of one machine side that is not current, in the panel's language.
QString notCurrentLine(const Tessaro& page, const QString& machine, const MachineSide& side) {
    const QString why = side.state == MachineSide::State::Offline
                            ? text(page, 262, QStringLiteral("its machine side is offline"))
                            : text(page, 263, QStringLiteral("its machine side has not said that it is online"));
    if (machine.isEmpty())
        return text(page, 264, QStringLiteral("The line is not current since %1: %2.")).arg(timeText(side.since), why);
    return text(page, 261, QStringLiteral("Machine %1 is not current since %2: %3.")).arg(machine, timeText(side.since), why);
}

// The page's state of the look: the colours under it and the outages already reported.
class LineCurrency : public QObject {
public:
    explicit LineCurrency(Tessaro& page) : QObject(&page), page_(page) {
        setObjectName(kObjectName);
        // The queued connection runs the update later from the event loop, not inside the code
        // that emits the signal. With this object as context, the connection ends when the page
        // deletes it.
        if (LineParties* parties = lineParties())
            connect(parties, &LineParties::partiesChanged, this, [this] { update(); }, Qt::QueuedConnection);
    }

    static LineCurrency& of(Tessaro& page) {
        // The page itself stores the instance: it is found by object name among the direct
        // children, so the name must stay unique there. A second instance would have its own
        // colours and report the same outages again.
        auto* c = dynamic_cast<LineCurrency*>(page.findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
        return c ? *c : *new LineCurrency(page);
    }

    void update() {
        const LineParties* parties = lineParties();
        if (!parties) return;
        const TessaroState& s = page_.state();
        QHash<QString, MachineSide> sides;
        // Asks for each designation once per pass, so all rows judge by the same answer. It also
        // fills the table from which the outages below are collected.
        const auto side = [&](const QString& d) {
            if (!sides.contains(d)) sides.insert(d, parties->machineSide(d));
            return sides.value(d);
        };
        // A machine number outside 1 to 5 has no designation, so the brand rows then follow the
        // line's own side.
        const QString own = s.AktuelleMaschine >= 1 && s.AktuelleMaschine <= 5 ? designation(page_, s.AktuelleMaschine) : QString();
        // A value that its machine side rates uncertain or bad is not current either.
        bool brandCurrent = side(own).current();
        for (const char* cell : {"b4", "b13", "b14", "b15"})
            brandCurrent = parties->cellCurrent(DataLinkItems::sheet(), QLatin1String(cell)) && brandCurrent;
        bool timerCurrent = true;
        // timerCurrent stands last on purpose: placed first, the first failing machine would stop
        // the look-ups of the later ones, and their outages would go unreported. A count of 7
        // checks machines 1 to 5.
        for (int n = 1; n <= std::min<int>(s.MaschinenAnzahl, 5); ++n)
            timerCurrent = side(designation(page_, n)).current() &&
                           parties->valueCurrent(ProcessVariable::manualDowntimeTimer(designation(page_, n))) && timerCurrent;
        for (int r = 1; r <= 4; ++r) silently([&] { look(page_.Sollwert(r), brandCurrent); });
        silently([&] { look(page_.SollwertZahl(7), timerCurrent); });

        // One line in the error display per machine side and outage, naming its machines.
        QHash<QString, QStringList> machinesOf;  // outage -> designations
        QHash<QString, MachineSide> outage;
        for (auto it = sides.cbegin(); it != sides.cend(); ++it) {
            if (it->current()) continue;
            // Client, state and start time identify an outage. Two machines served by one client
            // share the key and get one line naming both; a changed state or a new start time
            // makes a new key and a new line.
            const QString key = it->client + u'\n' + QString::number(int(it->state)) + u'\n' + it->since.toString(Qt::ISODateWithMs);
            machinesOf[key] << it.key();
            outage.insert(key, *it);
        }
        for (auto it = outage.cbegin(); it != outage.cend(); ++it) {
            if (reported_.contains(it.key())) continue;
            QStringList machines = machinesOf.value(it.key());
            // The hash has no fixed order, so sorting keeps the names in a predictable sequence.
            machines.sort();
            double number = ServerError::machineOffline;
            QString description = notCurrentLine(page_, machines.join(QStringLiteral(", ")), *it);
            QString source = serverSource();
            QString procedure = QStringLiteral("TimerZyklus_Timer");
            ErrMessage(number, description, source, procedure);
        }
        // Replaced, not extended: an outage that has ended drops out, and the set cannot grow over
        // time.
        reported_ = QSet<QString>(outage.keyBegin(), outage.keyEnd());
    }

private:
    template <typename Field>
    void look(Field* field, bool current) {
        if (!field) return;
        if (!current) {
            // The colour is stored only if the field does not already show the look; otherwise the
            // second tick would store the light grey itself and the real colour would be lost. If
            // the page turns a covered field green in between, green is stored and covered again.
            if (field->ForeColor() != kNotCurrent) under_.insert(field, field->ForeColor());
            field->setForeColor(kNotCurrent);
        } else if (const auto u = under_.constFind(field); u != under_.cend()) {
            // A colour that the page has set since the last pass is newer than the stored one and
            // stays. The entry is dropped either way.
            if (field->ForeColor() == kNotCurrent) field->setForeColor(*u);
            under_.remove(field);
        }
    }

    Tessaro& page_;
    // The pointer serves only as an identity and is never dereferenced, which lets both kinds of
    // field share the table.
    QHash<const void*, int32_t> under_;      // field -> its colour under the look
    QSet<QString> reported_;                 // the outages reported, while they last
};

}  // namespace

void showLineCurrency(Tessaro& page) {
    if (!lineParties()) return;
    LineCurrency::of(page).update();
}

bool refusedAsNotCurrent(const Failure& failure) { return failure.number() == ServerError::machineOffline; }

QString notCurrentText(Tessaro& page) {
    QStringList lines;
    if (const LineParties* parties = lineParties()) {
        const TessaroState& s = page.state();
        // The empty first entry stands for the line's own side; removing duplicates keeps it in
        // front and asks about each designation once. Unlike the error display, machines that
        // share a client get a sentence each.
        QStringList designations{QString()};
        for (int n = 1; n <= std::min<int>(s.MaschinenAnzahl, 5); ++n) designations << designation(page, n);
        designations.removeDuplicates();
        for (const QString& d : designations) {
            const MachineSide side = parties->machineSide(d);
            if (!side.current()) lines << notCurrentLine(page, d, side);
        }
    }
    return lines.join(QLatin1Char(' '));
}
