/*
 * Prepares one run of the panel by filling shared state that the page reads later: the component
 * factories, the installation root, the language table and the process variables. setUpComponents
 * comes first, because the seed file and the language table are looked up under the root it sets,
 * and placeErrorDisplayOn inspects the message box it installed. The command line's context values
 * then go either into the embedded server through prepareServer or into a plant link through
 * preparePlantLink. Problems come back as text for the caller to report.
 */
#include "app/panel/panel_setup.h"

#include "app/panel/console_components.h"
#include "app/panel/panel_options.h"
#include "app/panel/panel_window.h"
#include "common/plant_link_reports.h"
#include "widgets/common/scaling.h"
#include "values/library_name.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "widgets/errordisplay/qt_error_display.h"
#include "outside/host/journal_line.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/host/message_box.h"
#include "widgets/kit/language_table.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/mqtt_adapters.h"
#include "outside/mqtt/mqtt_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <exception>

QString seedFileName() { return QStringLiteral("Parameter\\Simulation.seed"); }

QString defaultInstallationFolder(const QString& programFolder) {
    // The order is the preference, since the first candidate that is a folder wins. With the
    // program in /opt/t/bin, /opt/t/bin/../sample is tried first and is returned as /opt/t/sample.
    QStringList candidates = {programFolder + QStringLiteral("/../sample"),
                              programFolder + QStringLiteral("/sample"),
                              programFolder + QStringLiteral("/../share/tessaro/sample")};
#ifdef TESSARO_SAMPLE_DIR
    candidates << QStringLiteral(TESSARO_SAMPLE_DIR);
#endif
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir()) return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

// The factories are replaced before the shared components are released, so whatever is created
// afterwards comes from the new factories and the new root.
void setUpComponents(const QString& folder, bool console) {
    setInstallationRoot(folder);
    ComponentFactories& f = componentFactories();
    if (console) {
        f.errorDisplay = makeConsoleErrorDisplay;
        f.messageBox = showConsoleMessage;
    } else {
        f.errorDisplay = [] { return makeQtErrorDisplay(); };
        // Stored as a plain function, not wrapped in a lambda: placeErrorDisplayOn recognises it
        // by its function pointer.
        f.messageBox = showPanelMessageBox;
    }
    // A service of an earlier root must not outlive the change.
    releaseSharedComponents();
    // The table belongs to the installation, so it is read again once the root has changed.
    language::reload();
}

void showPanelMessageBox(const QString& text) {
    // A box on a panel that nobody watches (VNC, a service) leaves its text in the log.
    writeJournalLine(JournalPriority::notice, QStringLiteral("tessaro-panel: message: ") + text);
    // The active window is only the fallback; a visible panel window, found by the object name its
    // constructor sets, replaces it. With neither, the box has no parent.
    QWidget* over = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("panelWindow") && w->isVisible()) over = w;
    }
    QMessageBox box(QMessageBox::NoIcon, libraryBaseName(), text, QMessageBox::Ok, over);
    // Without this Qt guesses the format, and a text that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    if (layoutValues().Arabisch) box.setLayoutDirection(Qt::RightToLeft);
    // Blocks the caller until the box is closed, while a nested event loop keeps handling timers
    // and posted events.
    box.exec();
}

void placeErrorDisplayOn(PanelWindow& window) {
    ComponentFactories& f = componentFactories();
    // The console's peers (a screenshot run) stay as they are.
    const auto* box = f.messageBox.target<void (*)(const QString&)>();
    // target gives null when the factory is empty or holds another kind of callable; the
    // comparison then tells this message box from another function with the same signature.
    if (!box || *box != showPanelMessageBox) return;
    // The guarded pointer turns null when the window is destroyed, so a factory that outlives the
    // window yields an empty place instead of a dangling reference.
    f.errorDisplay = [on = QPointer<PanelWindow>(&window)] {
        return makeQtErrorDisplay([on] { return on ? errorDisplayPlace(*on) : ErrorDisplayPlace{}; });
    };
}

// The code must match a table entry exactly, including letter case. On failure the current
// language stays as it was; error may be null when the caller needs no reason.
bool chooseLanguage(const QString& code, QString* error) {
    const QStringList known = language::languages();
    if (!known.contains(code)) {
        if (error) {
            *error = known.isEmpty()
                         ? QStringLiteral("--language %1: the installation has no language table").arg(code)
                         : QStringLiteral("--language must be one of %1, not '%2'").arg(known.join(u", "), code);
        }
        return false;
    }
    language::setCurrent(code);
    return true;
}

QStringList prepareServer(const PanelOptions& options) {
    QStringList problems;
    EmbeddedServer& server = embeddedServer();
    QString seed;
    // A failure to resolve the name leaves seed empty, which skips the seeding but not the options
    // below.
    try {
        seed = sharedFileService().ResolveFileName(seedFileName());
    } catch (const std::exception& e) {
        problems << QString::fromUtf8(e.what());
    }
    if (!seed.isEmpty()) {
        if (!QFileInfo(seed).isFile()) {
            problems << QStringLiteral("no seed file '%1': the simulated machine starts empty").arg(seed);
        } else {
            try {
                server.seedFromFile(seed);
            } catch (const std::exception& e) {
                problems << QString::fromUtf8(e.what());
            }
        }
    }
    // The context options override the seed, as a line's settings would.
    if (options.width) server.setVariable(ProcessVariable::aufloesung(), Variant(*options.width));
    // The test asks whether the option was given, not whether it is nonzero, so --level 0 does set
    // the variable to 0.
    if (options.level) server.setVariable(ProcessVariable::passwort(), Variant(*options.level));
    if (options.machine) server.setVariable(ProcessVariable::aktuelleMaschine(), Variant(*options.machine));
    // Without --rtl nothing is written, so a value from the seed stays.
    if (options.rtl) server.setVariable(ProcessVariable::arabisch(), Variant(true));
    return problems;
}

// A bad address returns early with link untouched and nothing installed. Problems from the
// settings alone do not stop the link, so a nonempty result does not mean that there is none.
QStringList preparePlantLink(const PanelOptions& options, std::shared_ptr<plant_link::MqttLink>& link) {
    QStringList problems;
    plant_link::LinkSettings settings = plant_link::readLinkSettings(&problems);
    QString why;
    if (!plant_link::parseLinkAddress(options.link, settings, why)) {
        problems << QStringLiteral("--link: ") + why;
        return problems;
    }
    link = std::make_shared<plant_link::MqttLink>(settings, plantLinkReporter(QStringLiteral("tessaro-panel")));
    // The local values are set before the link is installed, so that the first reader to reach it
    // finds this panel's context.
    if (options.width) link->setLocalVariable(ProcessVariable::aufloesung(), Variant(*options.width));
    if (options.level) link->setLocalVariable(ProcessVariable::passwort(), Variant(*options.level));
    if (options.machine) link->setLocalVariable(ProcessVariable::aktuelleMaschine(), Variant(*options.machine));
    if (options.rtl) link->setLocalVariable(ProcessVariable::arabisch(), Variant(true));
    plant_link::installPlantLink(link);
    return problems;
}
