/*
 * Carries out the commands that work on the plant's brand master, a database server. The commands
 * build their settings with settingsOf(), connect anew and turn a Failure into a message, while
 * masterBrands() leaves it to its caller. An import gets list and version from masterBrands() and
 * hands that version to storeBrandsToMaster(), which keeps an intent, writes the master, appends
 * the change-log record and then refreshes the local copy. If this is cut short, the intent stays
 * behind and settleLeftImports() finishes the matter later, so the order of these steps must hold.
 */
#include "app/admin/master_commands.h"

#include "app/admin/visible_text.h"

#include "outside/brandmaster/brand_master.h"
#include "outside/brandmaster/copy_mark.h"
#include "outside/brandmaster/master_schema.h"
#include "settings/master_write_intent.h"

#include <QDateTime>
#include <QUuid>

namespace {

using namespace brand_master;

// Problems in the settings are said but do not stop the command. A user given in the call replaces
// name and password file together, so an empty password file in the call also clears the
// configured one instead of pairing it with another user. A password file without a user has no
// effect here.
MasterSettings settingsOf(const AdminCall& call, const AdminOutput& output) {
    QStringList problems;
    MasterSettings s = readMasterSettings(&problems);
    for (const QString& p : problems) output.err(p);
    if (!call.masterUser.isEmpty()) {
        s.user = call.masterUser;
        s.passwordFile = call.masterPasswordFile;
    }
    return s;
}

bool configuredOrSay(const MasterSettings& s, const AdminOutput& output) {
    if (s.configured()) return true;
    output.err(QStringLiteral("no brand master is configured: section [BrandMaster] of %1 names no Hosts")
                   .arg(masterSettingsFileName()));
    return false;
}

}  // namespace

// Reads the settings afresh at each call and drops their problems, which the commands report
// through settingsOf().
bool brandMasterConfigured() { return readMasterSettings(nullptr).configured(); }

int masterInit(const AdminCall& call, const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    if (!configuredOrSay(s, output)) return 1;
    try {
        auto db = connectMaster(s);
        // The version returned is the one found, not the one left behind, so a repeated run lands
        // in the first branch and still exits with 0.
        const int before = initSchema(*db);
        if (before == kSchemaVersion)
            output.out(QStringLiteral("schema tessaro is at version %1: nothing to do").arg(kSchemaVersion));
        else
            output.out(QStringLiteral("schema tessaro brought from version %1 to %2; roles tessaro_panel and "
                                      "tessaro_admin are there")
                           .arg(before)
                           .arg(kSchemaVersion));
    } catch (const Failure& f) {
        output.err(f.description());
        return 1;
    }
    return 0;
}

int masterStatus(const AdminCall& call, const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    if (!configuredOrSay(s, output)) return 1;
    QString copy;
    if (call.database.isEmpty()) copy = resolveInsideRoot(QStringLiteral("Parameter\\Brand.mdb"), copy);
    const CopyMark mark = copy.isEmpty() ? CopyMark{} : readCopyMark(copy, s.group);
    // What is known of the copy is printed before the master is asked, so that it shows even when
    // the connection fails.
    output.out(QStringLiteral("group: %1").arg(s.group));
    // A mark without a valid time means that no copy was taken. The age is in whole seconds and
    // turns negative if the marked time lies ahead of this machine's clock.
    output.out(mark.takenAt.isValid()
                   ? QStringLiteral("copy: version %1, taken %2 (%3 s ago)")
                         .arg(mark.version)
                         .arg(mark.takenAt.toString(Qt::ISODateWithMs))
                         .arg(mark.takenAt.secsTo(QDateTime::currentDateTimeUtc()))
                   : QStringLiteral("copy: never taken from the master"));
    try {
        auto db = connectMaster(s);
        output.out(QStringLiteral("master: %1, database %2, %3").arg(db->server(), s.database,
                                                                    db->tls() ? QStringLiteral("TLS") : QStringLiteral("no TLS")));
        output.out(QStringLiteral("schema: version %1").arg(schemaVersion(*db)));
        const qint64 version = listVersion(*db, s.group);
        // The versions are compared for equality: with the copy marked 7 and the master at 9, the
        // line reads "list: version 9 (the copy is behind)".
        output.out(QStringLiteral("list: version %1%2")
                       .arg(version)
                       .arg(version == mark.version ? QStringLiteral(" (the copy is current)")
                                                    : QStringLiteral(" (the copy is behind)")));
    } catch (const Failure& f) {
        // An unreachable master is itself a status, so it is printed among the results; exit code
        // 1 tells a script of it.
        output.out(QStringLiteral("master: not reached: ") + f.description());
        return 1;
    }
    return 0;
}

