#pragma once
// One PostgreSQL server for the whole test program (starting one costs about a second), a
// fresh database for each test, and logins: the superuser, a panel (role tessaro_panel) and an
// administrator (tessaro_admin), each with its password in an owner-only file.
#include "outside/brandmaster/brand_master.h"
#include "outside/brandmaster/master_schema.h"
#include "tests/outside/brandmaster/pg_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace master_test {

inline test_pg::Server& server() {
    static test_pg::Server s;
    return s;
}

// A password file as the panel wants it: readable by its owner only.
inline void writeSecret(const QString& path, const QByteArray& password) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(password);
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// An installation folder configured for the test server's database as the panel login
// line_panel: "Parameter\master.password" and section [BrandMaster] of "Parameter\PlantLink.ini".
inline void configurePanel(const QString& root, int port, const QString& database, const QString& panelName = {}) {
    QDir(root).mkpath(QStringLiteral("Parameter"));
    writeSecret(root + QStringLiteral("/Parameter/master.password"), "panel-secret");
    QFile ini(root + QStringLiteral("/Parameter/PlantLink.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[BrandMaster]\r\nHosts=127.0.0.1:%1\r\nDatabase=%2\r\nGroup=line1\r\nUser=line_panel\r\n"
                             "PasswordFile=Parameter\\master.password\r\nSslMode=disable\r\n")
                  .arg(port)
                  .arg(database)
                  .toUtf8());
    if (!panelName.isEmpty()) ini.write(QStringLiteral("Panel=%1\r\n").arg(panelName).toUtf8());
}

// A record of the plant's log with the fields that tests look at.
inline brand_master::MasterLogRecord logRecord(const QString& panel, const QString& logId, qint64 number, const QString& at,
                                               const QString& what, const QString& newValue = {}) {
    brand_master::MasterLogRecord r;
    r.panel = panel;
    r.logId = logId;
    r.number = number;
    r.at = at;
    r.what = what;
    r.newValue = newValue;
    return r;
}

// One number per database of the program, whatever fixture makes it.
inline int nextDatabaseNumber() {
    static int serial = 0;
    return ++serial;
}

// Base: the test's own fixture (a control on an installation, say).
template <typename Base = ::testing::Test>
class MasterFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (!server().ready()) GTEST_FAIL() << "PostgreSQL does not start: " << server().why().toStdString();
        database = QStringLiteral("master_%1_%2").arg(::getpid()).arg(nextDatabaseNumber());
        auto super = connect(superuser());
        super->exec("SELECT 1");
        super->execScript(QStringLiteral("CREATE DATABASE %1").arg(database).toUtf8().constData());
        // Roles are the cluster's: made once, their passwords set again for each test.
        super->execScript("DO $$ BEGIN "
                          "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'line_panel') THEN "
                          "CREATE ROLE line_panel LOGIN PASSWORD 'panel-secret'; END IF; "
                          "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'line_admin') THEN "
                          "CREATE ROLE line_admin LOGIN PASSWORD 'admin-secret'; END IF; END $$;");
        auto owner = connect(superuser(database));
        brand_master::initSchema(*owner);
        owner->execScript("GRANT tessaro_panel TO line_panel; GRANT tessaro_admin TO line_admin;");
    }

    brand_master::MasterSettings login(const char* user, const char* password, const QString& db) {
        brand_master::MasterSettings s;
        s.hosts = QStringList{QStringLiteral("127.0.0.1:%1").arg(server().port())};
        s.database = db.isEmpty() ? QStringLiteral("postgres") : db;
        s.user = QString::fromLatin1(user);
        s.passwordFile = secret(QString::fromLatin1(user), password);
        s.sslMode = QStringLiteral("disable");
        s.panel = QStringLiteral("panel-1");
        return s;
    }
    brand_master::MasterSettings superuser(const QString& db = {}) { return login("tessaro_test", test_pg::kSuperPassword, db); }
    brand_master::MasterSettings panel() { return login("line_panel", "panel-secret", database); }
    brand_master::MasterSettings admin() { return login("line_admin", "admin-secret", database); }

    static std::unique_ptr<brand_master::PgConnection> connect(const brand_master::MasterSettings& s) {
        return brand_master::connectMaster(s);
    }

    QString secret(const QString& name, const char* password) {
        const QString path = files.filePath(name + QStringLiteral(".password"));
        writeSecret(path, password);
        return path;
    }

    QString database;
    QTemporaryDir files;
};
using MasterFixture = MasterFixtureOf<>;

inline std::vector<brand_master::MasterBrand> brands(int count, int first = 1) {
    std::vector<brand_master::MasterBrand> list;
    for (int n = first; n < first + count; ++n) {
        const QString s = QString::number(n);
        list.push_back({QStringLiteral("B") + s, QStringLiteral("Long ") + s, QStringLiteral("Company ") + s,
                        QStringLiteral("C") + s});
    }
    return list;
}

}  // namespace master_test
