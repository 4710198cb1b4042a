// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tk {

namespace {
// Null means no clock has been installed, and current() then falls back to the real one.
Clock* installed = nullptr;
quint64 nextSequence = 0;
// The alarm whose action is running, innermost first. It is used just for comparing addresses,
// since the action may already have destroyed the alarm.
const Alarm* firingNow = nullptr;

RealClock& realClock() {
    // Never destroyed: alarms of static objects may outlive main().
    static auto* clock = new RealClock;
    return *clock;
}
} // namespace

Clock& Clock::current() {
    return installed ? *installed : realClock();
}

void Clock::setCurrent(Clock* clock) {
    installed = clock;
}

// The alarm is unscheduled and its clock_ cleared before the action runs, so the action sees
// armed() as false and may arm the same alarm again without that being undone here.
void Clock::fire(Alarm& alarm) {
    alarm.clock_->cancel(alarm);
    alarm.clock_ = nullptr;
    const Alarm* outer = std::exchange(firingNow, &alarm);
    // The action may destroy the alarm: nothing here touches it afterwards.
    try {
        alarm.action_();
    } catch (...) {
        firingNow = outer;
        throw;
    }
    firingNow = outer;
}

Alarm::Alarm(std::function<void()> action) : action_(std::move(action)) {}

Alarm::~Alarm() {
    disarm();
    if (qtTimer_) {
        QObject::disconnect(qtTimer_, nullptr, nullptr, nullptr);
        // Inside its own timeout the Qt timer must outlive the call.
        if (firingNow == this)
            qtTimer_->deleteLater();
        else
            delete qtTimer_;
    }
}

void Alarm::arm(qint64 due) {
    disarm();
    // The clock is remembered, so disarm() reaches the one that holds the alarm even if
    // setCurrent() has switched clocks since.
    clock_ = &Clock::current();
    due_ = due;
    sequence_ = ++nextSequence;
    clock_->schedule(*this);
}

void Alarm::disarm() {
    if (!clock_)
        return;
    clock_->cancel(*this);
    clock_ = nullptr;
}

struct RealClock::Impl {
    QElapsedTimer elapsed;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) {
    impl_->elapsed.start();
}

RealClock::~RealClock() = default;

qint64 RealClock::now() const {
    return impl_->elapsed.elapsed();
}

void RealClock::schedule(Alarm& alarm) {
    if (!alarm.qtTimer_) {
        alarm.qtTimer_ = new QTimer;
        // Qt's default coarse timers drift by several percent.
        alarm.qtTimer_->setTimerType(Qt::PreciseTimer);
        alarm.qtTimer_->setSingleShot(true);
        Alarm* target = &alarm;
        QObject::connect(alarm.qtTimer_, &QTimer::timeout, [target] { Clock::fire(*target); });
    }
    // An overdue alarm gets a delay of 0: due 1500 at time 1200 waits 300 ms, due 1000 waits none.
    alarm.qtTimer_->start(int(std::clamp<qint64>(alarm.due() - now(), 0, INT_MAX)));
}

void RealClock::cancel(Alarm& alarm) {
    if (alarm.qtTimer_)
        alarm.qtTimer_->stop();
}

// Alarms still queued are marked as disarmed; otherwise their next disarm() would call a destroyed
// clock.
VirtualClock::~VirtualClock() {
    for (auto& [key, alarm] : queue_)
        alarm->clock_ = nullptr;
}

void VirtualClock::advanceTo(qint64 time) {
    while (fireNext(time)) {
    }
    now_ = std::max(now_, time);
}

bool VirtualClock::fireNext(qint64 limit) {
    if (queue_.empty() || queue_.begin()->first.first > limit)
        return false;
    Alarm* alarm = queue_.begin()->second;
    // An alarm armed for a past time must not turn the clock back: due 50 at time 80 leaves it at
    // 80.
    now_ = std::max(now_, alarm->due());
    fire(*alarm);
    return true;
}

qint64 VirtualClock::nextDue() const {
    return queue_.empty() ? -1 : queue_.begin()->first.first;
}

void VirtualClock::schedule(Alarm& alarm) {
    // cancel() rebuilds this key from the alarm, so its due time and sequence must stay unchanged
    // while it is queued; arm() therefore disarms first.
    queue_[{alarm.due(), alarm.sequence()}] = &alarm;
}

void VirtualClock::cancel(Alarm& alarm) {
    queue_.erase({alarm.due(), alarm.sequence()});
}

} // namespace tk