int masterLogList(const AdminCall& call, const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    if (!configuredOrSay(s, output)) return 1;
    try {
        auto db = connectMaster(s);
        for (const MasterLogRecord& r : readRecords(*db, call.since, call.what)) {
            // The columns stand in the same order as those of recordFields() in
            // table_commands.cpp. An unset sent or taken gives an empty column, which is distinct
            // from "not sent" and keeps the number of columns the same.
            QStringList fields{r.at,       r.panel,     QString::number(r.machine), QString::number(r.level), r.what,
                               r.value,    r.oldValue,  r.newValue,
                               r.sent ? (*r.sent ? QStringLiteral("sent") : QStringLiteral("not sent")) : QString(),
                               r.taken ? (*r.taken ? QStringLiteral("taken") : QStringLiteral("not taken")) : QString(),
                               r.reported};
            // Escaped before the join, or a tab inside a value would look like the start of
            // another column.
            for (QString& f : fields) f = visible_text::escaped(f);
            output.out(fields.join(QLatin1Char('\t')));
        }
    } catch (const Failure& f) {
        output.err(f.description());
        return 1;
    }
    return 0;
}

std::vector<Brand> masterBrands(const AdminCall& call, qint64& version) {
    // Both sinks do nothing here: an import that goes on to store reads the settings again in
    // storeBrandsToMaster(), which reports their problems.
    const MasterSettings s = settingsOf(call, {[](const QString&) {}, [](const QString&) {}});
    auto db = connectMaster(s);
    const MasterList list = fetchList(*db, s.group);
    // List and version come from the same fetch. A version asked for separately could be newer
    // than the list, and the later write would then overwrite a change that the plan has not seen.
    version = list.version;
    std::vector<Brand> brands;
    for (const MasterBrand& b : list.brands) brands.push_back({b.shortName, b.longName, b.company, b.code});
    return brands;
}

int storeBrandsToMaster(const AdminCall& call, const QString& database, qint64 version, const std::vector<Brand>& brands,
                        const change_log::Record& record, const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    std::vector<MasterBrand> list;
    for (const Brand& b : brands) list.push_back({b.shortName, b.longName, b.company, b.code});
    // The master is another server: no transaction spans it and the log. The log is made ready
    // and the record's intent kept beside it before the master is asked (an import whose
    // record could not be kept is not stored).
    QString why;
    const QString log = change_log::openForRecord(why);
    if (log.isEmpty()) {
        output.err(QStringLiteral("nothing stored: the change log '%1' can not be written, and an import is stored "
                                  "only with its record: %2")
                       .arg(change_log::kFile, why));
        return 1;
    }
    // The fresh UUID tells this import from another one of the same group and version. The intent
    // also makes the writer's name that goes to the master, and outcomeOf() later weighs it
    // against changedBy.
    master_write_intent::Intent intent{QStringLiteral("tessaro-admin import"), QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       s.group, version, record};
    // Stamped before the write, so that settleLeftImports() can name the time of the import and
    // not that of the settling.
    intent.record.when = QDateTime::currentDateTimeUtc();
    master_write_intent::Held held(log, intent);
    if (!held.ok()) {
        output.err(QStringLiteral("nothing stored: the import's record can not be kept beside the change log '%1': %2")
                       .arg(change_log::kFile, held.why()));
        return 1;
    }
    WriteResult w;
    try {
        auto db = connectMaster(s);
        // The list is stored only if the master is still at `version`. Planned against 12 while
        // another panel has stored 13, the call comes back with stored false and version 13.
        w = writeList(*db, s.group, version, list, master_write_intent::writerOf(intent));
    } catch (const Failure& f) {
        // The write failed, or only its answer was lost: the master's list tells which.
        master_write_intent::Outcome outcome = master_write_intent::Outcome::NotKnown;
        MasterList now;
        try {
            // Asked over a new connection, as the failed one may be unusable; the temporary
            // connection lives until this statement ends.
            now = fetchList(*connectMaster(s), s.group);
            outcome = master_write_intent::outcomeOf(intent, now.version, now.changedBy);
        } catch (const Failure&) {
            output.err(QStringLiteral("not known whether the brand master took the list: %1; the next tessaro-admin "
                                      "command that reads the brand list or the log asks it again")
                           .arg(f.description()));
            // No release() on this path: the intent has to stay for settleLeftImports().
            return 1;
        }
        if (outcome == master_write_intent::Outcome::NotStored) {
            // The write did not take place, so there is nothing to record and the intent can go.
            held.release();
            output.err(QStringLiteral("nothing stored: ") + f.description());
            return 1;
        }
        if (outcome == master_write_intent::Outcome::NotKnown) {
            // Others wrote the list since: the copy is left to the panel's next refresh.
            if (master_write_intent::appendOnce(log, master_write_intent::recordFor(intent, outcome, now.version))) held.release();
            output.err(QStringLiteral("not known whether the brand master took the list (%1): its list moved on from "
                                      "version %2 to %3 meanwhile; recorded as not known")
                           .arg(f.description())
                           .arg(version)
                           .arg(now.version));
            return 1;
        }
        // From here on a lost answer is handled like a write that succeeded: the record is
        // appended and the copy refreshed.
        w = {true, now.version};  // the master's changed_by names this import
    }
    if (!w.stored) {
        // The master has answered plainly that it stored nothing, so no record is due.
        held.release();
        output.err(QStringLiteral("nothing stored: the master's list moved on from version %1 to %2 meanwhile; "
                                  "run the import again")
                       .arg(version)
                       .arg(w.version));
        return 1;
    }
    // A record that not even the log's journal could keep stays in its intent, for the next command.
    if (master_write_intent::appendOnce(log, intent.record)) held.release();
    // The copy follows; a copy that cannot be written catches up at the panel's next refresh.
    try {
        // The list goes in before its mark. If storing it fails, the mark is not advanced, and
        // masterStatus() does not call an old copy current. No record is passed along, since it
        // has been dealt with above.
        storeBrands(database, brands);
        writeCopyMark(database, s.group, w.version);
    } catch (const Failure& f) {
        output.err(QStringLiteral("stored on the master as version %1; the copy follows later: %2")
                       .arg(w.version)
                       .arg(f.description()));
    }
    // The master holds the list, so the import counts as done even when the copy could not be
    // written.
    return 0;
}

