#pragma once
// Lines on standard error with their priority for systemd's journal. A program that the
// journal reads (a service: systemd sets JOURNAL_STREAM to standard error's device and inode)
// begins each line with "<N>", the syslog priority, which the journal takes as the line's
// priority and removes (SyslogLevelPrefix, on by default); elsewhere (a terminal, a test,
// a pipe) the line is written as it is.
#include <QString>

enum class JournalPriority {
    error = 3,    // the program itself failed (a bad installation, no screen)
    warning = 4,  // an error report of the controls
    notice = 5,   // the text of a message box, shown to the operator
};

// Writes text and a line feed to standard error, as one write, and flushes it. Line breaks
// inside text become blanks, so that the priority holds for all of it.
void writeJournalLine(JournalPriority priority, const QString& text);

// Whether standard error is the journal's stream (JOURNAL_STREAM names it).
bool standardErrorIsJournal();
