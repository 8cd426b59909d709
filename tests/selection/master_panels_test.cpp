// Two panels as programs of their own and the maintenance command on one brand master: an
// edit on one panel shows on the other within a second, two conflicting edits leave the first
// and refuse the second with its box, and an import reaches both.
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/selection/selection_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

using namespace selection_test;
using namespace brand_master;

namespace {

// One panel program; its lines are read as they come.
class PanelProcess {
public:
    explicit PanelProcess(const QString& root) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(MASTER_PANEL_CHILD), {root});
    }
    ~PanelProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    // Waits for a line that starts with `prefix` (the lines before it are passed over); the
    // line's rest, or nothing after `ms`.
    std::optional<QString> expect(const QString& prefix, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                lines << line;
                if (line.startsWith(prefix)) return line.mid(prefix.size());
            }
            const qint64 left = ms - t.elapsed();
            if (left <= 0 || !process_.waitForReadyRead(static_cast<int>(left))) {
                while (process_.canReadLine()) {
                    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                    lines << line;
                    if (line.startsWith(prefix)) return line.mid(prefix.size());
                }
                return std::nullopt;
            }
        }
    }
    // The copy as the panel last printed it, waiting up to `ms` for it to become `expected`.
    bool copyBecomes(const QString& expected, int ms) {
        if (lastCopy() == expected) return true;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const auto copy = expect(QStringLiteral("copy: "), static_cast<int>(ms - t.elapsed()));
            if (!copy) return false;
            if (*copy == expected) return true;
        }
        return lastCopy() == expected;
    }
    void command(const QString& text) {
        process_.write((text + QLatin1Char('\n')).toUtf8());
        ASSERT_TRUE(expect(QStringLiteral("done: ") + text)) << lines.join('\n').toStdString();
    }
    QString lastCopy() const {
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (it->startsWith(QLatin1String("copy: "))) return it->mid(6);
        return QStringLiteral("<none>");
    }
    QStringList boxes() const { return lines.filter(QRegularExpression(QStringLiteral("^box: "))); }
    QStringList lines;

private:
    QProcess process_;
};

class MasterPanels : public master_test::MasterFixtureOf<::testing::Test> {
protected:
    void configure(const Installation& install) {
        master_test::configurePanel(install.dir.path(), master_test::server().port(), database);
        install.writeBrands({});
    }
};

TEST_F(MasterPanels, AnEditOnOnePanelShowsOnTheOtherAndAConflictingOneIsRefused) {
    ASSERT_TRUE(writeList(*connect(panel()), QStringLiteral("line1"), 0, master_test::brands(4), QStringLiteral("plant")).stored);
    Installation first, second;
    configure(first);
    configure(second);
    PanelProcess a(first.dir.path()), b(second.dir.path());
    ASSERT_TRUE(a.expect(QStringLiteral("ready")));
    ASSERT_TRUE(b.expect(QStringLiteral("ready")));
    ASSERT_TRUE(a.copyBecomes(QStringLiteral("B1,B2,B3,B4"), 3000)) << a.lines.join('\n').toStdString();
    ASSERT_TRUE(b.copyBecomes(QStringLiteral("B1,B2,B3,B4"), 3000)) << b.lines.join('\n').toStdString();

    // Both open the list for editing; panel A deletes brand 2 and stores first.
    a.command(QStringLiteral("edit"));
    b.command(QStringLiteral("edit"));
    a.command(QStringLiteral("delete 2"));
    a.command(QStringLiteral("ok"));
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(b.copyBecomes(QStringLiteral("B1,B3,B4"), 1000)) << "within a second: " << b.lines.join('\n').toStdString();
    EXPECT_LT(shown.elapsed(), 1000);
    // Panel B's list was read before: its deletion of brand 4 is refused with a box.
    b.command(QStringLiteral("delete 4"));
    b.command(QStringLiteral("ok"));
    ASSERT_TRUE(b.expect(QStringLiteral("box: "), 1000) || !b.boxes().isEmpty());
    EXPECT_TRUE(b.boxes().join('\n').contains(QLatin1String("changed at another panel"))) << b.lines.join('\n').toStdString();
    const MasterList m = fetchList(*connect(panel()), QStringLiteral("line1"));
    EXPECT_EQ(m.version, 2);
    EXPECT_EQ(m.brands.size(), 3u);
    EXPECT_TRUE(a.boxes().isEmpty()) << a.lines.join('\n').toStdString();
    EXPECT_EQ(b.lastCopy(), QStringLiteral("B1,B3,B4"));

    // The maintenance command's import reaches both panels.
    QTemporaryDir top;
    QFile csv(top.filePath(QStringLiteral("brands.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("BrandNameShort,BrandNameLong,CompanyName,BrandCode\r\nX1,Import one,Co,1\r\n");
    csv.close();
    QProcess admin;
    admin.start(QStringLiteral(TESSARO_ADMIN), {QStringLiteral("--root"), first.dir.path(), QStringLiteral("brands"),
                                                QStringLiteral("import"), csv.fileName()});
    ASSERT_TRUE(admin.waitForFinished(30000));
    EXPECT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    EXPECT_TRUE(a.copyBecomes(QStringLiteral("X1"), 2000)) << a.lines.join('\n').toStdString();
    EXPECT_TRUE(b.copyBecomes(QStringLiteral("X1"), 2000)) << b.lines.join('\n').toStdString();
}

}  // namespace
