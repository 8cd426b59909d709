/*
 * Resolves a host name and, when it has both IPv4 and IPv6 addresses, tries TCP connections one
 * after another in resolver order. The first address that answers decides the result: a wildcard
 * bind address if its family differs from the first candidate's, otherwise an empty one. Probe
 * sockets carry no data and are closed again.
 */
#include "outside/mqtt/address_family.h"

#include <chrono>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plant_link {

namespace {

struct Candidate {
    int family;
    std::vector<unsigned char> address;
    socklen_t length;
};

// Whether a TCP connection to the address completes within `ms`.
bool answers(const Candidate& c, int ms, const std::atomic<bool>& stopping) {
    const int s = ::socket(c.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    bool ok = false;
    if (::connect(s, reinterpret_cast<const sockaddr*>(c.address.data()), c.length) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Waiting in slices of 50 ms lets a set `stopping` end the probe early.
        while (!stopping && std::chrono::steady_clock::now() < until) {
            pollfd p{s, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0) {
                // A failed connect also wakes poll, so SO_ERROR decides: 0 means connected.
                int error = 0;
                socklen_t len = sizeof error;
                ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
                break;
            }
        }
    }
    ::close(s);
    return ok;
}

}  // namespace

QByteArray familyBindAddress(const QByteArray& host, int port, int budgetMs, const std::atomic<bool>& stopping) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &list) != 0 || !list) return {};
    std::vector<Candidate> candidates;
    bool mixed = false;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        // The bytes are copied because freeaddrinfo releases the list before the probes run.
        const auto* bytes = reinterpret_cast<const unsigned char*>(a->ai_addr);
        candidates.push_back({a->ai_family, std::vector<unsigned char>(bytes, bytes + a->ai_addrlen), a->ai_addrlen});
        if (candidates.front().family != a->ai_family) mixed = true;
    }
    ::freeaddrinfo(list);
    if (!mixed) return {};
    // Mixed families mean at least two candidates, so the divisor is never zero; 1000 ms over 4
    // gives 250 each, with 50 as the floor.
    const int each = std::max(50, budgetMs / static_cast<int>(candidates.size()));
    for (const Candidate& c : candidates) {
        if (stopping) return {};
        if (!answers(c, each, stopping)) continue;
        if (c.family == candidates.front().family) return {};
        return c.family == AF_INET ? QByteArray("0.0.0.0") : QByteArray("::");
    }
    return {};
}

}  // namespace plant_link
