/*
 * Builds and reads the topics and JSON payloads that the parties on the line exchange. Decoders
 * share one check for size and shape, then test the fields they cannot do without, and explain a
 * false result in `why`. Optional fields that are missing or of another type come out empty or
 * invalid. The functions keep no state, so they need no order of calls.
 */
#include "outside/mqtt/line_contract.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace plant_link {

namespace {

// A status or an answer is a few hundred bytes; anything far larger is not one.
constexpr qsizetype kMaxContractBytes = 16 * 1024;

bool objectOf(const QByteArray& payload, QJsonObject& object, QString& why) {
    // Checked before parsing, so an oversized payload costs no parse; exactly 16384 bytes still
    // pass.
    if (payload.size() > kMaxContractBytes) {
        why = QStringLiteral("the payload is larger than %1 bytes").arg(kMaxContractBytes);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !d.isObject()) {
        why = QStringLiteral("the payload is not a JSON object");
        return false;
    }
    object = d.object();
    return true;
}

// 09:55:00.123 at +01:00 becomes 08:55:00.123Z, so times from different zones compare directly.
QString timeText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

QByteArray underRoot(const Topics& topics, const char* kind, const QString& client) {
    return topics.root + '/' + kind + '/' + encodeLevel(client);
}

}  // namespace

QByteArray statusTopic(const Topics& topics, const QString& client) { return underRoot(topics, "status", client); }
QByteArray statusFilter(const Topics& topics) { return topics.root + "/status/+"; }
QByteArray replyTopic(const Topics& topics, const QString& client) { return underRoot(topics, "reply", client); }

// With root "plant", "plant/status/a" gives Status, while "plant/status/" and "plant/status/a/b"
// give None. The level is decoded before the kind is compared, so `client` counts only when the
// result is not None.
ContractTopic readContractTopic(const Topics& topics, QByteArrayView topic, QString& client) {
    const QByteArray prefix = topics.root + '/';
    if (!topic.startsWith(prefix)) return ContractTopic::None;
    const QByteArrayView rest = topic.sliced(prefix.size());
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0) return ContractTopic::None;
    const QByteArrayView kind = rest.first(slash), level = rest.sliced(slash + 1);
    if (level.isEmpty() || level.contains('/') || !decodeLevel(level, client)) return ContractTopic::None;
    if (kind == "status") return ContractTopic::Status;
    if (kind == "reply") return ContractTopic::Reply;
    return ContractTopic::None;
}

QByteArray encodeStatus(const PartyStatus& s) {
    QJsonObject o{{QStringLiteral("online"), s.online},
                  {QStringLiteral("role"), s.role},
                  {QStringLiteral("client"), s.client},
                  {QStringLiteral("start"), timeText(s.start)},
                  {QStringLiteral("run"), s.run},
                  {QStringLiteral("version"), s.version}};
    if (!s.machines.isEmpty()) o.insert(QStringLiteral("machines"), QJsonArray::fromStringList(s.machines));
    // An invalid time is left out and decodes as invalid again; LinkParties::machineSide then uses
    // the time at which it heard the status.
    if (s.at.isValid()) o.insert(QStringLiteral("at"), timeText(s.at));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool decodeStatus(const QByteArray& payload, PartyStatus& s, QString& why) {
    QJsonObject o;
    if (!objectOf(payload, o, why)) return false;
    if (!o.value(u"online").isBool() || !o.value(u"client").isString()) {
        why = QStringLiteral("a status needs \"online\" (true or false) and \"client\"");
        return false;
    }
    // Reset only after the checks, so a refused payload leaves the caller's status untouched, and
    // a reused one keeps no old machines, since those are appended below.
    s = {};
    s.online = o.value(u"online").toBool();
    s.role = o.value(u"role").toString();
    s.client = o.value(u"client").toString();
    s.start = QDateTime::fromString(o.value(u"start").toString(), Qt::ISODateWithMs).toUTC();
    s.run = o.value(u"run").toString();
    s.version = o.value(u"version").toString();
    for (const QJsonValue& m : o.value(u"machines").toArray())
        if (m.isString()) s.machines << m.toString();
    s.at = QDateTime::fromString(o.value(u"at").toString(), Qt::ISODateWithMs).toUTC();
    return true;
}

QByteArray encodeAnswer(const Answer& a) {
    QJsonObject o{{QStringLiteral("from"), a.from},
                  {QStringLiteral("run"), a.run},
                  {QStringLiteral("seq"), a.seq},
                  {QStringLiteral("result"), a.accepted ? QStringLiteral("accepted") : QStringLiteral("refused")}};
    // The reason is written even when empty, but decodeAnswer rejects a refusal without one, so
    // callers must set it.
    if (!a.accepted) {
        o.insert(QStringLiteral("reason"), a.reason);
        if (!a.text.isEmpty()) o.insert(QStringLiteral("text"), a.text);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool decodeAnswer(const QByteArray& payload, Answer& a, QString& why) {
    QJsonObject o;
    if (!objectOf(payload, o, why)) return false;
    const QString result = o.value(u"result").toString();
    if ((result != u"accepted" && result != u"refused") || !o.value(u"seq").isDouble()) {
        why = QStringLiteral("an answer needs \"seq\" and \"result\" (accepted or refused)");
        return false;
    }
    a = {};
    a.from = o.value(u"from").toString();
    a.run = o.value(u"run").toString();
    a.seq = o.value(u"seq").toInteger();
    a.accepted = result == u"accepted";
    a.reason = o.value(u"reason").toString();
    a.text = o.value(u"text").toString();
    // By now `a` is already overwritten, so its contents count only when the result is true.
    if (!a.accepted && a.reason.isEmpty()) {
        why = QStringLiteral("a refusal needs its \"reason\"");
        return false;
    }
    return true;
}

// Run "9f3c" and seq 12 give "9f3c:12"; the run keeps equal numbers from different starts apart.
QByteArray correlationOf(const QString& run, qint64 seq) { return (run + u':' + QString::number(seq)).toUtf8(); }

QString machineOfVariable(const QString& name) {
    // "Ch1." + designation + "_…": the machines' own variables (their timers).
    if (!name.startsWith(QLatin1String("Ch1."))) return {};
    // In "Ch1.M2_Time" the first underscore is at 6, so mid(4, 2) gives "M2". That underscore ends
    // the designation, which therefore cannot contain one itself.
    const qsizetype end = name.indexOf(u'_', 4);
    // -1 means no underscore and 4 an empty designation; both count as the line.
    if (end <= 4) return {};
    return name.mid(4, end - 4);
}

bool serves(const PartyStatus& status, const QString& designation) {
    if (status.role != u"machine") return false;
    // An empty designation asks for the line, which any machine side serves; an empty machines
    // list stands for every machine.
    return designation.isEmpty() || status.machines.isEmpty() || status.machines.contains(designation);
}

}  // namespace plant_link
