/*
 * Builds the shared services lazily from a table of replaceable factories. A getter passes its
 * slot and the matching factory to createOnce, which runs the factory only while the slot is
 * empty. Changing a factory therefore has no effect on an instance already made until
 * releaseSharedComponents() empties the slots.
 */
#include "outside/components.h"
#include "outside/component_defaults.h"

#include "values/failure.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/variable_access.h"

namespace {

// Function-local, so it exists even when addWidgetDefaults() is called during another unit's
// static initialization.
std::function<void(ComponentFactories&)>& widgetDefaults() {
    static std::function<void(ComponentFactories&)> add;
    return add;
}

ComponentFactories defaults() {
    ComponentFactories f;
    f.fileService = makeInstalledFileService;
    f.variableAccess = makeEmbeddedVariableAccess;
    f.dataLink = makeEmbeddedDataLink;
    // The error display and the boxes are widgets: the widget layer adds them when it is
    // linked in (Tessaro.so); a command-line program has none and registers its own.
    if (widgetDefaults()) widgetDefaults()(f);
    return f;
}

std::unique_ptr<FileService>& fileServiceSlot() {
    static std::unique_ptr<FileService> slot;
    return slot;
}

std::unique_ptr<VariableAccess>& variableAccessSlot() {
    static std::unique_ptr<VariableAccess> slot;
    return slot;
}

template <typename T, typename Factory>
T& createOnce(std::unique_ptr<T>& slot, const Factory& factory) {
    if (!slot) {
        // Either throw leaves the slot empty, so a later call tries again, for instance after a
        // factory has been set.
        if (!factory) throw Failure::objectNotSet();
        slot = factory();
        if (!slot) throw Failure::objectNotSet();
    }
    return *slot;
}

}  // namespace

ComponentFactories& tessaro::componentFactories() {
    static ComponentFactories instance = defaults();
    return instance;
}

void addWidgetDefaults(std::function<void(ComponentFactories&)> add) {
    widgetDefaults() = std::move(add);
    // If this is the first use of the registry, defaults() has already run `add` while building
    // it, so `add` must tolerate running twice on the same table.
    if (widgetDefaults()) widgetDefaults()(componentFactories());
}

void tessaro::restoreDefaultComponents() {
    releaseSharedComponents();
    // Assigned in place: references to the table stay valid, but every member is replaced, and
    // designMode returns to false.
    componentFactories() = defaults();
    setLineParties(nullptr);
}

FileService& tessaro::sharedFileService() { return createOnce(fileServiceSlot(), componentFactories().fileService); }

QString tessaro::resolvedInstallationName(const QString& name, const std::function<void(const QString&)>& problem) {
    if (name.isEmpty()) return {};
    try {
        return sharedFileService().ResolveFileName(name);
    } catch (const std::exception& e) {
        problem(QString::fromUtf8(e.what()));
        return {};
    }
}

VariableAccess& tessaro::sharedVariableAccess() {
    return createOnce(variableAccessSlot(), componentFactories().variableAccess);
}

// References obtained earlier from the shared getters dangle after this; fetch them again.
void tessaro::releaseSharedComponents() {
    fileServiceSlot().reset();
    variableAccessSlot().reset();
}
