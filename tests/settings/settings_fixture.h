#pragma once
// A temporary installation folder with the recorders in place and the module-wide state of
// the settings layer as a freshly loaded library has it.
#include "widgets/common/module_state.h"
#include "outside/files/installed_file_service.h"
#include "settings/settings_state.h"
#include "tests/support/recorders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() {
        resetCommonState();
        resetSettingsState();
        setInstallationRoot(root.path());
    }
    ~SettingsFixture() override {
        resetSettingsState();
        resetCommonState();
        resetInstalledFileServiceSettings();
    }

    // Full name of a file below the installation folder ("Tessaro/Tessaro.ini").
    QString path(const QString& relative) const { return root.filePath(relative); }

    void writeFile(const QString& relative, const QByteArray& bytes) const {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString& relative) const {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir root;
    Recorders recorders;
};
