#pragma once
// The panel's demonstrations: what an operator does on the shown page to reach one of its
// views, done with mouse clicks on the page's real children (touches, as on a panel), so that
// a screenshot shows what the operator sees at that point. Nothing is written to the machine
// or stored, except by a demonstration that writes (failed): that one runs on a copy of the
// installation (DemoInstallation) and the embedded server, never on what it was given.
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class Tessaro;
struct PanelOptions;

// The names --demo takes, in the order of --help:
//   page     the page as shown, nothing touched
//   brands   the brand list open for choosing (a touch on the short-name row)
//   pending  a chosen brand waiting to be sent, in green (the list, page down, a pick, Ok)
//   timer    the timer's input mask open (a touch on the timer row)
//   editing  the brand list in editing mode (key 6)
//   keyboard a brand's short name being typed on the on-screen keyboard (key 6, a touch on
//            the short-name row, three letters)
//   keyboard-long, keyboard-company, keyboard-code
//            the same on the long-name, company and code rows ("-7" typed at the end)
//   refusal  the hint of a refused touch (key 6, then the switch while the list is open)
//   failed   a write that failed: the timer changed to 45 on its input mask and sent with key
//            10 while the embedded server refuses machine 2's timer variable; the box names
//            the value not sent, the machine and the server's reason, and the timer field is
//            grey (not what every machine has). In a picture nobody can close a modal box: the
//            box is drawn on the window as the panel shows it.
QStringList demoNames();

// Runs the named demonstration on a page that is shown. False, with the reason in *error,
// when the name is unknown or the page did not come to the view (the operator's level or the
// machine's footer do not allow it, for example).
bool runDemo(Tessaro& page, const QString& name, QString* error);

// Where a demonstration runs. Most only look and run on the installation given. One that
// writes (failed) stores in the installation's files (Parameter\Program.ini, the change log)
// and sends to the machines for real, through the page's own paths, so that what it shows is
// what an operator meets: it runs on a copy of the installation in a temporary folder, kept
// while this object lives, and on the embedded server only (never over a plant link, where
// the machines are real).
class DemoInstallation {
public:
    DemoInstallation();
    ~DemoInstallation();
    DemoInstallation(const DemoInstallation&) = delete;
    DemoInstallation& operator=(const DemoInstallation&) = delete;

    // The installation folder that the run uses: root itself, or for a demonstration that
    // writes a fresh copy of it. Empty, with the reason in *error, when the copy cannot be made
    // or the options name a plant link for such a demonstration.
    QString folderFor(const PanelOptions& options, const QString& root, QString* error);
    // Whether the page's writes are to reach the embedded server: a picture of such a
    // demonstration must not run on components that drop every write.
    bool writes() const { return copy_ != nullptr; }

private:
    std::unique_ptr<QTemporaryDir> copy_;
};
