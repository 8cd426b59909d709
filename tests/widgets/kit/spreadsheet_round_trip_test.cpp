// The sample language table saved again by a real spreadsheet (LibreOffice Calc, headless):
// as tab-separated UTF-8 text with and without quoting every text cell, and as UTF-16
// "Unicode text". Every key must read back with the texts of the original in every language.
#include "widgets/kit/language_table.h"
#include "tests/widgets/kit/temp_files.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

const QString kSample = QStringLiteral(TESSARO_SOURCE_DIR "/app/sample/install/Language/Texts.txt");

// Every key of the table (the first cell of each line below the header) with its texts.
QHash<QString, QStringList> textsOf(const QByteArray& table, QStringList* reports) {
    TempFiles files;
    files.write("Language\\Texts.txt", table);
    language::reset();
    language::setMissingTextHook([reports](const QString& m) { *reports << m; });
    QHash<QString, QStringList> out;
    const QStringList languages = language::languages();
    for (const QByteArray& line : table.split('\n')) {
        const QString key = QString::fromUtf8(line.left(line.indexOf('\t'))).trimmed();
        if (key.isEmpty() || key.startsWith(u'#') || key == u"key") continue;
        for (const QString& code : languages) {
            language::setCurrent(code);
            out[key] << language::text(key);
        }
    }
    language::reset();
    return out;
}

// The sample converted by Calc with the given export filter options; empty if it failed.
QByteArray convertedSample(const QString& soffice, const QTemporaryDir& work, const QString& options) {
    const QString outDir = work.filePath(QStringLiteral("out"));
    QFile::remove(outDir + QStringLiteral("/Texts.txt"));
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"),
                         QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,76,1"),
                         QStringLiteral("--convert-to"), QStringLiteral("txt:Text - txt - csv (StarCalc):") + options,
                         QStringLiteral("--outdir"), outDir, kSample});
    if (!calc.waitForFinished(180000)) {
        calc.kill();
        calc.waitForFinished();
        ADD_FAILURE() << "soffice did not finish";
        return {};
    }
    QFile out(outDir + QStringLiteral("/Texts.txt"));
    if (!out.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "soffice wrote nothing: " << calc.readAll().toStdString();
        return {};
    }
    return out.readAll();
}

TEST(SpreadsheetRoundTripTest, TheSampleTableSavedByCalcReadsBackKeyForKey) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "soffice (Debian's libreoffice-calc-nogui) is not installed";
    QFile sample(kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QStringList reports;
    const QHash<QString, QStringList> original = textsOf(sample.readAll(), &reports);
    ASSERT_GE(original.size(), 15);
    ASSERT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();

    QTemporaryDir work;
    // Separator tab (9), text delimiter " (34), character set UTF-8 (76) or UTF-16 (65535),
    // then the seventh token: quote all text cells.
    const struct {
        const char* what;
        const char* options;
    } saves[] = {
        {"tab-separated UTF-8", "9,34,76,1,,0,false"},
        {"tab-separated UTF-8, every text cell quoted", "9,34,76,1,,0,true"},
        {"Unicode text (UTF-16)", "9,34,65535,1,,0,false"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        const QByteArray saved = convertedSample(soffice, work, QString::fromLatin1(save.options));
        ASSERT_FALSE(saved.isEmpty());
        // Keys are read from the text as the table would decode it.
        QStringList savedReports;
        TempFiles files;
        files.write("Language\\Texts.txt", saved);
        language::reset();
        language::setMissingTextHook([&savedReports](const QString& m) { savedReports << m; });
        const QStringList languages = language::languages();
        EXPECT_EQ(languages, QStringList({"de", "en", "ar"}));
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            QStringList texts;
            for (const QString& code : languages) {
                language::setCurrent(code);
                texts << language::text(it.key());
            }
            EXPECT_EQ(texts, it.value()) << it.key().toStdString();
        }
        EXPECT_TRUE(savedReports.isEmpty()) << savedReports.join(u'|').toStdString();
        language::reset();
    }
}

}  // namespace
