#pragma once
// The failures that every process-data adapter raises (the embedded server and the plant
// link alike): a number of ServerError, a description, and the server as their source; and
// the link status values of OnNewLinkStatus.
#include "values/failure.h"

#include <cstdint>

namespace tessaro {

// The server's error numbers: the automation convention for errors of an object's own
// (vbObjectError + 512 + n, i.e. -2147220992 + n).
namespace ServerError {
constexpr int32_t base = -2147221504 + 512;
constexpr int32_t unavailable = base + 1;       // the whole server is not running
constexpr int32_t unknownVariable = base + 2;   // read of a variable that is not defined
constexpr int32_t readFailed = base + 3;        // a variable refuses to be read
constexpr int32_t writeFailed = base + 4;       // a variable refuses to be written
constexpr int32_t connectFailed = base + 5;     // the server refuses the link
constexpr int32_t badItems = base + 6;          // an item text the server cannot read
constexpr int32_t notConnected = base + 7;      // GetData on a link without items
constexpr int32_t noSuchGroup = base + 8;       // GetData index outside the item list
constexpr int32_t badValues = base + 9;         // SendData values that do not fit the cells
constexpr int32_t sendFailed = base + 10;       // the server refuses a write request
constexpr int32_t badSeed = base + 11;          // a seed file that cannot be read
constexpr int32_t machineOffline = base + 12;   // a write to a machine whose side is not online
}  // namespace ServerError

// Link status values announced through OnNewLinkStatus.
namespace LinkStatus {
constexpr int32_t serverDown = 0;
constexpr int32_t connected = 1;
}  // namespace LinkStatus

inline QString serverSource() { return QStringLiteral("ProcessDataServer"); }

inline Failure serverFailure(int32_t number, const QString& description) {
    return Failure(number, description, serverSource());
}

}  // namespace tessaro
