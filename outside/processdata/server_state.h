#pragma once
// The inner state of the embedded process-data server, shared by the server's own methods,
// its VariableAccess and its data links. Not part of the public interface.
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/item_text.h"
#include "outside/processdata/server_failure.h"

#include <QHash>
#include <QSet>
#include <vector>

// What the server knows of a data link: which cells it watches, and how to announce news.
class LinkObserver {
public:
    virtual bool watches(const QString& sheetKey, uint32_t cellKey) const = 0;
    virtual bool connected() const = 0;
    // Marks new data; the link announces it once, later, through the event loop.
    virtual void dataChanged() = 0;
    virtual void statusChanged(int32_t status) = 0;

protected:
    ~LinkObserver() = default;
};

using SheetCells = QHash<uint32_t, Variant>;

struct EmbeddedServer::State {
    QHash<QString, Variant> variables;
    QHash<QString, SheetCells> cells;  // by sheet key: what the machine reports
    QHash<QString, SheetCells> sent;   // by sheet key: sent, not yet taken over
    bool takeover = true;

    bool unavailable = false;
    bool failConnect = false;
    bool failSend = false;
    QSet<QString> failRead;
    QSet<QString> failWrite;
    ReplyShape shapeForAll = ReplyShape::Normal;
    QHash<int, ReplyShape> shapeByGroup;

    std::vector<LinkObserver*> links;

    // Raises "unavailable" while the server is down.
    void requireAvailable() const {
        if (unavailable)
            throw serverFailure(ServerError::unavailable,
                                QStringLiteral("The process-data server is not available"));
    }
    ReplyShape shapeFor(int group) const { return shapeByGroup.value(group, shapeForAll); }

    Variant cellValue(const QString& sheetKey, CellRef cell) const;
    // Stores a reported value; a change is announced to the links that watch the cell.
    void storeCell(const QString& sheetKey, CellRef cell, const Variant& value);
    // Writes one cell on behalf of SendData: held when the machine takes it over on command,
    // the command itself carried out.
    void sendCell(EmbeddedServer& server, const QString& sheetKey, CellRef cell, const Variant& value);
    void announce(const QString& sheetKey, uint32_t cellKey);
};
