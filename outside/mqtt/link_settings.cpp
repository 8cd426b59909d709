/*
 * Turns the broker section of the installation's settings file, or an address from the command
 * line, into a LinkSettings, and vets the password, key and certificate files named there. Numbers
 * and the topic root are checked before they replace a default, so a bad entry costs one problem
 * text and leaves a usable value behind. The two sources share one rule for the root. The file
 * checks run apart from the reading: the connection thread calls those for TLS at each attempt, so
 * a corrected file counts from the next attempt on.
 */
#include "outside/mqtt/link_settings.h"

#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/profile/profile_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

namespace plant_link {

namespace {

// Shared by the address and the settings file, so that both accept the same roots. On success why
// stays as it was.
bool goodRoot(const QString& root, QString& why) {
    if (root.isEmpty()) {
        why = QStringLiteral("the topic root is missing (mqtt://HOST:PORT/ROOT)");
        return false;
    }
    // The root becomes the front of topics that are published to, where MQTT forbids + and #. A
    // slash at either end or a double one would make an empty level: plant/line1 passes, /plant
    // and plant//line1 do not.
    if (root.contains(u'+') || root.contains(u'#') || root.startsWith(u'/') || root.endsWith(u'/') ||
        root.contains(QLatin1String("//"))) {
        why = QStringLiteral("the topic root '%1' must be levels without wildcards, like plant/line1").arg(root);
        return false;
    }
    return true;
}

}  // namespace

// An entry of blanks only comes back empty, so callers treat it like a missing one and keep their
// default.
QString brokerEntry(const QString& file, const char* key) {
    QString value;
    GetPrivateProfileString(QStringLiteral("Broker"), QString::fromLatin1(key), QString(), value, 1024, file);
    return value.trimmed();
}

QString LinkSettings::address() const {
    return QStringLiteral("%1://%2:%3/%4").arg(tls ? u"mqtts" : u"mqtt", host).arg(port).arg(root);
}

// Writes to settings only after the last check: a refused address leaves them untouched, and an
// accepted one leaves the login, files and timings as they were.
bool parseLinkAddress(const QString& text, LinkSettings& settings, QString& why) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"mqtt" && scheme != u"mqtts") || url.host().isEmpty()) {
        why = QStringLiteral("'%1' is not a broker address like mqtt://HOST:PORT/ROOT").arg(text);
        return false;
    }
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        // A login in the address would end up in logs and process lists.
        why = QStringLiteral("the broker address takes no login, query or fragment; the login is in %1")
                  .arg(linkSettingsFileName());
        return false;
    }
    const bool tls = scheme == u"mqtts";
    const int port = url.port(tls ? 8883 : 1883);
    if (port < 1 || port > 65535) {
        why = QStringLiteral("the port of '%1' is not a port number").arg(text);
        return false;
    }
    // Decoded before the check, so a wildcard written as %23 is refused like a plain #. Just one
    // slash is taken off: //plant keeps its second and is refused.
    QString root = url.path(QUrl::FullyDecoded);
    if (root.startsWith(u'/')) root.remove(0, 1);
    if (!goodRoot(root, why)) return false;
    settings.host = url.host();
    settings.port = port;
    settings.root = root;
    settings.tls = tls;
    return true;
}

QString linkSettingsFileName() { return QStringLiteral("Parameter\\PlantLink.ini"); }

