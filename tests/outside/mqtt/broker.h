#pragma once
// A real mosquitto broker for a test: started on a free loopback port in a folder of its
// own, stopped (killed, as a crash or a power cut would) and started again on the same port.
// The broker comes from the mosquitto package that scripts/setup.sh installs.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace test_broker {

inline QString mosquittoProgram() {
    QString p = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return p;
}

// A port that nothing listens on now (the kernel's choice for a socket bound to port 0). A
// failure throws, so the test fails here with its reason instead of timing out on port 0.
inline int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::system_error(errno, std::generic_category(), "freePort: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int error = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        error = errno;
    else if (a.sin_port == 0)
        error = EADDRNOTAVAIL;
    if (error != 0) {
        ::close(s);
        throw std::system_error(error, std::generic_category(), "freePort: bind to a free loopback port");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

class Broker {
public:
    // extra: more lines for the broker's configuration (password_file, acl_file …), with
    // %DIR% standing for the broker's folder.
    // startNow false: the test writes the files that the configuration names, then start()s.
    explicit Broker(QString extra = {}, bool startNow = true) : extra_(std::move(extra)) {
        dir_.setAutoRemove(true);
        // The broker drops its rights to the user mosquitto when started as root.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        if (startNow) start();
    }
    ~Broker() { stop(); }

    // The broker's port. Asked before the first start(), it is fixed from then on: the test
    // may have written it somewhere, so start() no longer moves to another port when this one
    // was taken in the meantime.
    int port() const {
        if (port_ == 0) port_ = freePort();
        portHandedOut_ = true;
        return port_;
    }
    QString folder() const { return dir_.path(); }
    QString address(const QString& root = QStringLiteral("plant/line1")) const {
        return QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(port()).arg(root);
    }
    bool running() const { return process_.state() == QProcess::Running; }

    // Starts the broker and returns once it listens. A free port can be taken by another
    // test's server between its choice and the broker's bind; a listener found on the port is
    // therefore not taken as the broker's until the broker's log says it runs. A first start
    // whose port was taken moves to another one, unless the port was handed out already.
    void start() {
        const QString program = mosquittoProgram();
        ASSERT_FALSE(program.isEmpty()) << "the mosquitto broker is not installed (scripts/setup.sh installs it)";
        for (int attempt = 0;; ++attempt) {
            if (port_ == 0) port_ = freePort();
            bool taken = false;
            launch(program, taken);
            if (running() || ::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(taken && !portHandedOut_ && attempt < 5)
                << "mosquitto does not start on port " << port_ << ": " << log_().toStdString();
            port_ = 0;
        }
    }
    // Freezes the broker: it takes what is sent and answers nothing (a hung machine).
    void freeze() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }

    // Kills the broker at once: no goodbye to its clients, its retained values gone.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    // One start on port_: true in `taken` when the broker ended because the port was in use.
    void launch(const QString& program, bool& taken) {
        QString config = QStringLiteral("listener %1 127.0.0.1\npersistence false\nset_tcp_nodelay true\nlog_dest file %2/broker.log\n")
                             .arg(port_)
                             .arg(dir_.path());
        if (!extra_.contains(QLatin1String("allow_anonymous"))) config += QStringLiteral("allow_anonymous true\n");
        config += QString(extra_).replace(QLatin1String("%DIR%"), dir_.path());
        QFile f(dir_.filePath(QStringLiteral("mosquitto.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(config.toUtf8());
        f.close();
        QFile log(dir_.filePath(QStringLiteral("broker.log")));
        log.open(QIODevice::Append);
        const qint64 logStart = log.size();  // a restart appends: only what this start wrote counts
        log.close();
        QFile::setPermissions(log.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {QStringLiteral("-c"), f.fileName()});
        ASSERT_TRUE(process_.waitForStarted(5000)) << "mosquitto does not start";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const QString said = log_().mid(static_cast<int>(logStart));
            if (process_.waitForFinished(10)) {
                taken = said.contains(QLatin1String("Address already in use"));
                return;
            }
            if (said.contains(QLatin1String(" running")) && accepts(port_)) return;
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "mosquitto does not listen on port " << port_;
        }
    }

    QString log_() const {
        QFile f(QDir(dir_.path()).filePath(QStringLiteral("broker.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString extra_;
    QTemporaryDir dir_;
    mutable int port_ = 0;
    mutable bool portHandedOut_ = false;
    QProcess process_;
};

}  // namespace test_broker
