// The data link StaticVantic on the embedded server. News for a link's cells is announced
// through the Qt event loop, never inside the call that changed them (link_events.h).
#include "outside/processdata/data_link.h"
#include "outside/processdata/link_events.h"
#include "outside/processdata/send_values.h"
#include "outside/processdata/server_state.h"

#include <algorithm>

namespace {

// Holds the parsed items and the link's event state, but no cell values: GetData reads the cells
// from the server's state at the moment of the call. Through LinkObserver the server's state can
// ask which cells the link watches and pass on changes.
class EmbeddedDataLink final : public StaticVantic, public LinkObserver {
public:
    explicit EmbeddedDataLink(EmbeddedServer& server) : server_(server), state_(server.state()), events_(*this) {
        // The list holds a plain pointer and does not own the link, so the destructor has to take
        // it out again.
        state_.links.push_back(this);
    }

    // The list stores the LinkObserver part of the object, whose address can differ from that of
    // the object itself, hence the cast. The entry goes before the members are destroyed, so the
    // list never leads to a half-destroyed link.
    ~EmbeddedDataLink() override { std::erase(state_.links, static_cast<LinkObserver*>(this)); }

    void Connect(const QString& items, int32_t mode, int32_t timeoutMs) override {
        state_.requireAvailable();
        if (state_.failConnect)
            throw serverFailure(ServerError::connectFailed,
                                QStringLiteral("The server refuses the link to '%1'").arg(items));
        // A refused item text leaves the link as it was.
        ItemList parsed = parseItems(items);
        items_ = std::move(parsed);
        // Opened last, so that the new items are already in place when the link counts as
        // connected.
        events_.open(LinkStatus::connected);
    }

    void Disconnect() override {
        // Never fails: Terminate must be able to let go of the link at any time.
        events_.close();
        items_ = {};
    }

    // The checks run from the server to the link to the index, and the first that fails decides
    // the error. `data` is assigned only when the reply is complete, so a failure leaves the
    // caller's value as it was.
    void GetData(int32_t index, Variant& data, int32_t, int32_t, int32_t) override {
        state_.requireAvailable();
        if (!events_.connected())
            throw serverFailure(ServerError::notConnected, QStringLiteral("The data link is not connected"));
        // Groups count from 0. The sign is tested before the cast, which would turn -1 into a huge
        // index.
        if (index < 0 || static_cast<std::size_t>(index) >= items_.groups.size())
            throw serverFailure(ServerError::noSuchGroup,
                                QStringLiteral("The data link has no group %1; its items have %2")
                                    .arg(index)
                                    .arg(items_.groups.size()));
        data = reply(items_.groups[static_cast<std::size_t>(index)], state_.shapeFor(index));
    }

    // Works from its own item text and does not ask whether the link is connected; the connected
    // items stay untouched.
    void SendData(const QString& items, Variant& values, int32_t timeoutMs) override {
        state_.requireAvailable();
        if (state_.failSend)
            throw serverFailure(ServerError::sendFailed,
                                QStringLiteral("The server refuses the data for '%1'").arg(items));
        const ItemList list = parseItems(items);
        const std::vector<CellRef> cells = list.cells();
        // The values are checked against the number of cells before the first write, so a refused
        // array changes nothing. After that cells are written one at a time, and a failure midway
        // leaves the earlier ones written.
        const std::vector<Variant>& given = checkedSendValues(items, values, cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) state_.sendCell(server_, list.sheetKey, cells[i], given[i]);
    }

    // --- LinkObserver --------------------------------------------------------------------------
    bool watches(const QString& sheetKey, uint32_t cellKey) const override {
        return items_.contains(sheetKey, cellKey);
    }
    bool connected() const override { return events_.connected(); }
    void dataChanged() override { events_.dataChanged(); }
    void statusChanged(int32_t status) override { events_.statusChanged(status); }

private:
    // Builds the answer in the shape that the server's state asks for. With four cells Normal has
    // bounds (0..3, 0..0), OneBased (1..4, 1..1) and WideBounds (0..3, 0..1). NotArray and OneRow
    // read the first cell, so the group must not be empty.
    Variant reply(const std::vector<CellRef>& group, ReplyShape shape) const {
        const int rows = static_cast<int>(group.size());
        auto value = [&](int i) { return state_.cellValue(items_.sheetKey, group[static_cast<std::size_t>(i)]); };
        switch (shape) {
        case ReplyShape::Empty:
            return {};
        case ReplyShape::NotArray:
            return value(0);
        case ReplyShape::OneDimension: {
            std::vector<Variant> all;
            for (int i = 0; i < rows; ++i) all.push_back(value(i));
            return VariantArray::ofValues(std::move(all));
        }
        case ReplyShape::WideBounds: {
            // Only column 0 is filled; column 1 keeps the elements that the array was created
            // with.
            VariantArray a({{0, rows - 1}, {0, 1}});
            for (int i = 0; i < rows; ++i) a.at({i, 0}) = value(i);
            return a;
        }
        case ReplyShape::OneBased: {
            VariantArray a({{1, rows}, {1, 1}});
            for (int i = 0; i < rows; ++i) a.at({i + 1, 1}) = value(i);
            return a;
        }
        case ReplyShape::OneRow: {
            // One element, however many cells the group has.
            VariantArray a({{0, 0}, {0, 0}});
            a.at({0, 0}) = value(0);
            return a;
        }
        case ReplyShape::Normal:
            break;
        }
        VariantArray a({{0, rows - 1}, {0, 0}});
        for (int i = 0; i < rows; ++i) a.at({i, 0}) = value(i);
        return a;
    }

    EmbeddedServer& server_;
    EmbeddedServer::State& state_;
    // Empty until the first Connect and again after Disconnect; GetData's index counts its groups.
    ItemList items_;
    // Declared last and so destroyed first, while the items are still there.
    DataLinkEvents events_;
};

}  // namespace

std::unique_ptr<StaticVantic> tessaro::makeEmbeddedDataLink() {
    EmbeddedServer& server = embeddedServer();
    // Asked before the link exists, so a failure here leaves no entry in the server's list.
    server.state().requireAvailable();
    return std::make_unique<EmbeddedDataLink>(server);
}
