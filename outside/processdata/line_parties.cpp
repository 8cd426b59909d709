/*
 * Holds one process-wide shared owner of the line's parties; callers borrow a plain pointer from
 * it.
 */
#include "outside/processdata/line_parties.h"

namespace {

std::shared_ptr<LineParties>& slot() {
    static std::shared_ptr<LineParties> parties;
    return parties;
}

}  // namespace

LineParties* lineParties() { return slot().get(); }

void setLineParties(std::shared_ptr<LineParties> parties) { slot() = std::move(parties); }
