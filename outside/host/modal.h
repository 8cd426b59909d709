#pragma once
// While one of the library's modal message boxes is open, its nested event loop would let
// timer ticks and data-link events run inside the procedure that opened the box. The library
// holds them back instead and runs each once after the last box has closed and the procedure
// that opened it has returned to the event loop (the run is posted).
#include <functional>

// True while a box of the library is open.
bool modalBoxOpen();

// Runs the callback now, or, while a box is open (or callbacks still wait for their posted
// run), once from the event loop after the box closed. Callbacks queued
// under the same key run only once (a second tick of the same timer adds nothing).
void runWhenNoModalBox(const void* key, std::function<void()> callback);

// Marks a box open for its lifetime; the outermost guard runs what waited when it ends.
class ModalBoxScope {
public:
    ModalBoxScope();
    ~ModalBoxScope();
    ModalBoxScope(const ModalBoxScope&) = delete;
    ModalBoxScope& operator=(const ModalBoxScope&) = delete;
};

// Forgets a key's waiting callback (a timer or link that is destroyed).
void forgetDeferred(const void* key);
