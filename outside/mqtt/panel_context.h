#pragma once
// A panel's own context on a line: its operator's access level, its machine number, its
// screen width and its writing direction. On a line these never come from the broker, where
// any client that may publish could set them: by default they are local, from section
// [Panel] of the installation's "Parameter\PlantLink.ini" (Level, Machine, Width,
// RightToLeft), and a command line or a host's login provider sets them over those
// (MqttLink::setLocalVariable). Only LevelFromLine=true takes the level from the line, and
// then only from the machine side's retained state (ROOT/state/var/…), which the broker's
// access list lets the machine side alone publish (docs/plant-link.md, "Access list").
#include "values/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace plant_link {

struct PanelContext {
    int level = 0;        // the lowest level: a panel that was given none may do least
    int machine = 1;
    int width = 1024;     // 800, 1024 or 1280
    bool rightToLeft = false;
    bool levelFromLine = false;

    // The four variables with these values, by their names.
    QHash<QString, Variant> variables() const;
};

// The names of the panel's own variables.
const QStringList& panelVariableNames();

// Reads section [Panel] of the settings file (a full name); a missing file or key keeps the
// default, a bad value is added to *problems and the default kept.
PanelContext readPanelContext(const QString& file, QStringList* problems);

}  // namespace plant_link
