/*
 * Swaps the two component factories for ones that wrap whatever the previous factory makes. Reads,
 * connects and events pass between caller and owned inner component, while writes end in the
 * wrapper and raise one shared counter. Wrappers that a caller already holds are unaffected by a
 * later call.
 */
#include "outside/processdata/watch_only.h"

#include "outside/components.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"

#include <atomic>

namespace {

std::atomic<int> dropped{0};
std::atomic<bool> watching{false};

class WatchingAccess final : public VariableAccess {
public:
    explicit WatchingAccess(std::unique_ptr<VariableAccess> inner) : inner_(std::move(inner)) {}
    // The value never reaches inner_, so a later ReadVariable still returns what inner_ reports,
    // not the value just written.
    void WriteVariable(const QString&, Variant&) override { ++dropped; }
    Variant ReadVariable(const QString& name) override { return inner_->ReadVariable(name); }

private:
    std::unique_ptr<VariableAccess> inner_;
};

class WatchingLink final : public StaticVantic {
public:
    explicit WatchingLink(std::unique_ptr<StaticVantic> inner) : inner_(std::move(inner)) {
        // Callers subscribe to the wrapper's own events, so those of the inner link are raised
        // again here.
        inner_->OnNewData.connect([this] { OnNewData(); });
        inner_->OnNewLinkStatus.connect([this](int32_t status) { OnNewLinkStatus(status); });
    }
    void Connect(const QString& items, int32_t mode, int32_t timeoutMs) override { inner_->Connect(items, mode, timeoutMs); }
    void Disconnect() override { inner_->Disconnect(); }
    void GetData(int32_t index, Variant& data, int32_t a, int32_t b, int32_t c) override {
        inner_->GetData(index, data, a, b, c);
    }
    void SendData(const QString&, Variant&, int32_t) override { ++dropped; }

private:
    std::unique_ptr<StaticVantic> inner_;
};

}  // namespace

void watchOnly() {
    watching = true;
    ComponentFactories& f = componentFactories();
    // Copied before the reassignment: a lambda that looked up f.variableAccess when called would
    // call itself without end.
    auto access = f.variableAccess;
    auto link = f.dataLink;
    if (access) {
        f.variableAccess = [access]() -> std::unique_ptr<VariableAccess> {
            auto inner = access();
            if (!inner) return nullptr;
            return std::make_unique<WatchingAccess>(std::move(inner));
        };
    }
    if (link) {
        f.dataLink = [link]() -> std::unique_ptr<StaticVantic> {
            auto inner = link();
            if (!inner) return nullptr;
            return std::make_unique<WatchingLink>(std::move(inner));
        };
    }
    // Must follow the assignments, or an instance recreated in between would come from the
    // unwrapped factory.
    releaseSharedComponents();
}

int writesDropped() { return dropped; }

bool watchingOnly() { return watching; }
