/*
 * Carries out the commands on the installation's own tables: checking the preset definitions,
 * exporting and importing brands, and listing or exporting the change log. Exports share
 * writeExport(), which asks refusedTarget() before it touches a file, and both log commands take
 * their records from selectedRecords(). An import parses, plans, reports and then stores; a fault
 * or a dry run ends it before the storing. Listings and findings go to the output, counts and
 * errors to the error output. Exit code 0 means done, 1 a failure or findings, 2 a --since that is
 * no time.
 */
#include "app/admin/table_commands.h"
#include "app/admin/master_commands.h"

#include "app/admin/brand_transfer.h"
#include "app/admin/csv.h"
#include "app/admin/visible_text.h"
#include "outside/files/installed_file_service.h"
#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "settings/change_log.h"
#include "settings/defs_check.h"
#include "values/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The length 16 is given because the signature ends in a zero byte, at which a QByteArray made
// from the bare literal would stop. A file that is shorter or cannot be opened counts as no
// database.
bool isSqliteDatabase(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Why an export may not write `name`, or "": a database of the installation folder (one that
// the panel reads, its change log, or any SQLite file there, also through a link) never; an
// existing file only with --force.
QString refusedTarget(const QString& name, bool force, const QString& database) {
    // The location is judged by the resolved path: a link named out.csv that leads to Brand.mdb in
    // the installation folder is refused for its target.
    const QString target = resolvedAsFarAsExists(name);
    if (target.isEmpty()) return QStringLiteral("'%1' leads through too many links").arg(name);
    const QString root = QFileInfo(installationRoot()).canonicalFilePath();
    const bool inside = isWithin(target, root);
    // Lower-cased, so that Brand.MDB is caught too. Within the folder the suffix alone is enough,
    // even for a file that does not exist yet.
    const QString suffix = QFileInfo(target).suffix().toLower();
    // This stands before the test of `force`, so --force cannot lift it. The database in use is
    // refused wherever it lies, others just within the installation folder.
    if (target == resolvedAsFarAsExists(database) ||
        (inside && (isSqliteDatabase(target) || suffix == QLatin1String("mdb") || suffix == QLatin1String("db")))) {
        return QStringLiteral("'%1' is a database of the installation: an export never replaces it").arg(name);
    }
    // exists() follows links and is false for one that leads nowhere, hence the separate question
    // about a link.
    if (!force && (QFileInfo::exists(name) || QFileInfo(name).isSymLink())) {
        return QStringLiteral("'%1' exists: give --force to replace it").arg(name);
    }
    return {};
}

// Writes an export: to standard output for "-", else as a whole, beside the file first and
// then renamed, so that a failed write leaves the old file as it was.
bool writeExport(const AdminCall& call, const QString& database, const QByteArray& bytes, const AdminOutput& output) {
    if (call.csvFile == QLatin1String("-")) {
        // `data` is tested first because an AdminOutput may come without that sink, as those built
        // in master_commands.cpp do; a missing sink counts as a failed write.
        if (output.data && output.data(bytes)) return true;
        output.err(QStringLiteral("standard output could not be written"));
        return false;
    }
    if (const QString why = refusedTarget(call.csvFile, call.force, database); !why.isEmpty()) {
        output.err(QStringLiteral("nothing written: ") + why);
        return false;
    }
    QSaveFile file(call.csvFile);
    // Only commit() puts the new file in place, and the chain does not reach it after a failed
    // open or a short write.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    output.err(QStringLiteral("'%1' could not be written: %2").arg(call.csvFile, file.errorString()));
    return false;
}

QString exportName(const AdminCall& call) {
    return call.csvFile == QLatin1String("-") ? QStringLiteral("standard output") : QLatin1Char('\'') + call.csvFile + QLatin1Char('\'');
}

// There are three states: an unset value gives an empty text, which is distinct from "no".
QString flag(const std::optional<bool>& value) {
    if (!value) return {};
    return *value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The order has to match the header in logExport(): a field added or moved here needs the same
// change there.
QStringList recordFields(const change_log::Record& r) {
    return {change_log::formatTime(r.when), r.panel, QString::number(r.machine), QString::number(r.level),
            r.what, r.value, r.oldValue, r.newValue, flag(r.sent), flag(r.taken), r.reported};
}

// The records that --since and --what select; nothing (and a message) when --since is no time
// or the log cannot be read.
std::optional<std::vector<change_log::Record>> selectedRecords(const AdminCall& call, const QString& database,
                                                               const AdminOutput& output, int& code) {
    std::optional<QDateTime> since;
    if (!call.since.isEmpty()) {
        since = change_log::parseTime(call.since);
        if (!since->isValid()) {
            output.err(QStringLiteral("--since '%1' is not a time (2026-12-24 or 2026-12-24T04:00:00Z)").arg(call.since));
            // Code 2, as main() returns for faulty arguments; the other failures here give 1. Each
            // path that returns nothing has to set `code`, because the callers hand it on as the
            // exit code.
            code = 2;
            return std::nullopt;
        }
    }
    // Records that a stopped panel held back belong in what is listed.
    silently([&] {
        // Replayed only if the log asked for is the installation's own. It comes before the test
        // for existence and the read, so that both see the log with the replayed records.
        if (database == sharedFileService().ResolveFileName(change_log::kFile)) change_log::replayHeld();
    });
    if (!QFile::exists(database)) {
        output.err(QStringLiteral("no change log '%1': nothing has been logged yet").arg(database));
        code = 1;
        return std::nullopt;
    }
    try {
        return change_log::read(database, since, call.what);
    } catch (const Failure& f) {
        output.err(f.description());
        code = 1;
        return std::nullopt;
    }
}

}  // namespace

int defsCheck(const QString& database, const AdminOutput& output) {
    std::vector<DefsFinding> findings;
    try {
        findings = checkPresetDefsTable(database);
    } catch (const Failure& f) {
        output.err(QStringLiteral("the definitions table can not be read: ") + f.description());
        return 1;
    }
    for (const DefsFinding& f : findings) {
        // The definition beside its row: the table that an integrator edits shows no row numbers.
        const QString where = f.definition.isEmpty() ? QStringLiteral("row %1").arg(f.row)
                                                     : QStringLiteral("row %1 (%2)").arg(f.row).arg(f.definition);
        // A finding whose row is not above 0 is printed without a place; otherwise the line reads
        // like "row 4 (name): text".
        output.out(visible_text::escaped(f.row > 0 ? where + QStringLiteral(": ") + f.text : f.text));
    }
    if (findings.empty()) {
        output.err(QStringLiteral("no findings"));
        return 0;
    }
    output.err(QStringLiteral("%1 finding%2").arg(findings.size()).arg(findings.size() == 1 ? "" : "s"));
    // Findings give the same code as an unreadable table, so a script gets 0 only when there are
    // none.
    return 1;
}

int brandsExport(const AdminCall& call, const QString& database, const AdminOutput& output) {
    std::vector<Brand> brands;
    try {
        brands = readBrands(database);
    } catch (const Failure& f) {
        output.err(QStringLiteral("the brand table can not be read: ") + f.description());
        return 1;
    }
    if (!writeExport(call, database, brandsCsv(brands), output)) return 1;
    // The count goes to the error output, as standard output may be carrying the CSV itself.
    output.err(QStringLiteral("%1 brands written to %2").arg(brands.size()).arg(exportName(call)));
    return 0;
}

int brandsImport(const AdminCall& call, const QString& database, const AdminOutput& output) {
    const bool standardInput = call.csvFile == QLatin1String("-");
    const QString source = standardInput ? QStringLiteral("standard input") : QLatin1Char('\'') + call.csvFile + QLatin1Char('\'');
    QFile file;
    // The comma expression sets the name before the file is opened; standard input is opened from
    // its stream and needs no name.
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(call.csvFile), file.open(QIODevice::ReadOnly));
    if (!opened) {
        output.err(QStringLiteral("%1 can not be read: %2").arg(source, file.errorString()));
        return 1;
    }
    const BrandFile parsed = parseBrandsCsv(file);
    std::vector<Brand> table;
    // With a brand master, the import plans against the master's list and goes there first.
    const bool toMaster = brandMasterConfigured();
    qint64 masterVersion = 0;
    try {
        // masterVersion is filled in only on the master's path. It belongs to the list planned
        // against and goes on to storeBrandsToMaster(), which is refused if the master has moved
        // on since.
        table = toMaster ? masterBrands(call, masterVersion) : readBrands(database);
    } catch (const Failure& f) {
        output.err(QStringLiteral("the brand table can not be read: ") + f.description());
        return 1;
    }
    const ImportPlan plan = planImport(table, parsed, call.importMode == AdminCall::ImportMode::Merge ? ImportMode::Merge
                                                                                                     : ImportMode::Replace);
    if (!parsed.utf8) output.err(QStringLiteral("%1 is not UTF-8: read as Windows-1252").arg(source));
    for (const QString& line : plan.refused) output.out(QStringLiteral("refused: ") + line);
    // The plan may keep fewer lines than it counts: with 250 faults and 100 lines kept, this says
    // 150 more.
    if (plan.refusedCount > plan.refused.size()) {
        output.out(QStringLiteral("refused: and %1 more faults").arg(plan.refusedCount - plan.refused.size()));
    }
    // One fault stops the whole import, and no part of the file is stored. Hence the fixed "0
    // refused" in the summary further down.
    if (plan.refusedCount > 0) {
        output.err(QStringLiteral("nothing stored: %1 has %2 fault%3").arg(source).arg(plan.refusedCount)
                       .arg(plan.refusedCount == 1 ? "" : "s"));
        return 1;
    }
    for (const QString& line : plan.added) output.out(QStringLiteral("added: ") + line);
    for (const QString& line : plan.changed) output.out(QStringLiteral("changed: ") + line);
    for (const QString& line : plan.removed) output.out(QStringLiteral("removed: ") + line);
    const QString summary = QStringLiteral("%1 added, %2 changed, %3 removed, 0 refused")
                                .arg(plan.added.size())
                                .arg(plan.changed.size())
                                .arg(plan.removed.size());
    // A dry run has read the same table, the master's where one is configured, and made the same
    // plan, so its report matches that of a real run on unchanged data.
    if (call.dryRun) {
        output.err(summary + QStringLiteral(" (dry run: nothing stored)"));
        return 0;
    }
    change_log::Record record;
    record.what = change_log::what::brandList;
    record.value = QStringLiteral("tessaro-admin brands import %1").arg(source);
    // The record holds the number of brands before and after, not the brands themselves.
    record.oldValue = QStringLiteral("%1 brands").arg(table.size());
    record.newValue = QStringLiteral("%1 brands").arg(plan.result.size());
    record.sent = true;
    if (toMaster) {
        // A code other than 0 is returned ahead of the summary, which would otherwise claim
        // changes that are not confirmed as stored.
        if (const int code = storeBrandsToMaster(call, database, masterVersion, plan.result, record, output); code != 0)
            return code;
    } else {
        try {
            // List and record are handed over in one call here; the master's path appends its
            // record itself and calls storeBrands() without one.
            storeBrands(database, plan.result, record);
        } catch (const Failure& f) {
            output.err(QStringLiteral("nothing stored: ") + f.description());
            return 1;
        }
    }
    output.err(summary);
    return 0;
}

int logList(const AdminCall& call, const QString& database, const AdminOutput& output) {
    int code = 0;
    const auto records = selectedRecords(call, database, output, code);
    // The reason has been said and the code set by now. An empty selection is no failure: it lists
    // nothing and exits with 0.
    if (!records) return code;
    for (const change_log::Record& r : *records) {
        QStringList fields = recordFields(r);
        // One record a line, which shows what it holds: tabs, line ends, control and
        // invisible characters inside a value are escaped.
        for (QString& f : fields) f = visible_text::escaped(f);
        output.out(fields.join(QLatin1Char('\t')));
    }
    return 0;
}

int logExport(const AdminCall& call, const QString& database, const AdminOutput& output) {
    int code = 0;
    const auto records = selectedRecords(call, database, output, code);
    if (!records) return code;
    std::vector<QStringList> lines{{"time", "panel", "machine", "level", "what", "value", "old", "new", "sent", "taken",
                                    "reported"}};
    // The values are not escaped as in logList(): csv::document() quotes and guards them, so tabs
    // and line breaks are kept in the file.
    for (const change_log::Record& r : *records) lines.push_back(recordFields(r));
    if (!writeExport(call, database, csv::document(lines), output)) return 1;
    output.err(QStringLiteral("%1 records written to %2").arg(records->size()).arg(exportName(call)));
    return 0;
}
