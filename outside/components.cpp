#include "outside/components.h"

#include "values/failure.h"
#include "outside/errordisplay/error_display.h"
#if !defined(TESSARO_CORE_ONLY)
#include "outside/errordisplay/host_window_placement.h"
#include "outside/errordisplay/qt_error_display.h"
#include "outside/host/message_box.h"
#endif
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/variable_access.h"

namespace {

ComponentFactories defaults() {
    ComponentFactories f;
    f.fileService = makeInstalledFileService;
    f.variableAccess = makeEmbeddedVariableAccess;
    f.dataLink = makeEmbeddedDataLink;
    // The error display and the boxes are widgets: the command-line programs' core
    // (TESSARO_CORE_ONLY) has none, and a program built on it registers its own.
#if !defined(TESSARO_CORE_ONLY)
    // Beside the host's window, never over it (a host without a window manager included).
    f.errorDisplay = [] { return makeQtErrorDisplay(besideHostWindow); };
    f.messageBox = showModalMessageBox;
    f.questionBox = showModalQuestionBox;
#endif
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

void tessaro::restoreDefaultComponents() {
    releaseSharedComponents();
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

void tessaro::releaseSharedComponents() {
    fileServiceSlot().reset();
    variableAccessSlot().reset();
}
