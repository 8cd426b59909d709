#pragma once
// Setting up the outside components for one run of the panel, before the page is created:
// the file service rooted at the installation folder, the error display and the message box,
// the language, and the embedded process-data server seeded from the installation with the
// command line's context on top. The page then learns everything the way it does on a line.
#include <QString>
#include <QStringList>

#include <memory>

struct PanelOptions;
class PanelWindow;
namespace plant_link {
class MqttLink;
}

// The relative name of the simulated machine's seed file in an installation.
QString seedFileName();

// The installation folder to use when no --root is given: the sample installation beside the
// program's build tree ("<program folder>/../sample", "<program folder>/sample"), the installed
// one ("<program folder>/../share/tessaro/sample"), else the one the build made
// (TESSARO_SAMPLE_DIR). Empty when none of them is a folder.
QString defaultInstallationFolder(const QString& programFolder);

// Roots the file service at folder and installs the peers: with console True, error reports
// and message boxes become lines on standard error (nobody looks at the screen); otherwise
// the Qt error display and modal message boxes.
void setUpComponents(const QString& folder, bool console);

// The panel's message box: modal, over the panel's window (centred on it and above it while
// the window is shown), plain text, right to left on a right-to-left panel.
void showPanelMessageBox(const QString& text);

// Error displays made from now on come up on this window, below its page's rows (see
// errorDisplayPlace). A run that writes its reports to standard error keeps doing so.
void placeErrorDisplayOn(PanelWindow& window);

// Chooses the language of the texts; false (with the reason in *error) when the installation's
// table has no column of that code.
bool chooseLanguage(const QString& code, QString* error);

// Seeds the embedded server from the installation's seed file, then sets the process variables
// of the command line's context options. Returns the problems met (a missing or unreadable
// seed), one sentence each; the run goes on with whatever was set.
QStringList prepareServer(const PanelOptions& options);

// For --link: opens the plant link with the installation's settings (Parameter\PlantLink.ini)
// and the option's broker address, waits (bounded) for the line's retained values, makes the
// context options the panel's own local variables (the line's topics serve every panel) and
// registers the link for VariableAccess and the data links. The link's reports go to
// standard error. Returns the problems met, one sentence each.
QStringList preparePlantLink(const PanelOptions& options, std::shared_ptr<plant_link::MqttLink>& link);
