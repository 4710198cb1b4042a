// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/timer.h"

#include "toolkit/application.h"

namespace tk {

Timer::Timer() : alarm_([this] { tick(); }) {
    restart();
}

Timer::~Timer() = default;

void Timer::setInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

qint64 Timer::nextTick() const {
    return alarm_.armed() ? alarm_.due() : -1;
}

void Timer::restart() {
    if (running())
        alarm_.arm(Clock::current().now() + interval_);
    else
        alarm_.disarm();
}

void Timer::tick() {
    // The next tick counts from when this one was due, so a late tick does
    // not shift the ones after it; a tick that is a whole interval late
    // counts from now, so no burst of catch-up ticks follows a stall.
    const qint64 now = Clock::current().now();
    qint64 next = alarm_.due() + interval_;
    if (next <= now)
        next = now + interval_;
    alarm_.arm(next);
    if (onTimer)
        Application::instance().guard([this] { onTimer(this); });
}

void Timer::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Interval"))
        setInterval(intValue(path, value));
    else if (path == QLatin1String("Enabled"))
        setEnabled(boolValue(path, value));
    else if (path == QLatin1String("OnTimer"))
        onTimer = handlerFor(value);
    else if (path == QLatin1String("Left") || path == QLatin1String("Top") || path == QLatin1String("Tag"))
        intValue(path, value); // where the designer placed it
    else
        unknownProperty(path);
}

} // namespace tk
