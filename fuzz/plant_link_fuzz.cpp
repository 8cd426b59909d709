// The plant link's decoders of bytes from the broker: a topic and its payload as they arrive.
// Nothing may throw or crash; a payload that is taken (as a value, or as a state with time,
// quality or a bare number in a known type) encodes again and reads back as the same value; a topic level that is taken encodes again to a level that reads back the same.
//   input: topic \0 payload
#include "fuzz/fuzz_input.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/topics.h"

#include <QJsonObject>

#include <cmath>

namespace {

// NaN is the one value that is not equal to itself.
bool same(const Variant& a, const Variant& b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == Variant::Kind::Double || a.kind() == Variant::Kind::Single) {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    if (a.isArray()) {
        const auto& l = a.array().items();
        const auto& r = b.array().items();
        if (l.size() != r.size() || a.array().dimensions() != b.array().dimensions()) return false;
        for (int d = 1; d <= a.array().dimensions(); ++d)
            if (a.array().lbound(d) != b.array().lbound(d) || a.array().ubound(d) != b.array().ubound(d)) return false;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (!same(l[i], r[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> p = fuzz::parts(data, size, 2);
    const plant_link::Topics topics{"plant/line1"};

    const plant_link::TopicName name = plant_link::readTopic(topics, p[0]);
    if (name.kind == plant_link::TopicName::Kind::StateVariable) {
        const QByteArray again = topics.stateVariable(name.name);
        const plant_link::TopicName back = plant_link::readTopic(topics, again);
        fuzz::check(back.kind == name.kind && back.name == name.name, "topic level does not read back", again);
        fuzz::check(!again.contains('+') && !again.contains('#') && again.count('/') == 4, "level is not one level", again);
    }
    QString level;
    if (plant_link::decodeLevel(p[0], level)) {
        QString back;
        const QByteArray encoded = plant_link::encodeLevel(level);
        fuzz::check(plant_link::decodeLevel(encoded, back) && back == level, "encoded level does not read back", encoded);
    }

    Variant value;
    QString why;
    if (plant_link::decodeValue(p[1], value, why)) {
        Variant back;
        const QByteArray encoded = plant_link::encodeValue(value);
        fuzz::check(plant_link::decodeValue(encoded, back, why), "encoded value is refused", encoded);
        fuzz::check(same(value, back), "value does not read back", encoded);
    } else {
        fuzz::check(!why.isEmpty(), "refused without a reason", p[1]);
    }
    // As a state: a typed value (with time and quality) or a bare number in a known type.
    static const Variant::Kind kinds[] = {Variant::Kind::Empty, Variant::Kind::Integer, Variant::Kind::Long,
                                          Variant::Kind::Byte, Variant::Kind::Single, Variant::Kind::Double,
                                          Variant::Kind::String};
    for (const Variant::Kind& kind : kinds) {
        plant_link::StateValue state;
        if (!plant_link::decodeState(p[1], &kind, state, why)) {
            fuzz::check(!why.isEmpty(), "state refused without a reason", p[1]);
            continue;
        }
        // A typed value is a JSON object, which the JSON reader also takes behind a UTF-8 byte
        // order mark; anything else that a state takes is a bare number.
        const QByteArray body = p[1].startsWith("\xEF\xBB\xBF") ? p[1].mid(3) : p[1];
        const bool bare = !body.trimmed().startsWith('{');
        fuzz::check(!bare || state.value.kind() == kind, "bare number not in the known type", p[1]);
        Variant back;
        fuzz::check(plant_link::decodeValue(plant_link::encodeValue(state.value), back, why) && same(state.value, back),
                    "state value does not read back", p[1]);
    }
    QJsonObject object;
    plant_link::decodeObject(p[1], object, why);
    return 0;
}
