/*
 * Translates between Variant values and the JSON objects that carry them, in which "type" names
 * the kind and "value", or "bounds" and "items" for an array, holds the content. Encoding goes
 * through valueObject, which calls itself for array items; decoding checks size and syntax in
 * decodeObject, then readTyped and readArray call each other for nested arrays. decodeState puts a
 * short form before this, a bare number whose type the caller must already know, and adds the
 * quality and time mark. Decoders report a refusal by returning false with a sentence in `why`,
 * and assign the result only once its checks have passed; encoding raises a type mismatch instead.
 */
#include "outside/mqtt/payload.h"

#include "values/failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace plant_link {

namespace {

// JSON has no notation for NaN or the infinities, so these travel as strings; readFloating accepts
// exactly the same three spellings.
QJsonValue floating(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return v;
}

bool readFloating(const QJsonValue& json, double& out) {
    if (json.isDouble()) {
        out = json.toDouble();
        return true;
    }
    // toString() gives an empty string for anything that is not a string, so a boolean, an object
    // or a missing value ends in the last branch and is refused.
    const QString t = json.toString();
    if (t == u"NaN") out = std::numeric_limits<double>::quiet_NaN();
    else if (t == u"Infinity") out = std::numeric_limits<double>::infinity();
    else if (t == u"-Infinity") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// A whole number within [low, high]; JSON numbers are doubles, exact up to 2^53.
bool readWhole(const QJsonValue& json, double low, double high, double& out) {
    if (!json.isDouble()) return false;
    const double v = json.toDouble();
    // Comparing with floor() refuses fractions: 3.5 fails, while 3.0 passes as 3. The range test
    // makes the callers' later casts to narrower integers well defined.
    if (v != std::floor(v) || v < low || v > high) return false;
    out = v;
    return true;
}

// Dimensions count from 1 here; the pairs are written in that order, which is the order readArray
// expects.
QJsonArray boundsArray(const VariantArray& a) {
    QJsonArray bounds;
    for (int d = 1; d <= a.dimensions(); ++d) bounds.append(QJsonArray{a.lbound(d), a.ubound(d)});
    return bounds;
}

// Declared ahead because readArray and readTyped call each other, one level deeper for each array
// inside an array.
bool readTyped(const QJsonObject& object, Variant& value, QString& why, int depth);

// Checks bounds and items before anything is built: each pair within 32 bits, at most
// kMaxArrayItems in all (whatever the pairs say, nothing larger is allocated), as many items
// as the bounds hold, arrays within arrays at most kMaxArrayDepth deep.
bool readArray(const QJsonObject& object, Variant& value, QString& why, int depth) {
    // This limit bounds the recursion. The outermost array arrives with depth 0 and its items are
    // read with depth + 1.
    if (depth >= kMaxArrayDepth) {
        why = QStringLiteral("Arrays are nested more than %1 deep").arg(kMaxArrayDepth);
        return false;
    }
    const QJsonArray bounds = object.value(u"bounds").toArray();
    const QJsonArray items = object.value(u"items").toArray();
    // A missing "bounds", or one that is not an array, reads as an empty array and is refused here
    // as well.
    if (bounds.isEmpty() || bounds.size() > 2) {
        why = QStringLiteral("an Array needs \"bounds\" of one or two dimensions");
        return false;
    }
    std::vector<VariantArray::Bounds> b;
    qint64 total = 1;
    for (const QJsonValue& pair : bounds) {
        const QJsonArray p = pair.toArray();
        double low = 0, high = 0;
        // An upper bound one below the lower is allowed and means an empty dimension: [0, -1] has
        // a span of 0, while [0, -2] is refused.
        if (p.size() != 2 || !readWhole(p[0], INT32_MIN, INT32_MAX, low) || !readWhole(p[1], INT32_MIN, INT32_MAX, high) ||
            high < low - 1) {
            why = QStringLiteral("the bounds of an Array must be pairs [lower, upper] of 32-bit whole numbers, upper "
                                 "at least lower - 1");
            return false;
        }
        // Widened to 64 bits before subtracting, since the full range from INT32_MIN to INT32_MAX
        // spans 2^32 and would overflow an int.
        const qint64 span = static_cast<qint64>(high) - static_cast<qint64>(low) + 1;  // 0 to 2^32
        // The span is tested by itself first because the product can hide it: after an empty first
        // dimension total is 0, and total * span would be 0 however large the second one is.
        if (span > kMaxArrayItems || total * span > kMaxArrayItems) {
            why = QStringLiteral("an Array of more than %1 items is refused").arg(kMaxArrayItems);
            return false;
        }
        b.push_back({static_cast<int>(low), static_cast<int>(high)});
        total *= span;
    }
    // Must hold before the loop below, which derives each index from the item's position and
    // relies on the count matching the bounds.
    if (items.size() != total) {
        why = QStringLiteral("the Array's bounds hold %1 items, but %2 are given").arg(total).arg(items.size());
        return false;
    }
    VariantArray array(b);
    qint64 k = 0;
    // Items are listed with the first index running fastest: (0,0), (1,0), … (0,1), …
    // An index is lower + an offset below its span: it stays within the pair given.
    const qint64 rows = static_cast<qint64>(b[0].upper) - b[0].lower + 1;
    // With bounds [0,1] and [0,2], rows is 2, so item 3 goes to (0 + 3 % 2, 0 + 3 / 2) = (1, 1).
    // When rows is 0 the count check has left no items, so the division is never reached.
    for (const QJsonValue& item : items) {
        Variant v;
        if (!item.isObject() || !readTyped(item.toObject(), v, why, depth + 1)) {
            // An item that is no JSON object never reached readTyped and has no reason yet. The
            // position is then put in front, so a fault in a nested array reads as a path from the
            // outside in.
            if (why.isEmpty()) why = QStringLiteral("an Array item is not a typed value");
            why = QStringLiteral("item %1 of the Array: %2").arg(k).arg(why);
            return false;
        }
        if (b.size() == 1)
            array.at({static_cast<int>(b[0].lower + k)}) = std::move(v);
        else
            array.at({static_cast<int>(b[0].lower + k % rows), static_cast<int>(b[1].lower + k / rows)}) = std::move(v);
        ++k;
    }
    value = Variant(std::move(array));
    return true;
}

// Each branch checks before it assigns, so a refused object leaves `value` as it was. A missing
// "value" fails the type test of every kind that needs one.
bool readTyped(const QJsonObject& object, Variant& value, QString& why, int depth) {
    const QJsonValue typeValue = object.value(u"type");
    if (!typeValue.isString()) {
        why = QStringLiteral("the payload names no \"type\"");
        return false;
    }
    const QString type = typeValue.toString();
    const QJsonValue v = object.value(u"value");
    const auto mismatch = [&] {
        why = QStringLiteral("the value does not fit type %1").arg(type);
        return false;
    };
    double n = 0;
    // Empty and Null have no content; a "value" sent along with them is ignored.
    if (type == u"Empty") {
        value = Variant();
    } else if (type == u"Null") {
        value = Variant::null();
    } else if (type == u"Integer") {
        if (!readWhole(v, -32768, 32767, n)) return mismatch();
        value = Variant(static_cast<int16_t>(n));
    } else if (type == u"Long") {
        if (!readWhole(v, INT32_MIN, INT32_MAX, n)) return mismatch();
        value = Variant(static_cast<int32_t>(n));
    } else if (type == u"Byte") {
        if (!readWhole(v, 0, 255, n)) return mismatch();
        value = Variant(static_cast<uint8_t>(n));
    } else if (type == u"Single") {
        if (!readFloating(v, n)) return mismatch();
        // A finite number beyond the float range is not a Single.
        if (std::isfinite(n) && std::fabs(n) > std::numeric_limits<float>::max()) return mismatch();
        value = Variant(static_cast<float>(n));
    } else if (type == u"Double") {
        if (!readFloating(v, n)) return mismatch();
        value = Variant(n);
    } else if (type == u"Boolean") {
        if (!v.isBool()) return mismatch();
        value = Variant(v.toBool());
    } else if (type == u"String") {
        if (!v.isString()) return mismatch();
        value = Variant(v.toString());
    } else if (type == u"Array") {
        // An array has its content in "bounds" and "items", so "value" is not looked at.
        return readArray(object, value, why, depth);
    } else {
        why = QStringLiteral("'%1' is not a value type").arg(type);
        return false;
    }
    return true;
}

}  // namespace

// The object written here is what readTyped takes back. Items of an array are complete typed
// objects themselves, so one array can mix kinds.
QJsonObject valueObject(const Variant& value) {
    QJsonObject o;
    o.insert(QStringLiteral("type"), value.typeName());
    switch (value.kind()) {
    // The type alone says everything for these two, so no "value" is written.
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        break;
    case Variant::Kind::Integer:
        o.insert(QStringLiteral("value"), value.toInteger());
        break;
    case Variant::Kind::Long:
        o.insert(QStringLiteral("value"), static_cast<qint64>(value.toLong()));
        break;
    case Variant::Kind::Byte:
        o.insert(QStringLiteral("value"), value.toByte());
        break;
    case Variant::Kind::Single:
        o.insert(QStringLiteral("value"), floating(value.toDouble()));  // exact: a float widens without loss
        break;
    case Variant::Kind::Double:
        o.insert(QStringLiteral("value"), floating(value.toDouble()));
        break;
    case Variant::Kind::Boolean:
        o.insert(QStringLiteral("value"), value.toBoolean());
        break;
    case Variant::Kind::String:
        o.insert(QStringLiteral("value"), value.toString());
        break;
    case Variant::Kind::Array: {
        const VariantArray& a = value.array();
        // readArray accepts at most two dimensions, so a larger array is refused here rather than
        // sent in a form that the reader would reject.
        if (a.dimensions() > 2) throw Failure::typeMismatch();
        // Inserting an existing key replaces its value, so this overrides the type name written at
        // the top.
        o.insert(QStringLiteral("type"), QStringLiteral("Array"));
        o.insert(QStringLiteral("bounds"), boundsArray(a));
        QJsonArray items;
        // Counted in 64 bits: an index loop up to an upper bound of 2^31 - 1 would not end.
        if (a.dimensions() == 1) {
            for (qint64 i = a.lbound(1); i <= a.ubound(1); ++i) items.append(valueObject(a.at({static_cast<int>(i)})));
        } else if (a.dimensions() == 2) {
            // The second index is the outer loop so that the first runs fastest, the order in
            // which readArray assigns items. Swapping the loops would transpose every
            // two-dimensional array without any error.
            for (qint64 j = a.lbound(2); j <= a.ubound(2); ++j)
                for (qint64 i = a.lbound(1); i <= a.ubound(1); ++i)
                    items.append(valueObject(a.at({static_cast<int>(i), static_cast<int>(j)})));
        }
        o.insert(QStringLiteral("items"), items);
        break;
    }
    // A kind with no JSON form is raised as a failure, also from inside an array, so no partial
    // object is returned.
    case Variant::Kind::Other:
        throw Failure::typeMismatch();
    }
    return o;
}

QByteArray encodeValue(const Variant& value) {
    return QJsonDocument(valueObject(value)).toJson(QJsonDocument::Compact);
}

bool readValueObject(const QJsonObject& object, Variant& value, QString& why) {
    return readTyped(object, value, why, 0);
}

bool decodeObject(const QByteArray& payload, QJsonObject& object, QString& why) {
    // Checked before parsing, so that an oversized payload costs no parsing work.
    if (payload.size() > kMaxPayloadBytes) {
        why = QStringLiteral("the payload of %1 bytes is larger than %2 bytes").arg(payload.size()).arg(kMaxPayloadBytes);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        why = error.error != QJsonParseError::NoError
                  ? QStringLiteral("the payload is not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset)
                  : QStringLiteral("the payload is not a JSON object");
        return false;
    }
    object = doc.object();
    return true;
}

bool decodeValue(const QByteArray& payload, Variant& value, QString& why) {
    QJsonObject object;
    // The && stops at the first failure, so `why` holds the reason of the step that refused.
    return decodeObject(payload, object, why) && readValueObject(object, value, why);
}

// Fits a value to the kind that was last reported: with an Integer reported, a Long 5 becomes an
// Integer 5. When the reported kind is Empty, Null, Array or Other there is nothing to convert to,
// and the value passes unchanged.
Variant inTypeOf(const Variant& reported, const Variant& value) {
    if (value.kind() == reported.kind()) return value;
    switch (reported.kind()) {
    case Variant::Kind::Integer: return Variant(value.toInteger());
    case Variant::Kind::Long: return Variant(value.toLong());
    case Variant::Kind::Single: return Variant(value.toSingle());
    case Variant::Kind::Double: return Variant(value.toDouble());
    case Variant::Kind::Byte: return Variant(value.toByte());
    case Variant::Kind::Boolean: return Variant(value.toBoolean());
    case Variant::Kind::String: return Variant(value.toString());
    default: return value;
    }
}

QString qualityName(Quality quality) {
    switch (quality) {
    case Quality::good: return QStringLiteral("good");
    case Quality::uncertain: return QStringLiteral("uncertain");
    case Quality::bad: return QStringLiteral("bad");
    }
    return {};
}

namespace {

// A JSON number and nothing else, blanks around it allowed.
bool bareNumber(const QByteArray& payload, double& number) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(payload));
    if (!m.hasMatch()) return false;
    bool ok = false;
    number = m.captured(1).toDouble(&ok);
    // A number can match the pattern and still be too large for a double, such as 1e999; it is
    // refused here, so bareValue receives finite numbers only.
    return ok && std::isfinite(number);
}

// A bare number as a value of the kind given; false for a kind that no number is.
bool bareValue(double n, Variant::Kind kind, Variant& value) {
    // The value counts, not its spelling: 5.0 and 5e0 both pass as the whole number 5, while 5.5
    // does not.
    const auto whole = [&](double low, double high) { return n == std::floor(n) && n >= low && n <= high; };
    switch (kind) {
    case Variant::Kind::Integer:
        if (!whole(-32768, 32767)) return false;
        value = Variant(static_cast<int16_t>(n));
        return true;
    case Variant::Kind::Long:
        if (!whole(INT32_MIN, INT32_MAX)) return false;
        value = Variant(static_cast<int32_t>(n));
        return true;
    case Variant::Kind::Byte:
        if (!whole(0, 255)) return false;
        value = Variant(static_cast<uint8_t>(n));
        return true;
    case Variant::Kind::Single:
        if (std::fabs(n) > std::numeric_limits<float>::max()) return false;
        value = Variant(static_cast<float>(n));
        return true;
    case Variant::Kind::Double:
        value = Variant(n);
        return true;
    // Boolean and String land here too: a bare 1 is not taken as True or as the text "1".
    default:
        return false;
    }
}

QString typeOf(Variant::Kind kind) {
    switch (kind) {
    case Variant::Kind::Integer: return QStringLiteral("Integer");
    case Variant::Kind::Long: return QStringLiteral("Long");
    case Variant::Kind::Single: return QStringLiteral("Single");
    case Variant::Kind::Double: return QStringLiteral("Double");
    case Variant::Kind::Byte: return QStringLiteral("Byte");
    case Variant::Kind::Boolean: return QStringLiteral("Boolean");
    case Variant::Kind::String: return QStringLiteral("String");
    case Variant::Kind::Array: return QStringLiteral("Array");
    case Variant::Kind::Null: return QStringLiteral("Null");
    default: return QStringLiteral("Empty");
    }
}

}  // namespace

