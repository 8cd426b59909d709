#pragma once
// Where the plant's brand master lives and how a panel logs in to it. The installation keeps
// them in "Parameter\PlantLink.ini", section [BrandMaster] (docs/brand-master.md lists every
// key). Without a Hosts entry no master is configured: the panel's own "Parameter\Brand.mdb"
// is its brand list, exactly as without this section, and no connection is ever tried.
//
// The password never stands in the settings: PasswordFile names a file that only its owner
// may read (the plant link's rule), or, without it, the client library's own password file
// (~/.pgpass, PGPASSFILE) answers. TLS checks the server's certificate and host name
// (SslMode verify-full) unless the plant names a weaker mode.
#include <QString>
#include <QStringList>

namespace brand_master {

struct MasterSettings {
    QStringList hosts;  // "host" or "host:port", in the order tried; empty: no master
    QString database = QStringLiteral("tessaro");
    QString group = QStringLiteral("default");  // the list's group: panels of one group share a list
    QString user;                                // empty: the client library's default
    QString passwordFile;                        // full name; empty: none of ours
    QString sslMode = QStringLiteral("verify-full");
    QString caFile;           // full name of the server's CA certificate (sslrootcert)
    QString panel;            // the panel's name in the master's change log; default: the host name
    int connectTimeoutS = 2;  // per host; a master that does not answer costs at most this

    bool configured() const { return !hosts.isEmpty(); }
};

// The settings file of the installation, relative to its root.
QString masterSettingsFileName();
// Reads section [BrandMaster] through the file service (names of files in it are resolved the
// same way). A missing file or section gives an unconfigured master. Problems (a bad port, a
// bad timeout, an unknown SslMode) are added to *problems, one sentence each, and the
// default stays.
MasterSettings readMasterSettings(QStringList* problems);

}  // namespace brand_master
