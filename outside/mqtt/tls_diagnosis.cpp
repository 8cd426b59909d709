/*
 * Runs a single TLS client handshake against the broker and turns the point where it stops into
 * one sentence for the user. Control runs through diagnoseTls: a TCP connection first, then the
 * certificate and key files, then the handshake, and last a reading of the verify result and the
 * OpenSSL error queue. An empty result means there is nothing to add, which covers no TCP
 * connection, a stop and a handshake that succeeds. One deadline and one stop flag are passed down
 * to each wait on the socket.
 */
#include "outside/mqtt/tls_diagnosis.h"
#include "outside/mqtt/openssl_library.h"
#include "values/failure.h"

#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace plant_link {

namespace {

using clock = std::chrono::steady_clock;

// Owns the descriptor, so that each early return of diagnoseTls closes the connection; -1 stands
// for no socket.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Waits for the socket in 50 ms steps until the deadline or a stop; true when it is ready.
bool waitFor(int fd, short events, clock::time_point deadline, const std::atomic<bool>& stop) {
    // The short step is what lets a stop be noticed within about 50 ms, since poll itself does not
    // watch the flag. A signal (EINTR) just starts the next step.
    while (!stop && clock::now() < deadline) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, 50);
        // poll also counts an error or a hang-up as an event, so true means that the next call
        // will not block, not that it will succeed.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

// A TCP connection to the broker without blocking beyond the deadline; false when there is none.
// Every address of the name in turn, as the link itself goes on to the next family
// (address_family.h): "localhost" may resolve to ::1 first while the broker listens on 127.0.0.1.
bool connectTcp(Socket& s, const LinkSettings& settings, clock::time_point deadline, const std::atomic<bool>& stop) {
    addrinfo hints{};
    // The family stays unspecified, so IPv4 and IPv6 addresses both come back.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found) return false;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (const addrinfo* a = found; a && !stop; a = a->ai_next) {
        // The descriptor of the address tried before is closed here; that of the last one stays in
        // `s` and goes with it.
        if (s.fd >= 0) ::close(s.fd);
        s.fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s.fd < 0) continue;
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) == 0) return true;
        // A non-blocking connect normally reports EINPROGRESS, and the socket turns writable once
        // the attempt has ended, well or badly.
        if (errno != EINPROGRESS || !waitFor(s.fd, POLLOUT, deadline, stop)) continue;
        int error = 0;
        socklen_t len = sizeof error;
        // SO_ERROR holds the outcome of the attempt: a refused connection is writable too, but
        // gives ECONNREFUSED here.
        if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) return true;
    }
    return false;
}

QString verifyFailure(const LibSsl& lib, long result, const LinkSettings& settings) {
    const QString ca = settings.caFile.isEmpty() ? QStringLiteral("the system's certificates")
                                                 : QStringLiteral("the CA file '%1'").arg(settings.caFile);
    // A signature failure counts as an unknown issuer because a CA of the same name with another
    // key ends there. Codes without a case of their own get OpenSSL's text.
    switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QStringLiteral("the broker's certificate has an unknown issuer: %1 does not vouch for it").arg(ca);
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("the broker's certificate is not made out for the host name '%1' (host name mismatch)")
            .arg(settings.host);
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("the broker's certificate has expired");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("the broker's certificate is not valid yet (is the panel's clock right?)");
    case X509_V_ERR_CERT_REVOKED:
        return QStringLiteral("the broker's certificate is revoked");
    default:
        return QStringLiteral("the broker's certificate is refused: %1").arg(QString::fromUtf8(lib.X509_verify_cert_error_string(result)));
    }
}

}  // namespace

