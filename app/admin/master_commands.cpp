#include "app/admin/master_commands.h"

#include "app/admin/visible_text.h"

#include "outside/brandmaster/brand_master.h"
#include "outside/brandmaster/copy_mark.h"
#include "outside/brandmaster/master_schema.h"

namespace {

using namespace brand_master;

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

bool brandMasterConfigured() { return readMasterSettings(nullptr).configured(); }

int masterInit(const AdminCall& call, const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    if (!configuredOrSay(s, output)) return 1;
    try {
        auto db = connectMaster(s);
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
    output.out(QStringLiteral("group: %1").arg(s.group));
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
        output.out(QStringLiteral("list: version %1%2")
                       .arg(version)
                       .arg(version == mark.version ? QStringLiteral(" (the copy is current)")
                                                    : QStringLiteral(" (the copy is behind)")));
    } catch (const Failure& f) {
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
            QStringList fields{r.at,       r.panel,     QString::number(r.machine), QString::number(r.level), r.what,
                               r.value,    r.oldValue,  r.newValue,
                               r.sent ? (*r.sent ? QStringLiteral("sent") : QStringLiteral("not sent")) : QString(),
                               r.taken ? (*r.taken ? QStringLiteral("taken") : QStringLiteral("not taken")) : QString(),
                               r.reported};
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
    const MasterSettings s = settingsOf(call, {[](const QString&) {}, [](const QString&) {}});
    auto db = connectMaster(s);
    const MasterList list = fetchList(*db, s.group);
    version = list.version;
    std::vector<Brand> brands;
    for (const MasterBrand& b : list.brands) brands.push_back({b.shortName, b.longName, b.company, b.code});
    return brands;
}

int storeBrandsToMaster(const AdminCall& call, const QString& database, qint64 version, const std::vector<Brand>& brands,
                        const AdminOutput& output) {
    const MasterSettings s = settingsOf(call, output);
    std::vector<MasterBrand> list;
    for (const Brand& b : brands) list.push_back({b.shortName, b.longName, b.company, b.code});
    WriteResult w;
    try {
        auto db = connectMaster(s);
        w = writeList(*db, s.group, version, list, QStringLiteral("tessaro-admin"));
    } catch (const Failure& f) {
        output.err(QStringLiteral("nothing stored: ") + f.description());
        return 1;
    }
    if (!w.stored) {
        output.err(QStringLiteral("nothing stored: the master's list moved on from version %1 to %2 meanwhile; "
                                  "run the import again")
                       .arg(version)
                       .arg(w.version));
        return 1;
    }
    // The copy follows; a copy that cannot be written catches up at the panel's next refresh.
    try {
        storeBrands(database, brands);
        writeCopyMark(database, s.group, w.version);
    } catch (const Failure& f) {
        output.err(QStringLiteral("stored on the master as version %1; the copy follows later: %2")
                       .arg(w.version)
                       .arg(f.description()));
    }
    return 0;
}
