#pragma once
// The typed payload of the plant link: one automation value as a small JSON object that
// names its type, so that every value crosses the broker exactly as it was:
//
//   {"type":"Integer","value":3}          16-bit signed
//   {"type":"Long","value":-70000}        32-bit signed
//   {"type":"Single","value":12.5}        float; "NaN", "Infinity", "-Infinity" as texts
//   {"type":"Double","value":0.1}         double; the same texts for the non-finite values
//   {"type":"Byte","value":255}
//   {"type":"Boolean","value":true}
//   {"type":"String","value":"Calder Gold"}
//   {"type":"Empty"}  {"type":"Null"}
//   {"type":"Array","bounds":[[0,2],[0,0]],"items":[{…},{…},{…}]}   one or two dimensions
//
// A state payload may add the machine's time stamp and its quality of the value:
//
//   {"type":"Integer","value":30,"time":"2027-01-02T08:15:00.250Z","quality":"uncertain"}
//
// "time" in ISO 8601 with its offset or Z, "quality" one of "good" (the default), "uncertain",
// "bad". A bare number as a whole payload ("30", a common PLC style) is taken with the type
// that the variable last had on the line, and refused while none is known.
//
// Numbers are written in the shortest form that reads back to the same value. Commands add
// "from" (the panel's client name), "run" (one per start of the panel's link) and "seq" (the
// command's running number in that run) beside the value; readers ignore members they do
// not know.
#include "values/variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace plant_link {

// The largest payload read from the broker; a bigger one is refused unread.
inline constexpr qsizetype kMaxPayloadBytes = 64 * 1024;
// The most items an Array payload may hold (its bounds' product), and how deep Arrays may
// stand within Arrays; a payload beyond either is refused before anything is built.
inline constexpr qint64 kMaxArrayItems = 65536;
inline constexpr int kMaxArrayDepth = 8;

// The value as members "type" and "value" (or "bounds" and "items") of a JSON object.
// Raises a type mismatch (13) for a value that cannot travel (an object, a date …) and for
// an array of more than two dimensions.
QJsonObject valueObject(const Variant& value);
QByteArray encodeValue(const Variant& value);

// Reads a value back; false with the reason when the object names no known type or its
// value does not fit the type (an Integer beyond 16 bits, a Boolean given as text …).
bool readValueObject(const QJsonObject& object, Variant& value, QString& why);
// The same from a whole payload: also false for a payload that is not a JSON object or is
// larger than kMaxPayloadBytes.
bool decodeValue(const QByteArray& payload, Variant& value, QString& why);
// The payload parsed as a JSON object (with the same size limit), for commands.
bool decodeObject(const QByteArray& payload, QJsonObject& object, QString& why);

// `value` in the type of `reported`, the variable's value as the machine last reported it:
// a command goes in its variable's type (an Integer timer as Integer, whatever the page held
// it as). Raises the conversion's failure (overflow 6, type mismatch 13) for a value that is
// no such value; a reported Empty, Null or Array leaves the value as it is.
Variant inTypeOf(const Variant& reported, const Variant& value);

// How the machine side rates a value it reports. Uncertain and bad values are shown as not
// current.
enum class Quality { good, uncertain, bad };
QString qualityName(Quality quality);

// The machine's time stamp of a reported value (invalid when it gave none) and its quality.
struct StateMark {
    QDateTime time;
    Quality quality = Quality::good;
    bool current() const { return quality == Quality::good; }
};

struct StateValue {
    Variant value;
    StateMark mark;
};

// Reads a state payload: a typed value with optional "time" and "quality" (a bad time or an
// unknown quality refuses the payload), or a bare JSON number taken as `known` (the kind the
// variable last had; nullptr when it has none yet: refused, saying what is expected).
bool decodeState(const QByteArray& payload, const Variant::Kind* known, StateValue& state, QString& why);

}  // namespace plant_link
