/*
 * Adapts one shared MqttLink to the two interfaces through which the rest of the program reaches
 * process data: single variables and grouped cells. Reads are answered from the values the link
 * already holds, while writes go through it as commands. Each data link registers itself as a
 * listener, and the link's drain() asks it whether it listens and watches a changed cell before
 * passing on news. The installer puts factories for both adapters in the component registry, all
 * sharing the one link.
 */
#include "outside/mqtt/mqtt_adapters.h"

#include "outside/components.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/item_text.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/link_events.h"
#include "outside/processdata/send_values.h"
#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_access.h"

namespace plant_link {

namespace {

class MqttVariableAccess final : public VariableAccess {
public:
    explicit MqttVariableAccess(std::shared_ptr<MqttLink> link) : link_(std::move(link)) {}
    void WriteVariable(const QString& name, Variant& value) override { link_->writeVariable(name, value); }
    Variant ReadVariable(const QString& name) override { return link_->readVariable(name); }

private:
    std::shared_ptr<MqttLink> link_;
};

class MqttDataLink final : public StaticVantic, public LinkListener {
public:
    explicit MqttDataLink(std::shared_ptr<MqttLink> link) : link_(std::move(link)), events_(*this) {
        link_->addListener(this);
    }

    // The link keeps plain pointers to its listeners and can outlive this object, so the entry has
    // to go before the object does.
    ~MqttDataLink() override { link_->removeListener(this); }

    void Connect(const QString& items, int32_t, int32_t) override {
        ItemList parsed = parseItems(items);  // a refused text leaves the link as it was
        items_ = std::move(parsed);
        // The present status is handed over here because statusChanged() comes only when the
        // status differs from the last one.
        events_.open(link_->status());
    }

    void Disconnect() override {
        events_.close();
        items_ = {};
    }

    void GetData(int32_t index, Variant& data, int32_t, int32_t, int32_t) override {
        if (!events_.connected())
            throw serverFailure(ServerError::notConnected, QStringLiteral("The data link is not connected"));
        if (index < 0 || static_cast<std::size_t>(index) >= items_.groups.size())
            throw serverFailure(ServerError::noSuchGroup, QStringLiteral("The data link has no group %1; its items have %2")
                                                              .arg(index)
                                                              .arg(items_.groups.size()));
        const auto& group = items_.groups[static_cast<std::size_t>(index)];
        const int rows = static_cast<int>(group.size());
        // One column with a row per cell, both counted from 0: a group of three cells gives rows 0
        // to 2 in column 0.
        VariantArray a({{0, rows - 1}, {0, 0}});
        // A cell that the machine has not reported yet comes back as an empty Variant, not as a
        // failure.
        for (int i = 0; i < rows; ++i) a.at({i, 0}) = link_->cell(items_.sheetKey, group[static_cast<std::size_t>(i)]);
        data = std::move(a);
    }

    // Works from its own item text, not from items_, so it needs no earlier Connect.
    void SendData(const QString& items, Variant& values, int32_t) override {
        const ItemList list = parseItems(items);
        const std::vector<CellRef> cells = list.cells();
        // The cell count goes in because sendCells() pairs cells[i] with values[i] without
        // comparing the lengths.
        const std::vector<Variant>& given = checkedSendValues(items, values, cells.size());
        link_->sendCells(list.sheetKey, items, cells, given);
    }

    // --- LinkListener ------------------------------------------------------------------------
    bool watches(const QString& sheetKey, uint32_t cellKey) const override { return items_.contains(sheetKey, cellKey); }
    // While this is false, drain() skips the listener for status and data alike.
    bool listening() const override { return events_.connected(); }
    void dataChanged() override { events_.dataChanged(); }
    void statusChanged(int32_t status) override { events_.statusChanged(status); }

private:
    std::shared_ptr<MqttLink> link_;
    ItemList items_;
    DataLinkEvents events_;
};

}  // namespace

std::unique_ptr<VariableAccess> makeMqttVariableAccess(std::shared_ptr<MqttLink> link) {
    return std::make_unique<MqttVariableAccess>(std::move(link));
}

std::unique_ptr<StaticVantic> makeMqttDataLink(std::shared_ptr<MqttLink> link) {
    return std::make_unique<MqttDataLink>(std::move(link));
}

void installPlantLink(const std::shared_ptr<MqttLink>& link) {
    ComponentFactories& f = componentFactories();
    f.variableAccess = [link] { return makeMqttVariableAccess(link); };
    f.dataLink = [link] { return makeMqttDataLink(link); };
    // Follows the new factories, so that a shared component requested afterwards is made on this
    // link.
    releaseSharedComponents();
    setLineParties(link->parties());
}

}  // namespace plant_link
