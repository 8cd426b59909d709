/*
 * Holds a QTimer and the wanted on/off state apart from it: the QTimer runs only while that state
 * is on and the interval is above 0.
 */
#include "outside/host/timer.h"

#include "outside/host/modal.h"

#include <QTimer>

Timer::Timer() : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { runWhenNoModalBox(this, [this] { tick(); }); });
}

Timer::~Timer() { forgetDeferred(this); }

bool Timer::Enabled() const { return enabled_; }

void Timer::setEnabled(bool enabled) {
    // Kept even at interval 0, where the QTimer stays stopped. Setting true again restarts the
    // running interval.
    enabled_ = enabled;
    // An interval of 0 keeps the timer off, as the host framework's timer does.
    if (enabled_ && timer_->interval() > 0) timer_->start();
    else timer_->stop();
    if (!enabled_) forgetDeferred(this);
}

int Timer::Interval() const { return timer_->interval(); }

void Timer::setInterval(int milliseconds) {
    timer_->setInterval(milliseconds);
    // Reapplies the state: going from 0 to 500 starts an enabled timer.
    setEnabled(enabled_);
}

void Timer::tick() { Timer_(); }
