#include "outside/host/modal.h"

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

}  // namespace

bool modalBoxOpen() { return depth() > 0; }

void runWhenNoModalBox(const void* key, std::function<void()> callback) {
    if (!modalBoxOpen()) {
        callback();
        return;
    }
    for (auto& d : waiting()) {
        if (d.key == key) return;
    }
    waiting().push_back({key, std::move(callback)});
}

void forgetDeferred(const void* key) {
    auto& list = waiting();
    std::erase_if(list, [key](const Deferred& d) { return d.key == key; });
}

ModalBoxScope::ModalBoxScope() { ++depth(); }

ModalBoxScope::~ModalBoxScope() {
    if (--depth() > 0) return;
    // Run in arrival order; a callback may open a box of its own and queue again.
    while (!waiting().empty() && !modalBoxOpen()) {
        Deferred next = std::move(waiting().front());
        waiting().erase(waiting().begin());
        next.callback();
    }
}
