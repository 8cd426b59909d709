#pragma once
// The panel's demonstrations: what an operator does on the shown page to reach one of its
// views, done with mouse clicks on the page's real children (touches, as on a panel), so that
// a screenshot shows what the operator sees at that point. Nothing is written to the machine
// or stored.
#include <QString>
#include <QStringList>

class Tessaro;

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
QStringList demoNames();

// Runs the named demonstration on a page that is shown. False, with the reason in *error,
// when the name is unknown or the page did not come to the view (the operator's level or the
// machine's footer do not allow it, for example).
bool runDemo(Tessaro& page, const QString& name, QString* error);
