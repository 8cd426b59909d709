// The data link StaticVantic on the embedded server. News for a link's cells is announced
// through the Qt event loop, never inside the call that changed them: every change marks the
// link, and one posted call per batch raises OnNewData, held back while a modal box of the
// library is open.
#include "outside/host/modal.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/send_values.h"
#include "outside/processdata/server_state.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>

namespace {

class EmbeddedDataLink final : public StaticVantic, public LinkObserver {
public:
    explicit EmbeddedDataLink(EmbeddedServer& server) : server_(server), state_(server.state()) {
        state_.links.push_back(this);
    }

    ~EmbeddedDataLink() override {
        std::erase(state_.links, static_cast<LinkObserver*>(this));
        forgetDeferred(&dataKey_);
        forgetDeferred(&statusKey_);
        // Calls still posted to context_ are dropped with it.
    }

    void Connect(const QString& items, int32_t mode, int32_t timeoutMs) override {
        state_.requireAvailable();
        if (state_.failConnect)
            throw serverFailure(ServerError::connectFailed,
                                QStringLiteral("The server refuses the link to '%1'").arg(items));
        // A refused item text leaves the link as it was.
        ItemList parsed = parseItems(items);
        items_ = std::move(parsed);
        connected_ = true;
        // The first data of the items arrive as news, as they would from a plant server.
        statusChanged(LinkStatus::connected);
        dataChanged();
    }

    void Disconnect() override {
        // Never fails: Terminate must be able to let go of the link at any time.
        connected_ = false;
        items_ = {};
        dataPending_ = false;
        statusPending_ = false;
        forgetDeferred(&dataKey_);
        forgetDeferred(&statusKey_);
    }

    void GetData(int32_t index, Variant& data, int32_t, int32_t, int32_t) override {
        state_.requireAvailable();
        if (!connected_)
            throw serverFailure(ServerError::notConnected, QStringLiteral("The data link is not connected"));
        if (index < 0 || static_cast<std::size_t>(index) >= items_.groups.size())
            throw serverFailure(ServerError::noSuchGroup,
                                QStringLiteral("The data link has no group %1; its items have %2")
                                    .arg(index)
                                    .arg(items_.groups.size()));
        data = reply(items_.groups[static_cast<std::size_t>(index)], state_.shapeFor(index));
    }

    void SendData(const QString& items, Variant& values, int32_t timeoutMs) override {
        state_.requireAvailable();
        if (state_.failSend)
            throw serverFailure(ServerError::sendFailed,
                                QStringLiteral("The server refuses the data for '%1'").arg(items));
        const ItemList list = parseItems(items);
        const std::vector<CellRef> cells = list.cells();
        const std::vector<Variant>& given = checkedSendValues(items, values, cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) state_.sendCell(server_, list.sheetKey, cells[i], given[i]);
    }

    // --- LinkObserver --------------------------------------------------------------------------
    bool watches(const QString& sheetKey, uint32_t cellKey) const override {
        return items_.contains(sheetKey, cellKey);
    }
    bool connected() const override { return connected_; }

    void dataChanged() override {
        if (dataPending_) return;  // already announced for this batch
        dataPending_ = true;
        QMetaObject::invokeMethod(&context_, [this] { deliverData(); }, Qt::QueuedConnection);
    }

    void statusChanged(int32_t status) override {
        status_ = status;
        if (statusPending_) return;
        statusPending_ = true;
        QMetaObject::invokeMethod(&context_, [this] { deliverStatus(); }, Qt::QueuedConnection);
    }

private:
    void deliverData() {
        if (!dataPending_) return;  // disconnected meanwhile, or already delivered
        dataPending_ = false;
        if (!connected_) return;
        runWhenNoModalBox(&dataKey_, [this] {
            if (connected_) OnNewData();
        });
    }

    void deliverStatus() {
        if (!statusPending_) return;
        statusPending_ = false;
        if (!connected_) return;
        // The status as it is when the event runs, so a held-back event is never stale.
        runWhenNoModalBox(&statusKey_, [this] {
            if (connected_) OnNewLinkStatus(status_);
        });
    }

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
    ItemList items_;
    bool connected_ = false;
    bool dataPending_ = false;
    bool statusPending_ = false;
    int32_t status_ = LinkStatus::connected;
    // Keys for the events held back behind a modal box, one per event.
    char dataKey_ = 0;
    char statusKey_ = 0;
    // Posted calls go to this object, so that they die with the link.
    mutable QObject context_;
};

}  // namespace

std::unique_ptr<StaticVantic> makeEmbeddedDataLink() {
    EmbeddedServer& server = embeddedServer();
    server.state().requireAvailable();
    return std::make_unique<EmbeddedDataLink>(server);
}
