#pragma once
// The built sample installation as the bench's installation, as a panel at 1280 pixels has it.
namespace tessaro { class EmbeddedServer; }

// The library's module-wide state back to a freshly loaded one, the sample installation
// (TESSARO_SAMPLE_DIR) as the installation root, the embedded process-data server emptied and
// seeded from "Parameter/Simulation.seed" with the panel width 1280, reports counted
// (counted_reports.h). The server is returned for the bench's own variables.
EmbeddedServer& useSampleInstallation();
