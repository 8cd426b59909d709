#pragma once
// The plant link for a host application: the line's process data from the plant's MQTT broker
// instead of the embedded server (installed as <prefix>/include/Tessaro/TessaroPlantLink.h).
// The topic scheme and the payload are in docs/plant-link.md, the settings in
// docs/processdata.md, the use from a host in docs/integration.md.
//
//   tessaro::setInstallationRoot(root);  // the settings are the installation's Parameter\PlantLink.ini
//   QStringList problems;
//   const bool linked = tessaro::installPlantLink(QStringLiteral("mqtt://broker:1883/plant/line1"), problems);
//   for (const QString& problem : problems) ...;  // tell the operator or the log
//   if (!linked) ...;                              // the embedded server stays in place
//
// Call it after setInstallationRoot and before the first control is created: creation waits
// (at most the settings' GatherMs) for the values that the line's machines last reported, so
// that the page is created with them. Only the connection's address, the link's reports and
// the panel's own variables are the host's choice; everything else is the installation's.
#include "values/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaro {

struct PlantLinkOptions {
    // Receives each report of the running link (the link lost or back, a payload refused, a
    // write the broker did not confirm, a password file refused), one sentence each on the
    // user-interface thread; never a password. Empty: each report goes to the error display,
    // folded like every report, and is a line on standard error.
    std::function<void(const QString& report)> reported;
    // The panel's own context, answered by the panel and never published: several panels of
    // a line share the line's topics, but each has its machine number, access level, width …
    // by the variables' names, e.g. "Ch-1.intern<.aktuelle_maschine>" → Variant(int16_t(2)).
    QHash<QString, Variant> localVariables;
};

// Opens the plant link to `address` ("mqtt://HOST[:PORT]/ROOT", "mqtts://…" for TLS) with
// the installation's settings (login, TLS files, client name, waits) and puts it in the
// registry of outside components: VariableAccess and the data links are created on it from
// then on, and the registry keeps it until restoreDefaultComponents() or another install.
//
// Returns false when `address` is not such an address; nothing is installed then, and the
// reason is added to `problems` (no topic root, a login in the address, a bad port …).
// Returns true otherwise, also when the broker cannot be reached yet: the link keeps trying
// by itself, reads fail with the server's "unavailable" failure until the first values came,
// writes fail with it while the link is down. Settings that the installation's file gets
// wrong (a bad number, a bad root) are added to `problems` too, one sentence each, and their
// defaults apply.
bool installPlantLink(const QString& address, QStringList& problems, const PlantLinkOptions& options = {});

}  // namespace tessaro
