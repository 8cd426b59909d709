/*
 * Builds a fresh folder for each test and starts the real executable on it, so a test judges exit
 * code, both output streams and the files left behind. The constructor fills the folder, a test
 * may add files with write, run starts the program and waits for its end, and read fetches a file
 * afterwards.
 */
#pragma once
// tessaro-admin run as a program on a temporary installation folder: "root" with an INI file
// and a definitions database, and a file outside it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

struct Outcome {
    int code;
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as it came
};

class Admin : public ::testing::Test {
protected:
    Admin() {
        QDir(top.path()).mkpath("root/Parameter");
        QDir(top.path()).mkpath("root/Tessaro");
        write("root/Parameter/Program.ini", "; panel settings\r\n[Project]\r\nManualDowntimeTimer=30\r\nEmpty=\r\n");
        write("outside.ini", "[Project]\r\nSecret=1\r\n");
        SQLite::Database db(file("root/Tessaro/Tessaro.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        QFile schema(QStringLiteral(TESSARO_SOURCE_DIR "/settings/preset_defs_schema.sql"));
        EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
        db.exec(schema.readAll().toStdString());
        // Rowids follow the insertion order, 1 to 4, and the tests expect them: machine type 0 has
        // rows 1, 3 and 4, type 1 has row 2.
        db.exec("INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass) VALUES"
                " (0, 'wechsel', 0, 0, 0, 0, 0, 3), (1, 'timer', 0, 0, 600, 30, 240, 3),"
                " (0, 'timer', 0, 0, 300, 10.5, 120, 2), (0, 'Timer', 1, -1, 1, 0, 1, 1)");
    }

    QString file(const QString& relative) const { return top.filePath(relative); }
    void write(const QString& relative, const QByteArray& bytes) const {
        QFile f(file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& relative) const {
        QFile f(file(relative));
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Runs the program; `input` goes to its standard input.
    Outcome run(QStringList arguments, bool withRoot = true, const QByteArray& input = {}) const {
        // Goes in front so that it is still read as an option when the arguments hold a "--".
        if (withRoot) arguments.prepend("--root=" + file("root"));
        QProcess p;
        p.start(QStringLiteral(TESSARO_ADMIN), arguments);
        if (!input.isEmpty()) p.write(input);
        // Ends standard input, so a program that reads to its end does not wait until the time
        // limit.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        const QByteArray out = p.readAllStandardOutput();
        return {p.exitCode(), QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError()), out};
    }

    QTemporaryDir top;
};
