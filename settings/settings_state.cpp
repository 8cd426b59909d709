/*
 * Calls each module's own reset in turn and keeps no state itself.
 */
#include "settings/settings_state.h"

#include "settings/change_log.h"
#include "settings/ini_image.h"
#include "settings/preset_defs.h"

void resetSettingsState() {
    resetIniImage();
    resetPresetDefs();
    change_log::reset();
}
