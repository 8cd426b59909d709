#include "app/admin/table_commands.h"
#include "app/admin/master_commands.h"

#include "app/admin/brand_transfer.h"
#include "app/admin/csv.h"
#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "settings/change_log.h"
#include "settings/defs_check.h"
#include "values/failure.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Writes a file as a whole: beside it first, then renamed, so that a failed write leaves the
// old file as it was.
bool writeFile(const QString& name, const QByteArray& bytes, const AdminOutput& output) {
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    output.err(QStringLiteral("'%1' could not be written: %2").arg(name, file.errorString()));
    return false;
}

QString flag(const std::optional<bool>& value) {
    if (!value) return {};
    return *value ? QStringLiteral("yes") : QStringLiteral("no");
}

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
            code = 2;
            return std::nullopt;
        }
    }
    // Records that a stopped panel held back belong in what is listed.
    silently([&] {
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
        output.out(f.row > 0 ? QStringLiteral("row %1: %2").arg(f.row).arg(f.text) : f.text);
    }
    if (findings.empty()) {
        output.err(QStringLiteral("no findings"));
        return 0;
    }
    output.err(QStringLiteral("%1 finding%2").arg(findings.size()).arg(findings.size() == 1 ? "" : "s"));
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
    if (!writeFile(call.csvFile, brandsCsv(brands), output)) return 1;
    output.err(QStringLiteral("%1 brands written to '%2'").arg(brands.size()).arg(call.csvFile));
    return 0;
}

int brandsImport(const AdminCall& call, const QString& database, const AdminOutput& output) {
    QFile file(call.csvFile);
    if (!file.open(QIODevice::ReadOnly)) {
        output.err(QStringLiteral("'%1' can not be read: %2").arg(call.csvFile, file.errorString()));
        return 1;
    }
    const BrandFile parsed = parseBrandsCsv(file.readAll());
    std::vector<Brand> table;
    // With a brand master, the import plans against the master's list and goes there first.
    const bool toMaster = brandMasterConfigured();
    qint64 masterVersion = 0;
    try {
        table = toMaster ? masterBrands(call, masterVersion) : readBrands(database);
    } catch (const Failure& f) {
        output.err(QStringLiteral("the brand table can not be read: ") + f.description());
        return 1;
    }
    const ImportPlan plan = planImport(table, parsed, call.importMode == AdminCall::ImportMode::Merge ? ImportMode::Merge
                                                                                                     : ImportMode::Replace);
    if (!parsed.utf8) output.err(QStringLiteral("'%1' is not UTF-8: read as Windows-1252").arg(call.csvFile));
    for (const QString& line : plan.refused) output.out(QStringLiteral("refused: ") + line);
    if (!plan.refused.isEmpty()) {
        output.err(QStringLiteral("nothing stored: '%1' has %2 fault%3").arg(call.csvFile).arg(plan.refused.size())
                       .arg(plan.refused.size() == 1 ? "" : "s"));
        return 1;
    }
    for (const QString& line : plan.added) output.out(QStringLiteral("added: ") + line);
    for (const QString& line : plan.changed) output.out(QStringLiteral("changed: ") + line);
    for (const QString& line : plan.removed) output.out(QStringLiteral("removed: ") + line);
    const QString summary = QStringLiteral("%1 added, %2 changed, %3 removed, 0 refused")
                                .arg(plan.added.size())
                                .arg(plan.changed.size())
                                .arg(plan.removed.size());
    if (call.dryRun) {
        output.err(summary + QStringLiteral(" (dry run: nothing stored)"));
        return 0;
    }
    if (toMaster) {
        if (const int code = storeBrandsToMaster(call, database, masterVersion, plan.result, output); code != 0)
            return code;
    } else {
        try {
            storeBrands(database, plan.result);
        } catch (const Failure& f) {
            output.err(QStringLiteral("nothing stored: ") + f.description());
            return 1;
        }
    }
    change_log::Record record;
    record.what = change_log::what::brandList;
    record.value = QStringLiteral("tessaro-admin brands import '%1'").arg(call.csvFile);
    record.oldValue = QStringLiteral("%1 brands").arg(table.size());
    record.newValue = QStringLiteral("%1 brands").arg(plan.result.size());
    record.sent = true;
    change_log::append(record);
    output.err(summary);
    return 0;
}

int logList(const AdminCall& call, const QString& database, const AdminOutput& output) {
    int code = 0;
    const auto records = selectedRecords(call, database, output, code);
    if (!records) return code;
    for (const change_log::Record& r : *records) {
        QStringList fields = recordFields(r);
        // One record a line: tabs and line ends inside a value are escaped.
        for (QString& f : fields) {
            f.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
            f.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
        }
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
    for (const change_log::Record& r : *records) lines.push_back(recordFields(r));
    if (!writeFile(call.csvFile, csv::document(lines), output)) return 1;
    output.err(QStringLiteral("%1 records written to '%2'").arg(records->size()).arg(call.csvFile));
    return 0;
}
