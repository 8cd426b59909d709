/*
 * Puts shared module state, installation root and embedded server into one known starting state,
 * so that a bench does not inherit what an earlier one left.
 */
#include "bench/support/sample_installation.h"

#include "bench/support/counted_reports.h"
#include "widgets/common/module_state.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "settings/settings_state.h"

#include <QDir>

EmbeddedServer& useSampleInstallation() {
    resetCommonState();
    resetSettingsState();
    const QString root = QStringLiteral(TESSARO_SAMPLE_DIR);
    setInstallationRoot(root);
    EmbeddedServer& server = embeddedServer();
    server.reset();
    server.seedFromFile(QDir(root).filePath(QStringLiteral("Parameter/Simulation.seed")));
    // Set after the seeding, so that 1280 holds whatever width the seed file gives.
    server.setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
    countReports();
    return server;
}
