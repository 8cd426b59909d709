#pragma once
// Where a panel's plant link goes and how it logs in. The installation keeps them in
// "Parameter\PlantLink.ini", section [Broker] (docs/processdata.md lists every key); a
// command line's address mqtt://HOST:PORT/ROOT (mqtts:// for TLS) takes the place of Host,
// Port and Root. The password never stands in the settings: PasswordFile names a file of its
// own that only its owner may read, and the password is neither logged nor shown.
#include <QString>

namespace plant_link {

struct LinkSettings {
    QString host = QStringLiteral("localhost");
    int port = 1883;
    QString root;          // the line's topic root, e.g. "plant/line1"
    QString client;        // the client name on the broker; unique per panel
    QString user;          // empty: no login
    QString passwordFile;  // full name; empty: no password
    bool tls = false;
    QString caFile, certFile, keyFile;  // full names
    int gatherMs = 3000;       // how long creation waits for the retained values
    int keepAliveSeconds = 5;  // 5 or more (the client library's least); a silent broker is noticed after about 1.5 times this
    int retryMinMs = 250;      // the first wait before a new connection attempt
    int retryMaxMs = 8000;     // the wait doubles after each failed attempt, up to this
    // The most distinct state topics (variables and cells) whose values the panel keeps; a
    // line has tens to hundreds, so the default leaves room and still bounds the memory that
    // a flood of topics can take (a few MB).
    int maxStateValues = 10000;
    int commandTtlMs = 5000;   // a command's time to live: a machine side carries out none older

    // "host:port/root" for messages: the address without any login.
    QString address() const;
};

// Reads "mqtt://HOST[:PORT]/ROOT" or "mqtts://…" into host, port, root and tls; false with
// the reason for anything else (no root, a bad port, a root with a wildcard …).
bool parseLinkAddress(const QString& text, LinkSettings& settings, QString& why);

// The settings file of the installation, relative to its root.
QString linkSettingsFileName();
// Reads the settings file through the file service (names of files in it are resolved the
// same way). A missing file gives the defaults. Problems (a bad number, a bad root) are
// added to *problems, one sentence each, and the default stays.
LinkSettings readLinkSettings(QStringList* problems);

// One entry of section [Broker] of the settings file `file` (a full name), trimmed; empty when
// the file or the entry is missing. For entries beyond LinkSettings, like the simulator's login.
QString brokerEntry(const QString& file, const char* key);

// Reads the password from its file: the first line, without its line end. False with the
// reason when the file cannot be read, is not a regular file, or can be read or written by
// anyone but its owner (a password others may read is no password).
bool readPasswordFile(const QString& path, QByteArray& password, QString& why);

// A client name for a panel that has none set, the same at every start: "tessaro-" + host
// name, and with an installation's folder given, "-" + 8 hex digits that stand for it.
QString defaultClientName(const QString& installation = {});

// The TLS files before they are used: false with a sentence naming the file when it is
// missing or unreadable, and for a private key that others may read or write (like the
// password file, such a key is no secret any more).
bool checkKeyFile(const QString& path, QString& why);
bool checkReadableFile(const QString& path, const QString& what, QString& why);

}  // namespace plant_link
