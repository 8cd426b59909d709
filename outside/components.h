#pragma once
// The registry of outside components. The host application or a test sets a factory before
// the first control is created; until then the library's defaults apply (the Qt error
// display, the installed file service, the embedded process-data server, modal message boxes).
// The defaults that are widgets (the error display, the boxes) come from the widget layer,
// which adds them when it is loaded; a program without it (tessaro-admin) sets its own.
#include <QString>
#include <functional>
#include <memory>

namespace tessaro {

class ErrorDisplay;
class FileService;
class VariableAccess;
class StaticVantic;

struct ComponentFactories {
    std::function<std::unique_ptr<ErrorDisplay>()> errorDisplay;
    std::function<std::unique_ptr<FileService>()> fileService;
    std::function<std::unique_ptr<VariableAccess>()> variableAccess;
    std::function<std::unique_ptr<StaticVantic>()> dataLink;
    // Shows a modal message box with an OK button and returns when it is closed.
    std::function<void(const QString& text)> messageBox;
    // Asks a question with two buttons (their texts given) and returns whether the first,
    // "yes", was pressed; closing the box is "no".
    std::function<bool(const QString& text, const QString& yes, const QString& no)> questionBox;
    // True while the controls sit on a form in Qt Designer (its plugin sets it): a control
    // then starts no timer and no data link and reads nothing from the machine after its
    // creation, so that a form being edited does nothing on its own.
    bool designMode = false;
};

// The factories in force; change members to replace a component.
ComponentFactories& componentFactories();
// Back to the library's defaults, and drops the shared instances below.
void restoreDefaultComponents();

// The module-wide instances, created on first use through the factories and kept while the
// library is loaded. A factory that yields nothing raises "object not set" (91).
FileService& sharedFileService();
// The full name of a name of the installation (as a settings file gives it) through the shared
// file service; empty for an empty name or one the service refuses, which `problem` is told.
QString resolvedInstallationName(const QString& name, const std::function<void(const QString&)>& problem);
VariableAccess& sharedVariableAccess();
// Drops the shared instances, so that the next use creates them anew (tests, a new root).
void releaseSharedComponents();

}  // namespace tessaro
