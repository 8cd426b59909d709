#pragma once
// A temporary installation whose change log can be made unwritable (a folder where the log's
// file would be) and whose journal of held records can be looked at.
#include "settings/change_log.h"
#include "tests/settings/settings_fixture.h"

#include <QDir>

class ChangeLogFixture : public SettingsFixture {
protected:
    ChangeLogFixture() { QDir(root.path()).mkpath(QStringLiteral("Parameter")); }

    QString logFile() const { return path(QStringLiteral("Parameter/ChangeLog.db")); }
    QString journalFile() const { return logFile() + QStringLiteral(".held"); }

    // SQLite cannot open a folder: every write of the log fails at once. The log itself waits
    // beside it until unblockLog().
    void blockLog() const {
        if (QFileInfo::exists(logFile())) {
            ASSERT_TRUE(QFile::rename(logFile(), logFile() + QStringLiteral(".waiting")));
        }
        ASSERT_TRUE(QDir().mkpath(logFile()));
    }
    void unblockLog() const {
        ASSERT_TRUE(QDir().rmdir(logFile()));
        if (QFileInfo::exists(logFile() + QStringLiteral(".waiting"))) {
            ASSERT_TRUE(QFile::rename(logFile() + QStringLiteral(".waiting"), logFile()));
        }
    }

    static change_log::Record timer(int value) {
        change_log::Record r;
        r.when = QDateTime::fromMSecsSinceEpoch(1798000000000 + value, Qt::UTC);
        r.panel = QStringLiteral("L1");
        r.machine = 2;
        r.level = 4;
        r.what = change_log::what::timer;
        r.value = QStringLiteral("timer");
        r.oldValue = QStringLiteral("30");
        r.newValue = QString::number(value);
        r.sent = true;
        return r;
    }
    std::vector<change_log::Record> logged() const { return change_log::read(logFile(), std::nullopt, {}); }
    QStringList newValues() const {
        QStringList out;
        for (const auto& r : logged()) out << r.newValue;
        return out;
    }
    QStringList reports() const {
        QStringList out;
        for (const auto& r : recorders.log->reports) out << r.description;
        return out;
    }
};
