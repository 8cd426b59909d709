#pragma once
// The topic scheme of a line on the broker, under the line's topic root ROOT ("plant/line1"):
//
//   ROOT/state/var/NAME          retained: a process variable as the machine side reports it
//   ROOT/state/cell/SHEET/CELL   retained: one cell of a sheet ("_pp/b13")
//   ROOT/cmd/var/NAME            a panel asks to write a variable
//   ROOT/cmd/cell/SHEET          a panel's data-link request: cells and values, in order
//   ROOT/sync/CLIENT             a panel's own marker, to know its retained values are in
//
// Panels read state/# and write only cmd/# (and their own sync topic); the machine side
// does the opposite. NAME is the variable's name as the server knows it, letter case kept,
// with "%", "/", "+", "#", control characters (C1 included) and non-characters written as %XX
// of their UTF-8 bytes, so that every name is one topic level, never a wildcard, and a topic
// that MQTT allows. SHEET is the sheet's lower-case
// key and CELL the lower-case cell name ("b13").
#include "outside/processdata/item_text.h"

#include <QByteArray>
#include <QString>

namespace plant_link {

// One topic level for a name; decodeLevel undoes it (false for a bad escape).
QByteArray encodeLevel(const QString& name);
bool decodeLevel(QByteArrayView level, QString& name);

struct Topics {
    QByteArray root;  // without a trailing "/"

    QByteArray stateVariable(const QString& name) const;
    QByteArray stateCell(const QString& sheetKey, CellRef cell) const;
    QByteArray commandVariable(const QString& name) const;
    QByteArray commandSheet(const QString& sheetKey) const;
    QByteArray sync(const QString& client) const;
    QByteArray stateFilter() const;    // ROOT/state/#
    QByteArray commandFilter() const;  // ROOT/cmd/#
};

// What a topic under the root names.
struct TopicName {
    enum class Kind { None, StateVariable, StateCell, CommandVariable, CommandSheet, Sync } kind = Kind::None;
    QString name;     // variable name, sheet key, or client
    CellRef cell;     // for StateCell
};
// Reads a topic of the scheme; kind None for anything else (a stray topic, a bad escape,
// a cell name that is not one).
TopicName readTopic(const Topics& topics, QByteArrayView topic);

}  // namespace plant_link
