#pragma once
// The embedded server's data link with a note of every write request made through it, for the
// tests that follow a brand to the machine.
#include "outside/processdata/data_link.h"
#include "values/variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace presets_test {

struct Request {
    QString items;
    Variant values;
    int32_t timeoutMs;
};

struct LinkLog {
    int created = 0;
    std::vector<Request> requests;
};

class NotingLink : public StaticVantic {
public:
    NotingLink(std::unique_ptr<StaticVantic> link, std::shared_ptr<LinkLog> log)
        : link_(std::move(link)), log_(std::move(log)) {}
    void Connect(const QString& items, int32_t mode, int32_t timeoutMs) override { link_->Connect(items, mode, timeoutMs); }
    void Disconnect() override { link_->Disconnect(); }
    void GetData(int32_t index, Variant& data, int32_t a, int32_t b, int32_t c) override {
        link_->GetData(index, data, a, b, c);
    }
    void SendData(const QString& items, Variant& values, int32_t timeoutMs) override {
        log_->requests.push_back({items, values, timeoutMs});
        link_->SendData(items, values, timeoutMs);
    }

private:
    std::unique_ptr<StaticVantic> link_;
    std::shared_ptr<LinkLog> log_;
};

}  // namespace presets_test