QString diagnoseTls(const LinkSettings& settings, int timeoutMs, const std::atomic<bool>& stop) {
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    // Declared before ctx and ssl and so destroyed after them: the descriptor outlives the SSL
    // object that uses it. SSL_free leaves a descriptor given by SSL_set_fd open, so it is closed
    // once.
    Socket s;
    if (!connectTcp(s, settings, deadline, stop)) return {};
    // A pointer, because a reference could not be bound inside the try block and still be used
    // after it.
    const LibSsl* loaded = nullptr;
    try {
        loaded = &libSsl();
    } catch (const Failure& f) {
        return f.description();  // no OpenSSL: the package to install is the cause to name
    }
    const LibSsl& lib = *loaded;

    const std::unique_ptr<SSL_CTX, decltype(lib.SSL_CTX_free)> ctx(lib.SSL_CTX_new(lib.TLS_client_method()), lib.SSL_CTX_free);
    if (!ctx) return {};
    const QByteArray ca = QFile::encodeName(settings.caFile), cert = QFile::encodeName(settings.certFile),
                     key = QFile::encodeName(settings.keyFile);
    // Without a CA file the system's directory is named instead; OpenSSL looks up certificates
    // there only when the handshake needs them.
    if (ca.isEmpty() ? lib.SSL_CTX_load_verify_locations(ctx.get(), nullptr, "/etc/ssl/certs") != 1
                     : lib.SSL_CTX_load_verify_locations(ctx.get(), ca.constData(), nullptr) != 1)
        return QStringLiteral("the CA file '%1' holds no certificate that can be read").arg(settings.caFile);
    if (!cert.isEmpty() && lib.SSL_CTX_use_certificate_chain_file(ctx.get(), cert.constData()) != 1)
        return QStringLiteral("the certificate file '%1' holds no certificate that can be read").arg(settings.certFile);
    if (!key.isEmpty()) {
        if (lib.SSL_CTX_use_PrivateKey_file(ctx.get(), key.constData(), SSL_FILETYPE_PEM) != 1)
            return QStringLiteral("the key file '%1' holds no private key that can be read").arg(settings.keyFile);
        // The pair is compared only when both files are set, as the check fails for a context
        // without a certificate.
        if (!cert.isEmpty() && lib.SSL_CTX_check_private_key(ctx.get()) != 1)
            return QStringLiteral("the key file '%1' does not go with the certificate file '%2'").arg(settings.keyFile, settings.certFile);
    }
    // A client does not end the handshake over a bad certificate by default; with SSL_VERIFY_PEER
    // it does, and the reason is kept for SSL_get_verify_result.
    lib.SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    const std::unique_ptr<SSL, decltype(lib.SSL_free)> ssl(lib.SSL_new(ctx.get()), lib.SSL_free);
    if (!ssl) return {};
    lib.SSL_set_fd(ssl.get(), s.fd);
    const QByteArray host = settings.host.toUtf8();
    X509_VERIFY_PARAM* param = lib.SSL_get0_param(ssl.get());
    in6_addr address{};
    // Only whether the text parses matters here; in6_addr is large enough for either family.
    if (::inet_pton(AF_INET, host.constData(), &address) == 1 || ::inet_pton(AF_INET6, host.constData(), &address) == 1) {
        // An address is matched against the certificate's IP entries, and no server name is sent,
        // since that TLS extension takes host names only.
        lib.X509_VERIFY_PARAM_set1_ip_asc(param, host.constData());
    } else {
        // SSL_set_tlsext_host_name, a macro of this call.
        lib.SSL_ctrl(ssl.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(host.constData()));
        // Without this OpenSSL would check the chain alone and accept a certificate made out for
        // another host.
        lib.X509_VERIFY_PARAM_set1_host(param, host.constData(), 0);
    }
    // SSL_get_error looks at the thread's error queue, so an entry left by an earlier call could
    // distort its answer.
    lib.ERR_clear_error();
    for (;;) {
        const int r = lib.SSL_connect(ssl.get());
        if (r == 1) return {};  // it works now: nothing to add to the library's words
        const int e = lib.SSL_get_error(ssl.get(), r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // The handshake may need either direction at any step, so the wait follows what
            // OpenSSL asked for. A false result can come from a stop as well as from the deadline,
            // hence the second look at `stop`.
            if (!waitFor(s.fd, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline, stop))
                return stop ? QString() : QStringLiteral("the broker does not answer the TLS handshake");
            continue;
        }
        break;
    }
    // Asked first because it names the cause most exactly. It is also X509_V_OK when no
    // certificate arrived at all, so the cases below still have to be told apart.
    if (const long v = lib.SSL_get_verify_result(ssl.get()); v != X509_V_OK) return verifyFailure(lib, v, settings);
    // No answer of TLS at all to our greeting: the port speaks something else.
    if (lib.SSL_get_state(ssl.get()) == TLS_ST_CW_CLNT_HELLO)
        return QStringLiteral("port %1 of %2 does not speak TLS (a plain MQTT port? use mqtt:// for it, or the broker's TLS port)")
            .arg(settings.port)
            .arg(settings.host);
    char text[256] = {};
    lib.ERR_error_string_n(lib.ERR_peek_last_error(), text, sizeof text);
    return QStringLiteral("the TLS handshake fails: %1").arg(QString::fromUtf8(text));
}

}  // namespace plant_link
