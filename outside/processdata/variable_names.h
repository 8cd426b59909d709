#pragma once
// The names of the process variables and data-link items that the library uses, exactly as the
// process-data server knows them (angle brackets included). One place, so that the controls,
// the panel application, the seed file and the tests cannot drift apart.
#include <QString>

namespace ProcessVariable {

// Written at creation: the library's name.
inline QString ocxName() { return QStringLiteral("Ch-1.intern<.ocxname>"); }
// Read as Integer at creation.
inline QString aktuelleMaschine() { return QStringLiteral("Ch-1.intern<.aktuelle_maschine>"); }
inline QString maschinenanzahl() { return QStringLiteral("parameter<.maschinenanzahl>"); }
inline QString passwort() { return QStringLiteral("Ch-1.intern<.passwort>"); }
// Read as String: the designation of machine n, e.g. parameter<.maschinenbez_1>.
inline QString maschinenbez(int machine) {
    return QStringLiteral("parameter<.maschinenbez_") + QString::number(machine) + QLatin1Char('>');
}
// Read as Boolean at creation.
inline QString uhrzeiteingabe() { return QStringLiteral("parameter<.uhrzeiteingabe>"); }
// The panel's width in pixels (Integer) and the right-to-left flag (Boolean).
inline QString aufloesung() { return QStringLiteral("parameter<.aufloesung>"); }
inline QString arabisch() { return QStringLiteral("Ch-1.param_client<.arabisch>"); }
// The switch for manual downtime reasons: read and written.
inline QString bdeManuellerStillstand() { return QStringLiteral("parameter<.bde_manueller_stillstand>"); }
// The manual downtime timer of the machine with this designation, e.g. for "M1":
// Ch1.M1_T_zyk_fehler<.mM1_md_timer>.
// Built in one allocation: the cyclic refresh names five of them every 500 ms.
inline QString manualDowntimeTimer(const QString& designation) {
    static constexpr QLatin1StringView head("Ch1."), middle("_T_zyk_fehler<.m"), tail("_md_timer>");
    QString name;
    name.reserve(head.size() + middle.size() + tail.size() + 2 * designation.size());
    name.append(head).append(designation).append(middle).append(designation).append(tail);
    return name;
}
// The variable that the timer field of the page (SollwertZahl(7)) is bound to.
inline QString sollwertZahl7() { return QStringLiteral("Ch-1.intern_v<.i1_01>"); }

}  // namespace ProcessVariable

namespace DataLinkItems {

// The sheet of the machine's brand data and its cells: b1 the command, b4 the company name,
// b13 to b15 long name, short name and code.
inline QString sheet() { return QStringLiteral("_pp"); }
// What the presets page connects: group 0 the company name, group 1 the brand cells.
inline QString brandData() { return QStringLiteral("_pp!b4,b13-b16"); }
// The two write requests: company name with command 2, brand with command 1.
inline QString companyRequest() { return QStringLiteral("_pp!b4,b1"); }
inline QString brandRequest() { return QStringLiteral("_pp!b13-b15,b1"); }

}  // namespace DataLinkItems
