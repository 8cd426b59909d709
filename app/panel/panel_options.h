#pragma once
// The command line of tessaro-panel. Parsing is pure: it reads the arguments (without the
// program's name) and says what to do, or why the line is wrong; it touches nothing else.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct PanelOptions {
    QString root;                     // --root DIR; empty: the sample installation
    std::optional<int16_t> width;     // --width 800|1024|1280 -> "parameter<.aufloesung>"
    std::optional<int16_t> level;     // --level 0..5 -> "Ch-1.intern<.passwort>"
    std::optional<int16_t> machine;   // --machine N -> "Ch-1.intern<.aktuelle_maschine>"
    QString language;                 // --language CODE; empty: the table's first language
    bool rtl = false;                 // --rtl -> "Ch-1.param_client<.arabisch>" True
    QString screenshot;               // --screenshot FILE: write the page as PNG and exit
    QString demo;                     // --demo NAME: touches that bring the page to a view
    QString link;                     // --link mqtt://HOST:PORT/ROOT: the plant link; empty: embedded server
    bool firstFrame = false;          // --first-frame: exit once the page's first frame is painted
    bool help = false;                // --help
    bool version = false;             // --version
};

struct ParsedOptions {
    PanelOptions options;
    QString error;  // empty when the line is good; else one sentence naming the bad option
    bool ok() const { return error.isEmpty(); }
};

// Options may be written "--width 1024" or "--width=1024"; a later option of the same name
// replaces an earlier one. Anything else (an unknown option, a missing or bad value, a bare
// word) is an error.
ParsedOptions parsePanelOptions(const QStringList& arguments);

// The highest machine number that --machine takes.
inline constexpr int16_t kHighestMachine = 99;

// "usage: tessaro-panel [--root DIR] …", one line.
QString panelUsageLine();
// The usage line followed by one line per option.
QString panelHelpText();
