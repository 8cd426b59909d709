#pragma once
// Tests on the process's embedded server: each starts from a fresh server and an empty event
// queue, and counts the events of the links it listens to.
#include "values/failure.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "tests/support/failure_of.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.reset();
        QCoreApplication::processEvents();
    }
    void TearDown() override { server.reset(); }

    EmbeddedServer& server = embeddedServer();
};

struct LinkEvents {
    int data = 0;
    std::vector<int32_t> status;
};

// A connected link whose events are counted; the first data after Connect already drained.
struct ListenedLink {
    std::unique_ptr<StaticVantic> link = makeEmbeddedDataLink();
    LinkEvents events;

    explicit ListenedLink(const QString& items = {}) {
        link->OnNewData.connect([this] { ++events.data; });
        link->OnNewLinkStatus.connect([this](int32_t s) { events.status.push_back(s); });
        if (!items.isEmpty()) {
            link->Connect(items, 0, 5000);
            QCoreApplication::processEvents();
            events = {};
        }
    }
};

inline void runEventLoop() { QCoreApplication::processEvents(); }