void settleLeftImports(const AdminCall& call, const AdminOutput& output) {
    if (!brandMasterConfigured()) return;
    QString why;
    const QString log = resolveInsideRoot(change_log::kFile, why);
    if (log.isEmpty()) return;
    master_write_intent::Left left(log);
    for (const QString& d : left.damaged())
        output.err(QStringLiteral("the record of an import can not be read and was set aside as '%1'").arg(d));
    // Returns before connecting when nothing waits, so that an ordinary command does not depend on
    // the master being reachable.
    if (left.intents().empty()) return;
    const MasterSettings s = settingsOf(call, {[](const QString&) {}, [](const QString&) {}});
    try {
        auto db = connectMaster(s);
        for (std::size_t i = 0; i < left.intents().size(); ++i) {
            const master_write_intent::Intent& intent = left.intents()[i];
            // Fetched anew for each intent, because intents may belong to different groups.
            const MasterList now = fetchList(*db, intent.group);
            const master_write_intent::Outcome outcome = master_write_intent::outcomeOf(intent, now.version, now.changedBy);
            const QString when = change_log::formatTime(intent.record.when);
            // An import that was not stored skips the append and is settled without a record. For
            // the other two outcomes appendOnce() has to succeed first; if the intent were settled
            // before it, a failed append would lose the record.
            if (outcome != master_write_intent::Outcome::NotStored &&
                !master_write_intent::appendOnce(log, master_write_intent::recordFor(intent, outcome, now.version)))
                continue;  // kept for the next command
            left.settled(i);
            switch (outcome) {
            case master_write_intent::Outcome::Stored:
                output.err(QStringLiteral("the import cut short at %1 was taken by the brand master: its record is in "
                                          "the change log now")
                               .arg(when));
                break;
            case master_write_intent::Outcome::NotStored:
                output.err(QStringLiteral("the import cut short at %1 was not taken by the brand master: nothing to "
                                          "record")
                               .arg(when));
                break;
            case master_write_intent::Outcome::NotKnown:
                output.err(QStringLiteral("the import cut short at %1 is in the change log, but whether the brand master "
                                          "took it is not known: its list moved on from version %2 to %3 since")
                               .arg(when)
                               .arg(intent.base)
                               .arg(now.version));
                break;
            }
        }
    } catch (const Failure& f) {
        // Intents handled before the failure are settled already; the others are kept.
        output.err(QStringLiteral("the record of an import cut short waits to be checked against the brand master, "
                                  "which cannot be reached: %1")
                       .arg(f.description()));
    }
}
