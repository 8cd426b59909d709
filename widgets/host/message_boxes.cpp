/*
 * Both functions write their journal line before exec(), which holds the caller until the box
 * closes, so the text is on record while the box still waits.
 */
#include "widgets/host/message_boxes.h"

#include "values/library_name.h"
#include "outside/host/journal_line.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void showModalMessageBox(const QString& text) {
    // A box on a panel that nobody watches (VNC, a service) leaves its text in the log.
    writeJournalLine(JournalPriority::notice, libraryBaseName() + QStringLiteral(" message: ") + text);
    QMessageBox box(QMessageBox::NoIcon, libraryBaseName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool showModalQuestionBox(const QString& text, const QString& yes, const QString& no) {
    // The three-argument arg() fills all places in one pass, so a "%2" inside the question text
    // stays as it is.
    writeJournalLine(JournalPriority::notice,
                     libraryBaseName() + QStringLiteral(" question: %1 [%2/%3]").arg(text, yes, no));
    QMessageBox box(QMessageBox::Question, libraryBaseName(), text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::NoRole);
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    // Escape or closing the box counts as the no button, so both return false.
    return box.clickedButton() == yesButton;
}
