/*
 * Reads and writes brand lists and change-log records in a PostgreSQL database, one SQL statement
 * per step, over a connection that connectMaster makes and the caller owns. Values travel as
 * optional text in both directions, with nullopt for NULL, and small helpers turn the answers into
 * strings, numbers and flags. A caller gets a list with its version from fetchList and hands that
 * version back to writeList as the base of its change. Log records are keyed by panel, log and
 * number, so lastRecordNumber tells where a log's numbering stands before appendRecords adds to
 * it.
 */
#include "outside/brandmaster/brand_master.h"

#include "outside/mqtt/link_settings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brand_master {

namespace {

// NULL becomes an empty string, which toLongLong and toInt then read as 0; from here on NULL and
// empty text look the same.
QString text(const std::optional<QString>& v) { return v.value_or(QString()); }

// PostgreSQL's text form of a boolean is "t" or "f"; NULL stays nullopt, so "not known" is kept
// apart from false.
std::optional<bool> flag(const std::optional<QString>& v) {
    if (!v) return std::nullopt;
    return *v == QLatin1String("t");
}

// The way back for flag: the statement casts "true" or "false" to boolean, and nullopt is stored
// as NULL.
std::optional<QString> flagText(const std::optional<bool>& v) {
    if (!v) return std::nullopt;
    return *v ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

std::unique_ptr<PgConnection> connectMaster(const MasterSettings& settings) {
    QByteArray password;
    if (!settings.passwordFile.isEmpty()) {
        QString why;
        // An unreadable password file ends the attempt here, before a connection is made; with no
        // file set, the password stays empty.
        if (!plant_link::readPasswordFile(settings.passwordFile, password, why))
            throw Failure(masterFailure, QStringLiteral("The brand master's password is not used: %1").arg(why),
                          QStringLiteral("BrandMaster"));
    }
    return std::make_unique<PgConnection>(settings, password);
}

MasterList fetchList(PgConnection& db, const QString& group) {
    MasterList list;
    // One statement is one snapshot: the version and the rows belong together, and a write
    // in between cannot pair the old version with the new rows. The group's own row leads
    // (position 0), the brands follow in list order.
    const MasterRows rows = db.exec(
        "SELECT 0 AS position, version::text, "
        "to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), changed_by, "
        "NULL, NULL, NULL, NULL FROM tessaro.brand_list WHERE list_group = $1 "
        "UNION ALL SELECT position, NULL, NULL, NULL, short_name, long_name, company, code FROM tessaro.brand "
        "WHERE list_group = $1 ORDER BY 1",
        {group});
    for (const MasterRow& r : rows) {
        // Position 0 marks the group's own row, so brands must be numbered from 1 up. Without that
        // row the version and change fields keep their initial values.
        if (text(r[0]) == QLatin1String("0")) {
            list.version = text(r[1]).toLongLong();
            // The statement writes the time in UTC with a closing "Z", so Qt reads it as UTC and
            // not as local time.
            list.changedAt = QDateTime::fromString(text(r[2]), Qt::ISODateWithMs);
            list.changedBy = text(r[3]);
        } else {
            list.brands.push_back({text(r[4]), text(r[5]), text(r[6]), text(r[7])});
        }
    }
    return list;
}

// A group without a row answers 0.
qint64 listVersion(PgConnection& db, const QString& group) {
    const MasterRows r = db.exec("SELECT version FROM tessaro.brand_list WHERE list_group = $1", {group});
    return r.empty() ? 0 : text(r[0][0]).toLongLong();
}

WriteResult writeList(PgConnection& db, const QString& group, qint64 baseVersion, const std::vector<MasterBrand>& brands,
                      const QString& by) {
    QJsonArray list;
    // Each brand is an array read by place, such as ["A","Alpha","Works","7"], so the order of the
    // four fields must match what write_brand_list expects.
    for (const MasterBrand& b : brands) list.append(QJsonArray{b.shortName, b.longName, b.company, b.code});
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    const MasterRows r = db.exec("SELECT stored, version FROM tessaro.write_brand_list($1, $2::bigint, $3::jsonb, $4)",
                                 {group, QString::number(baseVersion), json, by});
    WriteResult result;
    if (!r.empty()) {
        result.stored = text(r[0][0]) == QLatin1String("t");
        result.version = text(r[0][1]).toLongLong();
    }
    return result;
}

// LISTEN holds for the database session only, so each new connection needs this call again.
void listen(PgConnection& db) { db.exec("LISTEN tessaro_brands"); }

qint64 lastRecordNumber(PgConnection& db, const QString& panel, const QString& logId) {
    const MasterRows r = db.exec(
        "SELECT coalesce(max(number), 0) FROM tessaro.change_log WHERE panel = $1 AND log_id = $2", {panel, logId});
    return r.empty() ? 0 : text(r[0][0]).toLongLong();
}

// Sending records again is harmless: if number 5 is stored and 5 and 6 arrive, 5 stays as it was
// and only 6 is added.
void appendRecords(PgConnection& db, const std::vector<MasterLogRecord>& records) {
    if (records.empty()) return;
    db.transaction([&] {
        for (const MasterLogRecord& m : records) {
            db.exec("INSERT INTO tessaro.change_log (panel, log_id, number, at, machine, level, what, value, "
                    "old_value, new_value, sent, taken, reported) VALUES ($1, $2, $3::bigint, $4, $5::integer, "
                    "$6::integer, $7, $8, $9, $10, $11::boolean, $12::boolean, $13) "
                    "ON CONFLICT (panel, log_id, number) DO NOTHING",
                    {m.panel, m.logId, QString::number(m.number), m.at, QString::number(m.machine), QString::number(m.level),
                     m.what, m.value, m.oldValue, m.newValue, flagText(m.sent), flagText(m.taken), m.reported});
        }
    });
}

std::vector<MasterLogRecord> readRecords(PgConnection& db, const QString& since, const QString& what) {
    const MasterRows rows = db.exec(
        "SELECT panel, number, at, machine, level, what, value, old_value, new_value, sent, taken, reported, log_id "
        "FROM tessaro.change_log WHERE ($1::text IS NULL OR at >= $1) AND ($2::text IS NULL OR what = $2) "
        "ORDER BY at, panel, log_id, number",
        {since.isEmpty() ? std::nullopt : std::optional<QString>(since),
         what.isEmpty() ? std::nullopt : std::optional<QString>(what)});
    std::vector<MasterLogRecord> out;
    out.reserve(rows.size());
    for (const MasterRow& r : rows) {
        MasterLogRecord m;
        m.panel = text(r[0]);
        m.number = text(r[1]).toLongLong();
        m.at = text(r[2]);
        m.machine = text(r[3]).toInt();
        m.level = text(r[4]).toInt();
        m.what = text(r[5]);
        m.value = text(r[6]);
        m.oldValue = text(r[7]);
        m.newValue = text(r[8]);
        m.sent = flag(r[9]);
        m.taken = flag(r[10]);
        m.reported = text(r[11]);
        m.logId = text(r[12]);
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace brand_master
