/*
 * Makes the library quiet for a form editor by replacing its component factories, and feeds the
 * controls from a sample installation looked up beside the plugin first and in the build tree
 * second.
 */
#include "designer/design_mode.h"

#include "api/TessaroComponents.h"
#include "outside/processdata/variable_names.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace tessaro_designer {

namespace {

// A control on a form being edited has nobody to tell: reports and boxes are dropped.
class QuietErrorDisplay : public ErrorDisplay {
public:
    void ErrMessage(double&, QString&, QString&, QString&, bool) override {}
    void CloseMe() override {}
};

QString pluginFolder() {
    Dl_info info{};
    // dladdr finds the loaded file that contains designSample, which serves only as an address
    // inside this code; 0 means no match.
    if (dladdr(reinterpret_cast<void*>(&designSample), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace

QString designSample() {
    const QString installed = QDir(pluginFolder()).filePath(QStringLiteral(TESSARO_DESIGNER_TO_SAMPLE));
    if (QFileInfo(installed).isDir()) return QDir(installed).canonicalPath();
    const QString built = QStringLiteral(TESSARO_BUILD_SAMPLE_DIR);
    if (QFileInfo(built).isDir()) return built;
    return {};
}

void enterDesignMode() {
    ComponentFactories& f = componentFactories();
    f.designMode = true;
    f.errorDisplay = [] { return std::make_unique<QuietErrorDisplay>(); };
    f.messageBox = [](const QString&) {};
    // Every question counts as answered with false, without being shown.
    f.questionBox = [](const QString&, const QString&, const QString&) { return false; };
    EmbeddedServer& machine = embeddedServer();
    const QString sample = designSample();
    if (!sample.isEmpty()) {
        setInstallationRoot(sample);
        // Released only after the factories and the root are set, so that components created later
        // start from the new settings.
        releaseSharedComponents();
        try {
            machine.seedFromFile(QDir(sample).filePath(QStringLiteral("Parameter/Simulation.seed")));
        } catch (const Failure&) {
            // Without the seed the context below is all the controls read.
        }
    }
    // Runs with or without a sample, and after the seed, so that 1024 is the value that stands.
    machine.setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1024}));
}

}  // namespace tessaro_designer
