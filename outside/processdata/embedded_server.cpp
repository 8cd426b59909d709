/*
 * Keeps variables, reported cells and sent but held cells in one State, which variable access
 * works on too, and tells the links when a reported cell changes. A value set by the host goes
 * straight to storeCell, whereas one sent over a link passes through sendCell, which either stores
 * it or holds it in sent until a command takes it over. setCell, sendCell and takeOver all change
 * cells through storeCell, so the announcement is made in one place. Names are turned into a sheet
 * key and a cell number first, and that pair indexes both maps.
 */
#include "outside/processdata/embedded_server.h"

#include "outside/processdata/server_state.h"
#include "outside/processdata/variable_names.h"

#include <algorithm>
#include <new>

namespace {

// The simulated machine's cells on sheet "_pp": b1 the command, b4 the company name, b13 to b15
// long name, short name and code.
constexpr int columnB = 2;
constexpr CellRef commandCell{columnB, 1};
constexpr CellRef companyCell{columnB, 4};
constexpr int brandFirstRow = 13;
constexpr int brandLastRow = 15;

const QString& machineSheet() {
    static const QString key = DataLinkItems::sheet();
    return key;
}

// Looks at column and row only, because sendCell has already ruled out other sheets. b1 is not
// among these cells, so a command is never held itself.
bool heldOnCommand(CellRef cell) {
    return cell.column == columnB &&
           (cell.row == companyCell.row || (cell.row >= brandFirstRow && cell.row <= brandLastRow));
}

// 1 takes the brand over, 2 the company name; anything else (text, 0, 3 …) nothing.
void defaultCommand(EmbeddedServer& server, const Variant& command) {
    int32_t code = 0;
    try {
        code = command.toLong();
    } catch (const Failure&) {
        // A command that cannot be converted ends here, and the held values stay in sent for a
        // later command.
        return;
    }
    if (code == 1) {
        // takeOver passes over a cell with nothing held, so after sending just b13 and b15 a
        // command 1 leaves b14 as it was.
        for (int row = brandFirstRow; row <= brandLastRow; ++row)
            server.takeOver(machineSheet(), cellName({columnB, row}));
    } else if (code == 2) {
        server.takeOver(machineSheet(), cellName(companyCell));
    }
}

}  // namespace

Variant EmbeddedServer::State::cellValue(const QString& key, CellRef cell) const {
    // constFind and value do not insert, so asking for an unknown sheet or cell yields Empty and
    // leaves the maps as they were.
    const auto sheet = cells.constFind(key);
    if (sheet == cells.cend()) return {};
    return sheet->value(cell.key());
}

void EmbeddedServer::State::storeCell(const QString& key, CellRef cell, const Variant& value) {
    // Indexing creates a missing slot as Empty, so storing Empty in a cell that was never set
    // counts as no change and is not announced.
    Variant& slot = cells[key][cell.key()];
    if (slot == value) return;  // the same value again is no new data
    // The value must be in place before the announcement, so that a link reading in response finds
    // the new one.
    slot = value;
    announce(key, cell.key());
}

void EmbeddedServer::State::sendCell(EmbeddedServer& server, const QString& key, CellRef cell,
                                     const Variant& value) {
    if (!takeover || key != machineSheet()) {
        storeCell(key, cell, value);
        return;
    }
    if (heldOnCommand(cell)) {
        // A second send overwrites the first, and the links hear nothing yet: the cell keeps its
        // old value until takeOver moves this one in.
        sent[key][cell.key()] = value;
        return;
    }
    // The command cell shows the command before the machine acts on it. An unchanged command is
    // not announced again, but the code below still runs, so writing 1 twice takes over twice.
    storeCell(key, cell, value);
    if (cell == commandCell) {
        // A copy: the handler may replace itself.
        const auto handler = server.commandHandler;
        if (handler)
            handler(server, value);
        else
            defaultCommand(server, value);
    }
}

void EmbeddedServer::State::announce(const QString& key, uint32_t cellKey) {
    if (unavailable) return;  // the links hear of it when the server is back
    // A copy: announcing never changes the list, but a handler must not invalidate the loop.
    const auto observers = links;
    for (LinkObserver* link : observers)
        if (link->connected() && link->watches(key, cellKey)) link->dataChanged();
}

EmbeddedServer::EmbeddedServer() : state_(std::make_unique<State>()) {}
// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
EmbeddedServer::~EmbeddedServer() = default;

void EmbeddedServer::setVariable(const QString& name, const Variant& value) { state_->variables[name] = value; }

bool EmbeddedServer::hasVariable(const QString& name) const { return state_->variables.contains(name); }

