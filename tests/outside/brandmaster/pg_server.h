#pragma once
// A real PostgreSQL 15 server for a test: initdb and pg_ctl in a temporary folder, on a free
// loopback port, run as an unprivileged user (postgres, else nobody) when the test runs as root,
// as the server refuses to run as root. The server comes from the package that scripts/setup.sh
// installs. Logins: the superuser "tessaro_test" with a password, over TCP only.
#include "tests/outside/mqtt/broker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace test_pg {

inline QString binDir() {
    for (const char* v : {"15", "16", "17", "14", "13"}) {
        const QString d = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(QLatin1String(v));
        if (QFile::exists(d + QStringLiteral("/pg_ctl"))) return d;
    }
    return {};
}

inline const char* kSuperPassword = "test-only-secret";

class Server {
public:
    // extraConfig: lines appended to postgresql.conf (ssl = on …), %DIR% standing for the
    // server's folder; prepare runs before the start (certificates into the folder).
    explicit Server(QString extraConfig = {}, const std::function<void(const QString& dir)>& prepare = {})
        : port_(test_broker::freePort()) {
        dir_.setAutoRemove(true);
        data_ = dir_.path() + QStringLiteral("/data");
        bin_ = binDir();
        if (bin_.isEmpty()) return;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) pw = ::getpwnam("nobody");
            if (pw) {
                user_ = QString::fromLocal8Bit(pw->pw_name);
                uid_ = pw->pw_uid;
                gid_ = pw->pw_gid;
            }
        }
        QFile pw(dir_.path() + QStringLiteral("/pwfile"));
        pw.open(QIODevice::WriteOnly);
        pw.write(kSuperPassword);
        pw.close();
        own(dir_.path());
        own(pw.fileName());
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data_, QStringLiteral("-U"), QStringLiteral("tessaro_test"),
                                            QStringLiteral("--pwfile"), pw.fileName(), QStringLiteral("-A"),
                                            QStringLiteral("scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                            QStringLiteral("--no-sync")}))
            return;
        QFile conf(data_ + QStringLiteral("/postgresql.conf"));
        conf.open(QIODevice::Append);
        conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                                  "fsync = off\nmax_connections = 300\nwal_level = replica\nmax_wal_senders = 4\n")
                       .arg(port_)
                       .arg(dir_.path())
                       .toUtf8());
        conf.write(QString(extraConfig).replace(QLatin1String("%DIR%"), dir_.path()).toUtf8());
        conf.close();
        QFile hba(data_ + QStringLiteral("/pg_hba.conf"));
        hba.open(QIODevice::WriteOnly | QIODevice::Truncate);
        hba.write("host all all 127.0.0.1/32 scram-sha-256\nhost replication all 127.0.0.1/32 scram-sha-256\n"
                  "hostssl all all 127.0.0.1/32 scram-sha-256\n");
        hba.close();
        if (prepare) prepare(dir_.path());
        ownTree(dir_.path());
        // The port chosen above may have been taken by another test's server during initdb:
        // then the server is started again on another one (a later "port" line wins).
        for (int attempt = 0; !(ready_ = start()) && attempt < 5 && log().contains(QLatin1String("Address already in use"));
             ++attempt) {
            port_ = test_broker::freePort();
            QFile again(data_ + QStringLiteral("/postgresql.conf"));
            again.open(QIODevice::Append);
            again.write(QStringLiteral("port = %1\n").arg(port_).toUtf8());
            again.close();
        }
    }
    ~Server() {
        if (!standby_.isEmpty())
            run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), standby_, QStringLiteral("-m"), QStringLiteral("immediate"),
                                           QStringLiteral("-w"), QStringLiteral("stop")});
        stop();
    }

    bool ready() const { return ready_; }
    int port() const { return port_; }
    QString folder() const { return dir_.path(); }
    QString why() const { return why_; }

    bool start() {
        return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-l"),
                                              dir_.path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                                              QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("start")});
    }
    // Stops at once, as a crash would (no checkpoint; the next start recovers).
    void stop() {
        if (!ready_) return;
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("immediate"),
                                       QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // A streaming standby of this server on `port`, in a folder of its own beside the data,
    // started. Its folder for promote() and stopStandby().
    QString startStandby(int port) {
        const QString dir = dir_.path() + QStringLiteral("/standby");
        const QString conninfo = QStringLiteral("host=127.0.0.1 port=%1 user=tessaro_test password=%2")
                                     .arg(port_)
                                     .arg(QLatin1String(kSuperPassword));
        if (!run(QStringLiteral("pg_basebackup"), {QStringLiteral("-d"), conninfo, QStringLiteral("-D"), dir,
                                                   QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream")}))
            return {};
        QFile conf(dir + QStringLiteral("/postgresql.conf"));
        conf.open(QIODevice::Append);
        conf.write(QStringLiteral("port = %1\n").arg(port).toUtf8());
        conf.close();
        ownTree(dir);
        if (!run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dir, QStringLiteral("-l"), dir + QStringLiteral("/server.log"),
                                            QStringLiteral("-w"), QStringLiteral("start")}))
            return {};
        standby_ = dir;
        return dir;
    }
    bool promote() {
        return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), standby_, QStringLiteral("-w"), QStringLiteral("promote")});
    }

    QString log() const {
        QFile f(dir_.path() + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs one of the server's programs as the server's user.
    bool run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = bin_ + QLatin1Char('/') + program;
        if (user_.isEmpty())
            p.start(path, args);
        else
            p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + QString::number(uid_),
                                                           QStringLiteral("--regid=") + QString::number(gid_),
                                                           QStringLiteral("--clear-groups"), path} +
                                                   args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            why_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()) + log();
            return false;
        }
        return true;
    }

    void own(const QString& path) const {
        if (!user_.isEmpty() && ::chown(path.toLocal8Bit().constData(), uid_, gid_) != 0) ADD_FAILURE() << "chown " << path.toStdString();
    }
    void ownTree(const QString& path) const {
        own(path);
        QDir d(path);
        for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (fi.isDir() && !fi.isSymLink())
                ownTree(fi.filePath());
            else
                own(fi.filePath());
        }
    }

private:
    QTemporaryDir dir_;
    QString data_, bin_, user_, why_, standby_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_;
    bool ready_ = false;
};

}  // namespace test_pg
