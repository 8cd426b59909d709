#include "outside/host/message_box.h"

#include "values/library_name.h"
#include "outside/components.h"
#include "outside/host/modal.h"

#include <QApplication>
#include <QMessageBox>

void MsgBox(const QString& text) {
    ModalBoxScope scope;
    const auto& show = componentFactories().messageBox;
    if (show) show(text);
}

void showModalMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, libraryBaseName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