bool decodeState(const QByteArray& payload, const Variant::Kind* known, StateValue& state, QString& why) {
    double n = 0;
    // Longer payloads skip the pattern match and go to the JSON path, which refuses a lone number
    // because it is not an object.
    if (payload.size() <= 64 && bareNumber(payload, n)) {
        // Without a known kind, 12 could be an Integer, a Long or a Double, so it is refused
        // instead of guessed.
        if (!known || *known == Variant::Kind::Empty) {
            why = QStringLiteral("a bare number is taken only once the variable's type is known; publish a typed value "
                                 "such as {\"type\":\"Integer\",\"value\":%1}")
                      .arg(QString::fromLatin1(payload.trimmed()));
            return false;
        }
        if (!bareValue(n, *known, state.value)) {
            why = QStringLiteral("the bare number %1 is no %2, the variable's type; publish a typed value such as "
                                 "{\"type\":\"%2\",\"value\":…}")
                      .arg(QString::fromLatin1(payload.trimmed()), typeOf(*known));
            return false;
        }
        // A bare number carries no mark, so the default one replaces whatever the caller's state
        // held before.
        state.mark = {};
        return true;
    }
    QJsonObject object;
    if (!decodeObject(payload, object, why)) return false;
    Quality quality = Quality::good;
    // Quality and time are both optional, but once present they must be valid. A "quality" that is
    // not a string matches none of the names and is refused.
    if (const QJsonValue q = object.value(u"quality"); !q.isUndefined()) {
        const QString text = q.toString();
        if (text == u"good") quality = Quality::good;
        else if (text == u"uncertain") quality = Quality::uncertain;
        else if (text == u"bad") quality = Quality::bad;
        else {
            why = QStringLiteral("\"quality\" must be \"good\", \"uncertain\" or \"bad\"");
            return false;
        }
    }
    QDateTime time;
    if (const QJsonValue t = object.value(u"time"); !t.isUndefined()) {
        time = QDateTime::fromString(t.toString(), Qt::ISODateWithMs);
        // A time without an offset parses as local time, which would depend on the time zone of
        // the receiving computer. So 2027-01-02T08:15:00 is refused, and the same text ending in Z
        // or +01:00 is taken.
        if (!time.isValid() || time.timeSpec() == Qt::LocalTime) {
            why = QStringLiteral("\"time\" must be an ISO 8601 time with its offset, like 2027-01-02T08:15:00.250Z");
            return false;
        }
    }
    // Read after quality and time, so that a bad mark refuses the payload before state.value is
    // touched.
    if (!readValueObject(object, state.value, why)) return false;
    // Times are kept in UTC: 08:15+01:00 is stored as 07:15. Without a "time" the mark gets an
    // invalid QDateTime, which stands for no time given.
    state.mark = {time.isValid() ? time.toUTC() : QDateTime(), quality};
    return true;
}

}  // namespace plant_link
