// The brand master over TLS, with certificates that the test makes: the server's certificate
// and host name are checked (verify-full, the default), a wrong host name and an unknown CA are
// refused, and a panel without the CA cannot be talked into a plain connection.
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/support/openssl.h"

#include <QDir>
#include <QProcess>

using namespace brand_master;

namespace {

// A CA and a server certificate for the name "localhost" (no address in it).
void makeCertificates(const QString& folder, const QString& prefix) {
    const auto f = [&](const char* n) { return prefix + QLatin1String(n); };
    openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f("ca.key"), "-out", f("ca.crt"), "-days",
                     "2", "-subj", "/CN=" + prefix + "master test CA"});
    openssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", f("server.key"), "-out", f("server.csr"), "-subj",
                     "/CN=localhost"});
    QFile ext(QDir(folder).filePath(f("ext")));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=DNS:localhost\n");
    ext.close();
    openssl(folder, {"x509", "-req", "-in", f("server.csr"), "-CA", f("ca.crt"), "-CAkey", f("ca.key"), "-CAcreateserial",
                     "-out", f("server.crt"), "-days", "2", "-extfile", f("ext")});
    QFile::setPermissions(QDir(folder).filePath(f("server.key")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

class MasterTls : public ::testing::Test {
protected:
    static test_pg::Server& tlsServer() {
        static test_pg::Server s(QStringLiteral("ssl = on\nssl_cert_file = '%DIR%/server.crt'\nssl_key_file = '%DIR%/server.key'\n"),
                                 [](const QString& dir) {
                                     makeCertificates(dir, QString());
                                     makeCertificates(dir, QStringLiteral("other-"));
                                 });
        return s;
    }
    void SetUp() override { ASSERT_TRUE(tlsServer().ready()) << tlsServer().why().toStdString(); }

    MasterSettings settings(const QString& host, const QString& ca) {
        MasterSettings s;
        s.hosts = {QStringLiteral("%1:%2").arg(host).arg(tlsServer().port())};
        s.database = QStringLiteral("postgres");
        s.user = QStringLiteral("tessaro_test");
        s.passwordFile = files.filePath(QStringLiteral("pw"));
        master_test::writeSecret(s.passwordFile, test_pg::kSuperPassword);
        s.caFile = ca.isEmpty() ? QString() : tlsServer().folder() + QLatin1Char('/') + ca;
        return s;  // SslMode verify-full: the default
    }
    static QString refusal(const MasterSettings& s) {
        try {
            connectMaster(s);
        } catch (const Failure& f) {
            return f.description();
        }
        return {};
    }
    QTemporaryDir files;
};

TEST_F(MasterTls, TheServersCertificateAndHostNameAreChecked) {
    auto db = connectMaster(settings(QStringLiteral("localhost"), QStringLiteral("ca.crt")));
    EXPECT_TRUE(db->tls());
    EXPECT_EQ(db->exec("SELECT 1").size(), 1u);

    const QString wrongName = refusal(settings(QStringLiteral("127.0.0.1"), QStringLiteral("ca.crt")));
    EXPECT_TRUE(wrongName.contains(QLatin1String("does not match host name"))) << wrongName.toStdString();
    const QString unknownCa = refusal(settings(QStringLiteral("localhost"), QStringLiteral("other-ca.crt")));
    EXPECT_TRUE(unknownCa.contains(QLatin1String("certificate verify failed"))) << unknownCa.toStdString();
}

TEST_F(MasterTls, WithoutACaFileNoConnectionIsMade) {
    // verify-full without a root certificate: libpq refuses rather than trusting the server.
    const QString why = refusal(settings(QStringLiteral("localhost"), QString()));
    EXPECT_FALSE(why.isEmpty());
}

}  // namespace
