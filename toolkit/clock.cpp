#include "toolkit/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tk {

namespace {
Clock* installed = nullptr;
quint64 nextSequence = 0;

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

void Clock::fire(Alarm& alarm) {
    alarm.clock_->cancel(alarm);
    alarm.clock_ = nullptr;
    alarm.action_();
}

Alarm::Alarm(std::function<void()> action) : action_(std::move(action)) {}

Alarm::~Alarm() {
    disarm();
    realClock().forget(*this);
}

void Alarm::arm(qint64 due) {
    disarm();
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
    std::map<Alarm*, std::unique_ptr<QTimer>> timers;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) {
    impl_->elapsed.start();
}

RealClock::~RealClock() = default;

qint64 RealClock::now() const {
    return impl_->elapsed.elapsed();
}

void RealClock::schedule(Alarm& alarm) {
    auto& timer = impl_->timers[&alarm];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Qt's default coarse timers drift by several percent.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        Alarm* target = &alarm;
        QObject::connect(timer.get(), &QTimer::timeout, [target] { Clock::fire(*target); });
    }
    timer->start(int(std::clamp<qint64>(alarm.due() - now(), 0, INT_MAX)));
}

void RealClock::cancel(Alarm& alarm) {
    auto it = impl_->timers.find(&alarm);
    if (it != impl_->timers.end())
        it->second->stop();
}

void RealClock::forget(Alarm& alarm) {
    auto it = impl_->timers.find(&alarm);
    if (it == impl_->timers.end())
        return;
    // The alarm may go away inside its own timeout.
    it->second.release()->deleteLater();
    impl_->timers.erase(it);
}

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
    now_ = std::max(now_, alarm->due());
    fire(*alarm);
    return true;
}

qint64 VirtualClock::nextDue() const {
    return queue_.empty() ? -1 : queue_.begin()->first.first;
}

void VirtualClock::schedule(Alarm& alarm) {
    queue_[{alarm.due(), alarm.sequence()}] = &alarm;
}

void VirtualClock::cancel(Alarm& alarm) {
    queue_.erase({alarm.due(), alarm.sequence()});
}

} // namespace tk
