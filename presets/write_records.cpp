#include "presets/write_records.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/host/message_box.h"
#include "outside/host/timer.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/schalter.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/line_answers.h"
#include "presets/tessaro.h"
#include "selection/library_text.h"
#include "settings/ini_profile.h"

#include <algorithm>

namespace {

const QString kObjectName = QStringLiteral("ReadbackCheck");

// The readback time, read at each write so that a changed setting counts at once.
int readbackMs() {
    // A missing, negative or non-numeric entry keeps the default, while 0 passes through and
    // switches the check off in finish(). An entry of 7200000 is cut to 3600000.
    int ms = kDefaultReadbackMs;
    silently([&] {
        bool ok = false;
        const int value = LoadIniString(QStringLiteral("ChangeLog"), QStringLiteral("ReadbackMs"),
                                        QStringLiteral("Parameter\\Program.ini"), true, false)
                              .trimmed()
                              .toInt(&ok);
        // At most an hour: a longer wait reports nothing an operator could still connect to key 10.
        if (ok && value >= 0) ms = std::min(value, kLongestReadbackMs);
    });
    return ms;
}

// The text of one of the control's own keys (named after the control, "@" + OCXName), or the
// English text where the panel's table has none.
QString text(const Tessaro& page, int number, const QString& english) {
    return libraryText(page.state().OCXName, number, english);
}

// A cell of the brand data as the page's data link reports it now; empty when it cannot be read.
QString brandCell(const Tessaro& page, int group, int cell) {
    // A failed read and an empty cell both give an empty text, so in the readback an unreadable
    // cell counts as not taken unless an empty text was sent.
    QString value;
    silently([&] {
        if (!page.state().StaticVantic) return;
        Variant reply;
        page.state().StaticVantic->GetData(group, reply, -1, 1, 0);
        value = reply.array().at({cell, 0}).toString();
    });
    return value;
}

QString variableText(const QString& name, bool* ok = nullptr) {
    QString value;
    const bool failed = silently([&] { value = sharedVariableAccess().ReadVariable(name).toString(); });
    if (ok) *ok = !failed;
    return value;
}

// Numbers compare by value ("45" and "45.0"), everything else as text.
bool sameValue(const QString& sent, const QString& reported) {
    bool a = false, b = false;
    const double x = sent.toDouble(&a), y = reported.toDouble(&b);
    return a && b ? x == y : sent == reported;
}

void appendAll(const std::vector<SentValue>& values) {
    std::vector<change_log::Record> records;
    for (const SentValue& v : values) records.push_back(v.record);
    change_log::append(std::move(records));
}

}  // namespace

WriteRecords::WriteRecords(Tessaro& page) : page_(page) {
    const QDateTime began = QDateTime::currentDateTimeUtc();
    const TessaroState& s = page.state();
    const auto base = [&](const QString& what, int machine) {
        change_log::Record r;
        r.what = what;
        r.machine = machine;
        r.level = s.PasswortStufe;
        r.sent = true;
        return r;
    };
    const auto stamped = [&] {
        for (SentValue& v : values_) v.writtenAt = began;
    };
    silently([&] {
        if (!s.ZeileGeändert(1)) return;
        // The brand as the page sends it: rows 1 to 4, in data-link group and cell.
        struct Field {
            int row, group, cell, label;
            const char* name;
        };
        const Field fields[] = {{1, 1, 1, 11, "BrandNameShort"}, {2, 1, 0, 12, "BrandNameLong"},
                                {3, 0, 0, 13, "CompanyName"}, {4, 1, 2, 14, "BrandCode"}};
        for (const Field& f : fields) {
            SentValue v;
            v.record = base(change_log::what::brand, s.AktuelleMaschine);
            v.record.value = QString::fromLatin1(f.name);
            silently([&] { v.record.newValue = page.Sollwert(f.row)->Text(); });
            v.record.oldValue = brandCell(page, f.group, f.cell);
            v.row = 1;
            v.group = f.group;
            v.cell = f.cell;
            v.label = text(page, f.label, v.record.value);
            values_.push_back(v);
        }
    });
    silently([&] {
        if (!s.ZeileGeändert(5)) return;
        SentValue v;
        v.record = base(change_log::what::switchState, s.AktuelleMaschine);
        v.record.value = ProcessVariable::bdeManuellerStillstand();
        v.record.oldValue = variableText(ProcessVariable::bdeManuellerStillstand());
        silently([&] { v.record.newValue = Variant(page.Schalter(5)->Zustand()).toString(); });
        v.row = 5;
        values_.push_back(v);
    });
    silently([&] {
        if (!s.ZeileGeändert(7)) return;
        QString sent;
        silently([&] { sent = page.SollwertZahl(7)->Value().toString(); });
        for (int n = 1; n <= s.MaschinenAnzahl; ++n) {
            SentValue v;
            v.record = base(change_log::what::timer, n);
            v.row = 7;
            v.label = text(page, 17, QStringLiteral("timer"));
            v.record.newValue = sent;
            // A machine without a designation is written to nowhere (WerteSchreiben fails it).
            if (silently([&] { v.variable = ProcessVariable::manualDowntimeTimer(s.MaschinenBez(n)); })) {
                v.record.sent = false;
            } else {
                v.record.oldValue = variableText(v.variable);
            }
            v.record.value = v.variable;
            values_.push_back(v);
        }
    });
    stamped();
}

