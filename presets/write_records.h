#pragma once
// The change log's view of one WerteSchreiben, and the readback check that follows it.
//
// WerteSchreiben makes one WriteRecords at its start. It notes the rows to be written with the
// values the page sends and the values the machine reported before (the brand cells through
// the page's data link, the switch and the timer variables), the operator's level and the
// machine; WerteSchreiben names the row it writes (row), the values of one request (only), the
// machine of a timer write (machine) or the panel's own INI store (panelOnly), and each failing
// statement (failed);
// finish, after the last row, turns the notes into one change-log record per value.
//
// The brand and the timer are then checked: a ReadbackCheck (a child of the page) compares,
// every kReadbackPollMs, what the machine reports with what was sent, until every value is
// taken or the readback time ("ReadbackMs" in section "ChangeLog" of "Parameter\Program.ini",
// default 5000; 0 switches the check off) has passed. A value that a machine did not take is
// shown in one box naming the machine and the value, in the panel's language, and recorded as
// not taken with what the machine reported. On a plant link the machine side answers each
// command: a refusal ends the check at once, shown in one box with its reason and recorded as
// not taken with the reason (line_answers.h). The records are appended when the check ends, or
// at once when it is off; a page that goes away first appends them as not checked.
//
// Nothing here changes what WerteSchreiben writes: every read is silent, and a log that cannot
// be written is reported by the change log itself.
#include "settings/change_log.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Tessaro;
class Timer;

inline constexpr int kReadbackPollMs = 250;
inline constexpr int kDefaultReadbackMs = 5000;
inline constexpr int kLongestReadbackMs = 3600 * 1000;

// One value that WerteSchreiben sends, with how to read it back.
struct SentValue {
    change_log::Record record;
    int16_t row = 0;     // the page's row (1 brand, 5 switch, 7 timer)
    int group = -1;      // data-link group and cell of a brand value; -1: none
    int cell = 0;
    QString variable;    // process variable of a timer value; empty: none
    QString label;       // the value's name in the operator's language
    bool refused = false;  // the machine side refused it (its answer, line_answers.h)
    QDateTime writtenAt;   // UTC: when WerteSchreiben began; the answers since count
};

class WriteRecords {
public:
    explicit WriteRecords(Tessaro& page);
    WriteRecords(const WriteRecords&) = delete;
    WriteRecords& operator=(const WriteRecords&) = delete;

    // The row whose statements run now; later failures belong to all of its values.
    void row(int16_t row) {
        current_ = row;
        machine_ = 0;
        requestValues_.clear();
    }
    // The statements that run now send only these values of the current row (the brand's
    // company name goes in a request of its own), so that a request that fails leaves the
    // other request's values as sent (and checked).
    void only(QStringList values) { requestValues_ = std::move(values); }
    // The statements that run now write the current row's value to this machine only, so
    // that a machine that fails leaves the others' records as sent (and checked).
    void machine(int machine) { machine_ = machine; }
    // The statements that run now store the current row's value on the panel only (its INI
    // file): a failure there is shown by its own box and says nothing of what the machines got.
    void panelOnly() { current_ = 0; }
    // A statement failed: the values it concerns count as not sent.
    void failed();
    // After the last row: the records appended, or handed to the readback check.
    void finish();

private:
    Tessaro& page_;
    std::vector<SentValue> values_;
    int16_t current_ = 0;
    int machine_ = 0;         // 0: every machine of the row
    QStringList requestValues_;   // empty: every value of the row
    bool finished_ = false;
};

// The check of the values sent, a child of the page (its objectName is "ReadbackCheck").
class ReadbackCheck : public QObject {
public:
    ReadbackCheck(Tessaro& page, std::vector<SentValue> values, int readbackMs);
    ~ReadbackCheck() override;  // appends what is still unchecked

    // One poll: reads what the machine reports; ends the check when all is taken or the
    // time has passed. The timer calls it; tests call it too.
    void tick();
    bool done() const { return done_; }

    static ReadbackCheck* of(const Tessaro& page);

private:
    // Reads what the machine reports for each value; true when every one equals what was sent.
    bool readBack();
    void end(bool timedOut);

    Tessaro& page_;
    std::vector<SentValue> values_;
    int ticksLeft_;
    bool done_ = false;
    std::unique_ptr<Timer> timer_;
};
