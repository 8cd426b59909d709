// tessaro-panel on Qt's vnc platform, as a service engineer reaches a panel PC without X: a VNC
// client (vncsnapshot) connects over the loopback and its frame shows the presets page, the
// same picture that the panel's own --screenshot writes.
//
// The panel and the client run in a network namespace of their own where the system allows
// one (root, or unprivileged user namespaces), so that the panel's VNC server, which listens
// on every address of its namespace, is reachable only over that namespace's loopback.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// The mean difference of two pictures of one size per colour channel (0 to 255).
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

bool works(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// How to run the script: inside "unshare -n" (root) or "unshare -rn", else as it is on a free
// port of this machine's loopback.
QStringList namespacePrefix() {
    const QStringList probe = {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                               QStringLiteral("lo"), QStringLiteral("up")};
    if (geteuid() == 0 && works(QStringLiteral("unshare"), QStringList{QStringLiteral("-n")} + probe)) {
        return {QStringLiteral("unshare"), QStringLiteral("-n")};
    }
    if (works(QStringLiteral("unshare"), QStringList{QStringLiteral("-rn")} + probe)) {
        return {QStringLiteral("unshare"), QStringLiteral("-rn")};
    }
    return {};
}

int freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 5900;
    return server.serverPort();
}

TEST(VncPlatform, AClientsFrameShowsThePresetsPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString reference = dir.filePath(QStringLiteral("reference.png"));
    {
        QProcess shot;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        shot.setProcessEnvironment(env);
        shot.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                   {QStringLiteral("--root"), QStringLiteral(TESSARO_SAMPLE_DIR), QStringLiteral("--width"),
                    QStringLiteral("1024"), QStringLiteral("--screenshot"), reference});
        ASSERT_TRUE(shot.waitForFinished(60000));
        ASSERT_EQ(shot.exitCode(), 0) << shot.readAllStandardError().toStdString();
    }
    const QImage page(reference, "PNG");
    ASSERT_EQ(page.size(), QSize(1024, 768));

    const QStringList prefix = namespacePrefix();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!prefix.isEmpty()) env.insert(QStringLiteral("TESSARO_PRIVATE_NET"), QStringLiteral("1"));
    const int port = prefix.isEmpty() ? freeLoopbackPort() : 5900;
    const QString frames = dir.filePath(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(frames));
    QProcess run;
    run.setProcessEnvironment(env);
    const QStringList script = {QStringLiteral("sh"), QStringLiteral(VNC_FRAME_SCRIPT),
                                QStringLiteral(TESSARO_PANEL_PROGRAM), QStringLiteral(TESSARO_SAMPLE_DIR),
                                QString::number(port), frames};
    const QStringList command = prefix + script;
    run.start(command.first(), command.mid(1));
    ASSERT_TRUE(run.waitForStarted());

    // Frames come in while the panel starts; the page is there when one matches the
    // reference: 16-bit colour and JPEG leave well under 1 per channel; a blank frame, or one
    // with red and blue swapped, is several times that off.
    double best = 255;
    int seen = 0;
    QSet<QString> examined;
    for (int round = 0; round < 120 && best > 2 && run.state() != QProcess::NotRunning; ++round) {
        run.waitForFinished(250);
        const QStringList found = QDir(frames).entryList({QStringLiteral("frame-*.jpg")}, QDir::Files);
        for (const QString& name : found) {
            if (examined.contains(name)) continue;
            examined.insert(name);
            const QImage image(QDir(frames).filePath(name), "JPEG");
            if (image.isNull()) continue;
            ++seen;
            ASSERT_EQ(image.size(), page.size());
            best = std::min(best, meanDifference(image, page));
        }
    }
    QFile stop(QDir(frames).filePath(QStringLiteral("stop")));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(run.waitForFinished(30000));
    auto log = [&](const char* name) {
        QFile f(QDir(frames).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    std::printf("%d frames, the closest %.2f off the page per channel (%s)\n", seen, best,
                prefix.isEmpty() ? "this machine's loopback" : "a network namespace of its own");
    EXPECT_GT(seen, 0) << "no frame grabbed\n" << log("vncsnapshot.log") << log("panel.log");
    EXPECT_LE(best, 2.0) << "the client's frame does not show the page; panel:\n" << log("panel.log");
}

}  // namespace
