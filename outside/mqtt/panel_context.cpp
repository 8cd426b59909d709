/*
 * Reads the [Panel] section of a settings file into a PanelContext and turns such a context into
 * variables keyed by name. Reading starts from the defaults and overwrites a number only with an
 * entry that passes its checks, so a bad entry costs a report, not the whole context.
 */
#include "outside/mqtt/panel_context.h"

#include "outside/mqtt/link_settings.h"
#include "outside/processdata/variable_names.h"
#include "outside/profile/profile_file.h"

#include <QFileInfo>

namespace plant_link {

namespace {

// A missing key and an entry left blank look the same to the caller: both come back as empty text.
QString panelEntry(const QString& file, const char* key) {
    QString value;
    GetPrivateProfileString(QStringLiteral("Panel"), QString::fromLatin1(key), QString(), value, 256, file);
    return value.trimmed();
}

// Other text, a missing entry included, counts as no and is not reported as a problem.
bool yes(const QString& text) {
    const QString t = text.toLower();
    return t == u"1" || t == u"true" || t == u"yes";
}

}  // namespace

// levelFromLine is left out: it is a setting, not one of the variables.
QHash<QString, Variant> PanelContext::variables() const {
    return {{ProcessVariable::passwort(), Variant(int16_t(level))},
            {ProcessVariable::aktuelleMaschine(), Variant(int16_t(machine))},
            {ProcessVariable::aufloesung(), Variant(int16_t(width))},
            {ProcessVariable::arabisch(), Variant(rightToLeft)}};
}

const QStringList& panelVariableNames() {
    static const QStringList names{ProcessVariable::passwort(), ProcessVariable::aktuelleMaschine(),
                                   ProcessVariable::aufloesung(), ProcessVariable::arabisch()};
    return names;
}

PanelContext readPanelContext(const QString& file, QStringList* problems) {
    PanelContext c;
    if (file.isEmpty() || !QFileInfo(file).isFile()) return c;
    const auto number = [&](const char* key, int low, int high, int& target) {
        const QString text = panelEntry(file, key);
        if (text.isEmpty()) return;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok && v >= low && v <= high)
            target = v;
        else if (problems)
            *problems << QStringLiteral("%1: [Panel] %2 must be a whole number from %3 to %4, not '%5'")
                             .arg(linkSettingsFileName(), QString::fromLatin1(key))
                             .arg(low)
                             .arg(high)
                             .arg(text);
    };
    number("Level", 0, 5, c.level);
    number("Machine", 1, 5, c.machine);
    // The range check alone lets 900 through, so the earlier width is kept to go back to: 900 is
    // reported and becomes 1024 again, while 700 never reaches c.width.
    const int widthBefore = c.width;
    number("Width", 800, 1280, c.width);
    if (c.width != 800 && c.width != 1024 && c.width != 1280) {
        if (problems) *problems << QStringLiteral("%1: [Panel] Width must be 800, 1024 or 1280").arg(linkSettingsFileName());
        c.width = widthBefore;
    }
    c.rightToLeft = yes(panelEntry(file, "RightToLeft"));
    c.levelFromLine = yes(panelEntry(file, "LevelFromLine"));
    return c;
}

}  // namespace plant_link
