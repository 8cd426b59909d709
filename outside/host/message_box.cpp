/*
 * Passes texts to the registered box components, holding a ModalBoxScope around each call.
 */
#include "outside/host/message_box.h"

#include "outside/components.h"
#include "outside/host/modal.h"

void MsgBox(const QString& text) {
    ModalBoxScope scope;
    const auto& show = componentFactories().messageBox;
    if (show) show(text);
}

bool MsgBoxYesNo(const QString& text, const QString& yes, const QString& no) {
    // Outlives the call below, so callbacks queue until it returns.
    ModalBoxScope scope;
    const auto& ask = componentFactories().questionBox;
    return ask ? ask(text, yes, no) : false;
}