// Row, machine and request names narrow down the values hit. With row 7 and machine 2 current,
// only machine 2's record loses its sent mark; with row 0, before the first row or after
// panelOnly(), none does.
void WriteRecords::failed() {
    if (finished_) return;
    for (SentValue& v : values_) {
        if (v.row != current_ || (machine_ != 0 && v.record.machine != machine_)) continue;
        if (!requestValues_.isEmpty() && !requestValues_.contains(v.record.value)) continue;
        v.record.sent = false;
    }
}

void WriteRecords::finish() {
    if (finished_) return;
    // WerteSchreiben still runs statements after this call, and their failures must not touch the
    // records.
    finished_ = true;
    current_ = 0;
    if (values_.empty()) return;
    // A check still running for an earlier write ends now, with what it has.
    delete ReadbackCheck::of(page_);
    bool checkable = false;
    for (const SentValue& v : values_) checkable = checkable || (v.record.sent.value_or(false) && (v.group >= 0 || !v.variable.isEmpty()));
    const int ms = checkable ? readbackMs() : 0;
    if (ms > 0) {
        new ReadbackCheck(page_, std::move(values_), ms);
    } else {
        appendAll(values_);
    }
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    values_.clear();
}

ReadbackCheck::ReadbackCheck(Tessaro& page, std::vector<SentValue> values, int readbackMs)
    : QObject(&page), page_(page), values_(std::move(values)),
      ticksLeft_((readbackMs + kReadbackPollMs - 1) / kReadbackPollMs), timer_(std::make_unique<Timer>()) {
    setObjectName(kObjectName);
    timer_->setInterval(kReadbackPollMs);
    timer_->Timer_.connect([this] { tick(); });
    timer_->setEnabled(true);
    // An answer ends the check at once when it settles the last value (a refusal, say).
    if (LineParties* parties = lineParties())
        connect(parties, &LineParties::answered, this, [this] {
            if (!done_ && readBack()) end(false);
        }, Qt::QueuedConnection);
}

ReadbackCheck::~ReadbackCheck() {
    // Ended early (the page went away, or the next write came): the records as not checked.
    if (!done_) {
        appendAll(values_);
    }
}

// The class has no Q_OBJECT macro, so the child is looked up as a plain QObject by name and then
// cast. The result is null when no check exists.
ReadbackCheck* ReadbackCheck::of(const Tessaro& page) {
    return dynamic_cast<ReadbackCheck*>(page.findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
}

bool ReadbackCheck::readBack() {
    bool all = true;
    for (SentValue& v : values_) {
        if (!v.record.sent.value_or(false)) continue;  // not sent: nothing to compare
        if (v.refused) continue;
        if (const auto answer = answerFor(v); answer && answer->result == CommandAnswer::Result::Refused) {
            // Refused: what the machine reports stays, and the reason is the record's.
            v.refused = true;
            v.record.taken = false;
            v.record.reported = refusalRecord(*answer);
            continue;
        }
        if (v.group >= 0) {
            v.record.reported = brandCell(page_, v.group, v.cell);
        } else if (!v.variable.isEmpty()) {
            v.record.reported = variableText(v.variable);
        } else {
            continue;
        }
        v.record.taken = sameValue(v.record.newValue, v.record.reported);
        all = all && *v.record.taken;
    }
    return all;
}

void ReadbackCheck::tick() {
    if (done_) return;
    const bool all = readBack();
    // The values are read before the tick is counted, so a match on the last tick still ends the
    // check without a message.
    if (all) {
        end(false);
    } else if (--ticksLeft_ <= 0) {
        end(true);
    }
}

void ReadbackCheck::end(bool timedOut) {
    done_ = true;
    timer_->setEnabled(false);
    appendAll(values_);
    QStringList lines;
    for (const SentValue& v : values_) {
        if (!v.refused) continue;
        if (const auto answer = answerFor(v)) lines << refusalLine(page_, v, *answer);
    }
    for (const SentValue& v : values_) {
        if (v.refused || !timedOut || !v.record.taken.has_value() || *v.record.taken) continue;
        QString machine = QString::number(v.record.machine);
        silently([&] { machine = page_.state().MaschinenBez(v.record.machine) + QStringLiteral(" (") + machine + QLatin1Char(')'); });
        lines << text(page_, 200, QStringLiteral("Machine %1 did not take %2: sent '%3', it reports '%4'."))
                     .arg(machine, v.label, v.record.newValue, v.record.reported);
    }
    if (!lines.isEmpty()) silently([&] { MsgBox(lines.join(QLatin1Char('\n'))); });
    deleteLater();
}
