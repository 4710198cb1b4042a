// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time is injected: every timer and every time-dependent state of the game
// asks the current clock. The program runs on the event loop's clock; tests
// install a virtual clock that they advance by exact milliseconds.

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class QTimer;

namespace tk {

class Alarm;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary, fixed origin; never goes back.
    virtual qint64 now() const = 0;

    // The clock every timer and player uses (the real one unless a test installed another).
    static Clock& current();
    static void setCurrent(Clock* clock); // null restores the real clock

protected:
    friend class Alarm;
    // The alarm is due at alarm.due(); it stays scheduled until cancelled or fired.
    virtual void schedule(Alarm& alarm) = 0;
    virtual void cancel(Alarm& alarm) = 0;
    // Called by the clock when the alarm is due: unschedules it, then runs it.
    static void fire(Alarm& alarm);
};

// One pending call on a clock at an absolute due time; timers are built on it.
class Alarm {
public:
    explicit Alarm(std::function<void()> action);
    ~Alarm();
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    // Schedules the call on the current clock, replacing an earlier one.
    void arm(qint64 due);
    void disarm();
    bool armed() const { return clock_ != nullptr; }
    qint64 due() const { return due_; }
    // Increases with every arm(): among alarms due at the same time, the one
    // armed first fires first.
    quint64 sequence() const { return sequence_; }

private:
    friend class Clock;
    friend class VirtualClock;
    friend class RealClock;
    std::function<void()> action_;
    Clock* clock_ = nullptr;
    QTimer* qtTimer_ = nullptr; // made by the real clock on first use
    qint64 due_ = 0;
    quint64 sequence_ = 0;
};

// The program's clock: a monotonic wall clock whose alarms are precise
// single-shot Qt timers on the running event loop.
class RealClock : public Clock {
public:
    RealClock();
    ~RealClock() override;
    qint64 now() const override;

protected:
    void schedule(Alarm& alarm) override;
    void cancel(Alarm& alarm) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A clock that moves only when told. advance() fires every alarm that falls
// due on the way, in order of due time and, for equal times, in the order
// they were armed; alarms armed by those calls fire too if they fall due
// before the end. While an alarm's call runs, now() is its due time.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(qint64 start = 0) : now_(start) {}
    ~VirtualClock() override;
    qint64 now() const override { return now_; }

    void advance(qint64 ms) { advanceTo(now_ + ms); }
    void advanceTo(qint64 time);
    // Fires the earliest alarm due at or before `limit` and returns true, or
    // returns false when there is none (now() then stays).
    bool fireNext(qint64 limit);
    // The due time of the earliest alarm, or -1 when none is armed.
    qint64 nextDue() const;
    std::size_t pending() const { return queue_.size(); }

protected:
    void schedule(Alarm& alarm) override;
    void cancel(Alarm& alarm) override;

private:
    qint64 now_;
    std::map<std::pair<qint64, quint64>, Alarm*> queue_;
};

} // namespace tk
