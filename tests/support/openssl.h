#pragma once
// The openssl program for a test's certificates (a CA, a server's certificate it signs), run in
// a folder of the test's; a failure is the test's, with what the program said.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline bool openssl(const QString& folder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) ADD_FAILURE() << "openssl " << args.join(u' ').toStdString() << ": " << p.readAll().toStdString();
    return ok;
}