Variant EmbeddedServer::variable(const QString& name) const { return state_->variables.value(name); }

QStringList EmbeddedServer::variableNames() const {
    QStringList names = state_->variables.keys();
    names.sort();
    return names;
}

void EmbeddedServer::setCell(const QString& sheet, const QString& cell, const Variant& value) {
    state_->storeCell(sheetKey(sheet), parseCell(cell), value);
}

Variant EmbeddedServer::cell(const QString& sheet, const QString& cell) const {
    return state_->cellValue(sheetKey(sheet), parseCell(cell));
}

Variant EmbeddedServer::sentValue(const QString& sheet, const QString& cell) const {
    const auto held = state_->sent.constFind(sheetKey(sheet));
    if (held == state_->sent.cend()) return {};
    return held->value(parseCell(cell).key());
}

bool EmbeddedServer::hasSentValue(const QString& sheet, const QString& cell) const {
    const auto held = state_->sent.constFind(sheetKey(sheet));
    return held != state_->sent.cend() && held->contains(parseCell(cell).key());
}

void EmbeddedServer::setBrandTakeover(bool on) { state_->takeover = on; }
bool EmbeddedServer::brandTakeover() const { return state_->takeover; }

void EmbeddedServer::takeOver(const QString& sheet, const QString& cell) {
    const QString key = sheetKey(sheet);
    const CellRef ref = parseCell(cell);
    auto held = state_->sent.find(key);
    if (held == state_->sent.end()) return;
    auto value = held->find(ref.key());
    if (value == held->end()) return;
    // Copied before the erase, which destroys the held value. Once erased, the same value cannot
    // be taken over a second time.
    const Variant taken = *value;
    held->erase(value);
    state_->storeCell(key, ref, taken);
}

void EmbeddedServer::setUnavailable(bool unavailable) {
    // Setting the state it already has raises no second round of events.
    if (state_->unavailable == unavailable) return;
    state_->unavailable = unavailable;
    const auto observers = state_->links;
    for (LinkObserver* link : observers) {
        if (!link->connected()) continue;
        if (unavailable) {
            link->statusChanged(LinkStatus::serverDown);
        } else {
            // What changed meanwhile was not announced: the links get fresh data.
            link->statusChanged(LinkStatus::connected);
            link->dataChanged();
        }
    }
}

bool EmbeddedServer::unavailable() const { return state_->unavailable; }

void EmbeddedServer::failRead(const QString& name, bool fail) {
    if (fail)
        state_->failRead.insert(name);
    else
        state_->failRead.remove(name);
}

void EmbeddedServer::failWrite(const QString& name, bool fail) {
    if (fail)
        state_->failWrite.insert(name);
    else
        state_->failWrite.remove(name);
}

void EmbeddedServer::failConnect(bool fail) { state_->failConnect = fail; }
void EmbeddedServer::failSendData(bool fail) { state_->failSend = fail; }

void EmbeddedServer::setReplyShape(ReplyShape shape, int groupIndex) {
    // Any negative index sets the common shape and drops the shapes of single groups, so those
    // have to be set after it, not before.
    if (groupIndex < 0) {
        state_->shapeForAll = shape;
        state_->shapeByGroup.clear();
    } else {
        state_->shapeByGroup[groupIndex] = shape;
    }
}

void EmbeddedServer::clearFaults() {
    setUnavailable(false);
    state_->failConnect = false;
    state_->failSend = false;
    state_->failRead.clear();
    state_->failWrite.clear();
    state_->shapeForAll = ReplyShape::Normal;
    state_->shapeByGroup.clear();
}

void EmbeddedServer::reset() {
    // Without announcing: a reset server has no news, and a test starts from silence.
    state_->unavailable = false;
    // With the flag already false, the setUnavailable call inside returns early and never reaches
    // the links.
    clearFaults();
    state_->variables.clear();
    state_->cells.clear();
    state_->sent.clear();
    state_->takeover = true;
    variableWritten = nullptr;
    commandHandler = nullptr;
}

int EmbeddedServer::connectedLinks() const {
    return static_cast<int>(std::count_if(state_->links.begin(), state_->links.end(),
                                          [](const LinkObserver* l) { return l->connected(); }));
}

EmbeddedServer& tessaro::embeddedServer() {
    // Never destroyed: links and variable access objects of static lifetime may outlive any
    // order of static destruction.
    alignas(EmbeddedServer) static unsigned char storage[sizeof(EmbeddedServer)];
    // Constructed once, on the first call. The static is a plain pointer, so no destructor runs
    // for the server at exit.
    static EmbeddedServer* server = new (storage) EmbeddedServer;
    return *server;
}