LinkSettings readLinkSettings(QStringList* problems) {
    LinkSettings s;
    // Callers may pass null when they don't want the problems.
    const auto problem = [&](const QString& text) {
        if (problems) *problems << text;
    };
    const QString file = resolvedInstallationName(linkSettingsFileName(), problem);
    if (file.isEmpty()) return s;
    // Stable over restarts, and different for two installations on one computer.
    s.client = defaultClientName(QFileInfo(file).absolutePath());
    // The client name is already set here, so a panel without a settings file still has one.
    if (!QFileInfo(file).isFile()) return s;
    const auto resolved = [&](const char* key) { return resolvedInstallationName(brokerEntry(file, key), problem); };
    // Leaves target alone when the entry is missing or bad: Port=70000 adds a problem and the port
    // stays 1883.
    const auto number = [&](const char* key, int low, int high, int& target) {
        const QString text = brokerEntry(file, key);
        if (text.isEmpty()) return;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < low || v > high)
            problem(QStringLiteral("%1: %2 must be a whole number from %3 to %4, not '%5'")
                        .arg(linkSettingsFileName(), QString::fromLatin1(key))
                        .arg(low)
                        .arg(high)
                        .arg(text));
        else
            target = v;
    };
    if (const QString host = brokerEntry(file, "Host"); !host.isEmpty()) s.host = host;
    number("Port", 1, 65535, s.port);
    if (const QString root = brokerEntry(file, "Root"); !root.isEmpty()) {
        QString why;
        if (goodRoot(root, why))
            s.root = root;
        else
            problem(linkSettingsFileName() + QStringLiteral(": ") + why);
    }
    if (const QString client = brokerEntry(file, "ClientName"); !client.isEmpty()) s.client = client;
    s.user = brokerEntry(file, "User");
    s.passwordFile = resolved("PasswordFile");
    const QString tls = brokerEntry(file, "TLS").toLower();
    // Any other text, like a missing entry, means no TLS and is not reported as a problem.
    s.tls = tls == u"1" || tls == u"true" || tls == u"yes";
    s.caFile = resolved("CaFile");
    s.certFile = resolved("CertFile");
    s.keyFile = resolved("KeyFile");
    // A CA file turns TLS on even where the TLS entry says no.
    if (!s.caFile.isEmpty()) s.tls = true;
    number("GatherMs", 0, 60000, s.gatherMs);
    number("KeepAlive", 5, 600, s.keepAliveSeconds);
    number("RetryMinMs", 10, 60000, s.retryMinMs);
    number("RetryMaxMs", 10, 600000, s.retryMaxMs);
    number("CommandTtlMs", 100, 600000, s.commandTtlMs);
    // The connection thread caps its doubled wait at the maximum. With RetryMinMs=20000 and the
    // default maximum of 8000, the second wait would be shorter than the first; here the maximum
    // becomes 20000.
    if (s.retryMaxMs < s.retryMinMs) s.retryMaxMs = s.retryMinMs;
    number("MaxStateValues", 100, 1000000, s.maxStateValues);
    return s;
}

bool readPasswordFile(const QString& path, QByteArray& password, QString& why) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = QStringLiteral("the password file '%1' is not a readable file").arg(path);
        return false;
    }
    // Any group or other bit refuses the file: 0640 fails, 0600 and 0400 pass.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = QStringLiteral("the password file '%1' may be read or written by others; allow its owner only (chmod 600)")
                  .arg(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("the password file '%1' cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // Only line ends were cut, so blanks at the end belong to the password. An empty file gives an
    // empty password and still counts as success.
    password = line;
    return true;
}

QString defaultClientName(const QString& installation) {
    char host[256] = {};
    // One byte less than the buffer keeps the last zero in place, so a cut host name still ends.
    // If the call fails, the host part is empty.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    QString name = QStringLiteral("tessaro-") + QString::fromLocal8Bit(host);
    // The digits come from the folder's path, so moving the installation changes the client name.
    if (!installation.isEmpty())
        name += u'-' + QString::fromLatin1(QCryptographicHash::hash(installation.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return name;
}

bool checkKeyFile(const QString& path, QString& why) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(native.constData(), R_OK) != 0) {
        why = QStringLiteral("the TLS key file '%1' is missing or cannot be read").arg(path);
        return false;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = QStringLiteral("the TLS key file '%1' may be read or written by others; allow its owner only (chmod 600)").arg(path);
        return false;
    }
    return true;
}

// Unlike checkKeyFile, this ignores who else may read the file: CA and client certificates are not
// secret.
bool checkReadableFile(const QString& path, const QString& what, QString& why) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(native.constData(), R_OK) != 0) {
        why = QStringLiteral("the %1 '%2' is missing or cannot be read").arg(what, path);
        return false;
    }
    return true;
}

}  // namespace plant_link
