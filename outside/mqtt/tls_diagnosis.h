#pragma once
// Why a TLS connection to the broker fails, in words that say what to mend. The client
// library reports every TLS failure as "A TLS error occurred."; after such a failure the link
// makes one short handshake of its own with the same files and host name, and names the cause:
// an issuer the CA file does not vouch for, a certificate for another host, an expired one, a
// port that speaks no TLS, a certificate and key that do not go together.
#include "outside/mqtt/link_settings.h"

#include <QString>
#include <atomic>

namespace plant_link {

// The cause, or empty when the handshake of its own succeeds or the broker cannot be reached
// at all (the library's own message says more then). Waits at most timeoutMs, less when
// `stop` becomes true.
QString diagnoseTls(const LinkSettings& settings, int timeoutMs, const std::atomic<bool>& stop);

}  // namespace plant_link
