#include "outside/host/modal.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

struct Deferred {
    const void* key;
    std::function<void()> callback;
};

int& depth() {
    static int value = 0;
    return value;
}

std::vector<Deferred>& waiting() {
    static std::vector<Deferred> list;
    return list;
}

bool& drainPosted() {
    static bool value = false;
    return value;
}

// Runs what waited, in arrival order, unless a box is open again; a callback may open a box
// of its own and queue again, and the box that it closes posts the next drain.
void drain() {
    drainPosted() = false;
    while (!waiting().empty() && !modalBoxOpen()) {
        Deferred next = std::move(waiting().front());
        waiting().erase(waiting().begin());
        next.callback();
    }
}

// The drain runs from the event loop, after the procedure that opened the box has returned:
// not inside it, where it still holds shared state (the INI line image, a half-written page).
void postDrain() {
    if (drainPosted() || waiting().empty()) return;
    if (!QCoreApplication::instance()) return drain();  // no event loop at all: nothing to return to
    drainPosted() = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { drain(); });
}

}  // namespace

bool modalBoxOpen() { return depth() > 0; }

void runWhenNoModalBox(const void* key, std::function<void()> callback) {
    // Behind a box, and also behind what still waits for its turn after a box, so that a
    // newer event never overtakes an older one.
    if (!modalBoxOpen() && waiting().empty()) {
        callback();
        return;
    }
    for (auto& d : waiting()) {
        if (d.key == key) return;
    }
    waiting().push_back({key, std::move(callback)});
    if (!modalBoxOpen()) postDrain();
}

void forgetDeferred(const void* key) {
    auto& list = waiting();
    std::erase_if(list, [key](const Deferred& d) { return d.key == key; });
}

ModalBoxScope::ModalBoxScope() { ++depth(); }

ModalBoxScope::~ModalBoxScope() {
    if (--depth() > 0) return;
    postDrain();
}
