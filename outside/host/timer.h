#pragma once
// A timer of a control: Enabled, Interval and one tick handler, as the host framework's timer.
// Ticks run on the user-interface thread; while a message box of the library is open they
// wait and run once after it closes. Tests call tick() instead of waiting.
#include "values/event.h"

#include <memory>

class QTimer;

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const;
    void setEnabled(bool enabled);
    int Interval() const;          // milliseconds
    void setInterval(int milliseconds);

    // Runs the tick handler as the elapsed interval would.
    void tick();

    Event<> Timer_;  // the tick handler (the control's "<name>_Timer")

private:
    std::unique_ptr<QTimer> timer_;
    bool enabled_ = false;
};
