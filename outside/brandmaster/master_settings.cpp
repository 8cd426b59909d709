/*
 * Turns section [BrandMaster] of the plant link's settings file into a MasterSettings. Each value
 * starts from the struct's default and is replaced only by an entry that is present and passes its
 * check; a bad one is reported through the problem lambda and reading goes on. The password itself
 * is not read here, only the name of its file.
 */
#include "outside/brandmaster/master_settings.h"

#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/profile/profile_file.h"

#include <QFileInfo>
#include <QSysInfo>

namespace brand_master {

namespace {

// A missing key and a blank one both come back empty, which the callers take as not set.
QString entry(const QString& file, const char* key) {
    QString value;
    GetPrivateProfileString(QStringLiteral("BrandMaster"), QString::fromLatin1(key), QString(), value, 1024, file);
    return value.trimmed();
}

// A host entry: a name or address, optionally with ":port" (1 to 65535).
bool goodHost(const QString& host, QString& why) {
    // For "db1:5433" the colon is at 3, so the name is "db1" and the port text "5433". Without a
    // colon the whole entry is the name, and PgConnection fills in the port.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? host : host.left(colon);
    // PgConnection joins the hosts with commas for libpq, so a comma inside a name would turn into
    // another host.
    if (name.isEmpty() || name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(' '))) {
        why = QStringLiteral("'%1' is no host name").arg(host);
        return false;
    }
    if (colon >= 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        // "db1:" fails here too, because an empty text is no number.
        if (!ok || port < 1 || port > 65535) {
            why = QStringLiteral("'%1' has no port from 1 to 65535").arg(host);
            return false;
        }
    }
    return true;
}

}  // namespace

QString masterSettingsFileName() { return QStringLiteral("Parameter\\PlantLink.ini"); }

MasterSettings readMasterSettings(QStringList* problems) {
    MasterSettings s;
    // Callers may pass null for problems; the reports are then dropped and the result is the same.
    const auto problem = [&](const QString& text) {
        if (problems) *problems << masterSettingsFileName() + QStringLiteral(" [BrandMaster]: ") + text;
    };
    const QString file = resolvedInstallationName(masterSettingsFileName(), problem);
    if (file.isEmpty()) return s;
    if (!QFileInfo(file).isFile()) return s;
    const auto resolved = [&](const char* key) { return resolvedInstallationName(entry(file, key), problem); };
    QStringList hosts;
    // "a,,b" gives two hosts without a report. In "a, ,b" the middle part is a space, not empty,
    // so it reaches goodHost as an empty name and is reported. A bad entry drops only itself.
    for (const QString& h : entry(file, "Hosts").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString why;
        if (goodHost(h.trimmed(), why))
            hosts << h.trimmed();
        else
            problem(why);
    }
    if (const QString v = entry(file, "Database"); !v.isEmpty()) s.database = v;
    if (const QString v = entry(file, "Group"); !v.isEmpty()) s.group = v;
    s.user = entry(file, "User");
    s.passwordFile = resolved("PasswordFile");
    s.caFile = resolved("CaFile");
    // Lower case first, so "Require" is accepted. An unknown mode leaves verify-full, the
    // strictest one, in force.
    if (const QString v = entry(file, "SslMode").toLower(); !v.isEmpty()) {
        static const QStringList modes{QStringLiteral("disable"),     QStringLiteral("allow"),
                                       QStringLiteral("prefer"),      QStringLiteral("require"),
                                       QStringLiteral("verify-ca"),   QStringLiteral("verify-full")};
        if (modes.contains(v))
            s.sslMode = v;
        else
            problem(QStringLiteral("SslMode '%1' is none of %2").arg(v, modes.join(QStringLiteral(", "))));
    }
    s.panel = entry(file, "Panel");
    if (s.panel.isEmpty()) s.panel = QSysInfo::machineHostName();
    if (const QString v = entry(file, "ConnectTimeout"); !v.isEmpty()) {
        bool ok = false;
        const int t = v.toInt(&ok);
        if (!ok || t < 1 || t > 60)
            problem(QStringLiteral("ConnectTimeout must be a whole number of seconds from 1 to 60, not '%1'").arg(v));
        else
            s.connectTimeoutS = t;
    }
    // Only a valid host list makes a master: a panel whose hosts are all wrong says so and
    // goes on with its own file.
    s.hosts = hosts;
    return s;
}

}  // namespace brand_master
