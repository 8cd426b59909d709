#pragma once
// Which address family a connection to a host name should take. The client library connects
// without blocking to the first address that the resolver gives, and does not go on to the next
// when that one refuses: "localhost" on a Debian system resolves to ::1 first, and a broker that
// listens on 127.0.0.1 only is then never reached. For a name with addresses of both families,
// a short probe finds the first address that takes a TCP connection; the link then binds its
// socket to that family's wildcard address, so that the library passes over the other family
// while it still verifies the broker's certificate against the name.
#include <QByteArray>

#include <atomic>

namespace plant_link {

// The bind address for the client library ("0.0.0.0" or "::"), or empty when the first
// address of the name is reachable, the name has addresses of one family only, or none of them
// answers within `budgetMs` (then the library's own choice stands). Ends early when `stopping`.
QByteArray familyBindAddress(const QByteArray& host, int port, int budgetMs, const std::atomic<bool>& stopping);

}  // namespace plant_link
