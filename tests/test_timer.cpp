// SPDX-License-Identifier: GPL-3.0-or-later
// Timers on the virtual clock: when they tick, what restarts them, the order
// of simultaneous ticks, and errors inside a tick.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/timer.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

using tktest::ToolkitTest;

namespace {

// Timers are armed on the fixture's virtual clock, advance moves the time, and the logged tick
// times are compared with exact values in milliseconds. Handlers run inside advance, so a handler
// may change its own timer, start another one, throw or even advance again, and the tests pin down
// what follows. The last two tests make a clock of their own the current one: LateClock fires by
// hand at a chosen moment, and RealClock is driven by Qt's event loop. Such a clock has to be
// current before anything is armed on it, and is given up before it goes out of scope.
class TimerTest : public ToolkitTest {
protected:
    // A timer whose ticks are logged as clock times relative to the start.
    std::unique_ptr<tk::Timer> makeTimer(int interval, bool enabled, std::vector<qint64>& log) {
        // The log is captured by reference, so the caller's vector must live as long as the timer
        // can tick.
        auto t = std::make_unique<tk::Timer>();
        // A new timer is already enabled with an interval of 1000, so it is stopped first.
        // Enabling it as the last step makes the countdown begin exactly at start.
        t->setEnabled(false);
        t->setInterval(interval);
        const qint64 start = clock.now();
        t->onTimer = [this, &log, start](tk::Component*) { log.push_back(clock.now() - start); };
        t->setEnabled(enabled);
        return t;
    }
};

TEST_F(TimerTest, TicksOnlyWhileEnabledWithPositiveInterval) {
    struct Case {
        int interval;
        bool enabled;
        std::vector<qint64> ticks; // within 250 ms
    };
    // The end of the window counts: an interval of 250 ticks once within 250 ms, while 251 does
    // not tick at all. At 70 the fourth tick would come at 280, outside the window. An interval of
    // zero or less never ticks, even when enabled.
    const Case cases[] = {
        {100, true, {100, 200}}, {70, true, {70, 140, 210}}, {100, false, {}}, {0, true, {}},
        {-5, true, {}},          {250, true, {250}},         {251, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<qint64> log;
        auto t = makeTimer(c.interval, c.enabled, log);
        advance(250);
        EXPECT_EQ(log, c.ticks) << "interval " << c.interval << " enabled " << c.enabled;
        EXPECT_EQ(t->running(), c.enabled && c.interval > 0);
    }
}

TEST_F(TimerTest, ANewTimerRunsWithItsDefaults) {
    tk::Timer t;
    EXPECT_TRUE(t.enabled());
    EXPECT_EQ(t.interval(), 1000);
    int ticks = 0;
    t.onTimer = [&](tk::Component*) { ++ticks; };
    // With the default of 1000 ms the ticks fall at 1000 and 2000, and the third would need 3000.
    advance(2500);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, SettingTheSameValueKeepsTheCountdown) {
    std::vector<qint64> log;
    auto t = makeTimer(100, true, log);
    advance(60);
    // Both setters get the value already in force, 60 ms into the countdown. Had either restarted
    // it, the first tick would come at 160 and the log would still be empty at 100.
    t->setEnabled(true);
    t->setInterval(100);
    advance(40);
    EXPECT_EQ(log, (std::vector<qint64>{100}));
}

TEST_F(TimerTest, ChangingAValueRestartsTheCountdown) {
    struct Case {
        const char* what;
        std::function<void(tk::Timer&)> change; // done at 60 ms
        std::vector<qint64> ticks;              // within 300 ms
    };
    // The countdown starts afresh at the moment of the change, 60 ms, and the time already waited
    // is lost. So an interval of 50 gives 60 + 50 = 110 and then every 50 ms, and 120 gives 180
    // and 300. Passing through a stopped state and back to the same values restarts it too, hence
    // 160 and 260.
    const Case cases[] = {
        {"a shorter interval", [](tk::Timer& t) { t.setInterval(50); }, {110, 160, 210, 260}},
        {"a longer interval", [](tk::Timer& t) { t.setInterval(120); }, {180, 300}},
        {"off and on again",
         [](tk::Timer& t) {
             t.setEnabled(false);
             t.setEnabled(true);
         },
         {160, 260}},
        {"off", [](tk::Timer& t) { t.setEnabled(false); }, {}},
        {"interval 0 and back",
         [](tk::Timer& t) {
             t.setInterval(0);
             t.setInterval(100);
         },
         {160, 260}},
    };
    for (const Case& c : cases) {
        std::vector<qint64> log;
        auto t = makeTimer(100, true, log);
        advance(60);
        c.change(*t);
        advance(240);
        EXPECT_EQ(log, c.ticks) << c.what;
    }
}

TEST_F(TimerTest, AHandlerMayRetimeOrStopItsOwnTimer) {
    std::vector<qint64> log;
    tk::Timer t;
    t.setInterval(100);
    const qint64 start = clock.now();
    t.onTimer = [&](tk::Component* sender) {
        log.push_back(clock.now() - start);
        auto* self = static_cast<tk::Timer*>(sender);
        // The new interval counts from the tick that sets it: 100 + 300 = 400, then 700. The third
        // tick stops the timer, so the rest of the 2000 ms stays silent.
        if (log.size() == 1)
            self->setInterval(300);
        if (log.size() == 3)
            self->setEnabled(false);
    };
    advance(2000);
    EXPECT_EQ(log, (std::vector<qint64>{100, 400, 700}));
    EXPECT_FALSE(t.running());
}

TEST_F(TimerTest, SimultaneousTicksComeInArmingOrderAndStartedTimersTickInTheSameAdvance) {
    std::vector<std::pair<char, qint64>> log;
    const qint64 start = clock.now();
    tk::Timer a, b, c;
    // All three are stopped before any handler is set, so that the enabling further down alone
    // decides the arming order, b before a, against their order of declaration.
    for (auto* t : {&a, &b, &c}) {
        t->setEnabled(false);
        t->setInterval(20);
    }
    b.onTimer = [&](tk::Component*) { log.emplace_back('b', clock.now() - start); };
    a.onTimer = [&](tk::Component*) {
        log.emplace_back('a', clock.now() - start);
        // The second entry in the log is a's own tick at 20. For c to come after a at 40, a must
        // have been re-armed before its handler ran.
        if (log.size() == 2)
            c.setEnabled(true); // at 20: c is due at 40, armed after a and b re-armed
    };
    c.onTimer = [&](tk::Component*) { log.emplace_back('c', clock.now() - start); };
    b.setEnabled(true);
    a.setEnabled(true);
    advance(40);
    const std::vector<std::pair<char, qint64>> expected = {
        {'b', 20}, {'a', 20}, {'b', 40}, {'a', 40}, {'c', 40}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(clock.now() - start, 40);
}

TEST_F(TimerTest, AnAdvanceInsideATickMovesTimeOnAndTheOuterAdvanceDoesNotGoBack) {
    std::vector<qint64> log;
    const qint64 start = clock.now();
    tk::Timer fast;
    fast.setInterval(10);
    fast.onTimer = [&](tk::Component*) { log.push_back(clock.now() - start); };
    tk::Timer once;
    once.setInterval(25);
    once.onTimer = [&](tk::Component*) {
        // The timer stops itself before it advances. Left running, it would be due again at 50,
        // inside the nested advance, and would nest once more.
        once.setEnabled(false);
        advance(100); // a modal box answered 100 ms later
    };
    advance(50);
    // The inner advance starts at 25 and ends at 125, past the outer goal of 50, and the clock
    // stays there. The fast timer ticks at 10 and 20 before it and from 30 to 120 within it, 2 +
    // 10 = 12 times.
    EXPECT_EQ(clock.now() - start, 125);
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log.back(), 120);
}

TEST_F(TimerTest, AnErrorInATickIsShownAndTheTimerGoesOn) {
    tk::Application::instance().setTitle(QStringLiteral("Крушилон"));
    tk::Timer t;
    t.setInterval(100);
    int ticks = 0, finished = 0;
    t.onTimer = [&](tk::Component*) {
        ++ticks;
        // The exception leaves the handler before finished is counted. Three ticks with two
        // finished show that the first one failed and the next two came on time at 200 and 300.
        if (ticks == 1)
            throw std::runtime_error("List index out of bounds (3)");
        ++finished;
    };
    advance(300);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(finished, 2);
    ASSERT_EQ(messages().size(), 1u);
    // The box carries the application's title as its caption and the exception's text with a full
    // stop added.
    const tk::ShownMessage expected{QStringLiteral("List index out of bounds (3)."),
                                    QStringLiteral("Крушилон"), tk::MessageIcon::Error};
    EXPECT_EQ(messages()[0], expected);
    EXPECT_TRUE(t.running());
}

TEST_F(TimerTest, ErrorTextGetsOneFullStop) {
    // A full stop is added only where none is there, and trailing blanks go first, so "3 " becomes
    // "3." and not "3 .".
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot open file", "Cannot open file."},
        {"Cannot open file.", "Cannot open file."},
        {"Файл не найден", "Файл не найден."},
        {"Bad value: 3 ", "Bad value: 3."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(tk::errorText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(TimerTest, TimersFromAStreamTakeTheirProperties) {
    tk::Timer t;
    t.setProperty("Enabled", tk::stream::Value::ofBool(false));
    t.setProperty("Interval", tk::stream::Value::ofInt(70));
    // A timer accepts Left without an error, whereas an unknown name such as Period, or a value of
    // the wrong kind for Interval, throws PropertyError.
    t.setProperty("Left", tk::stream::Value::ofInt(16));
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.interval(), 70);
    EXPECT_THROW(t.setProperty("Interval", tk::stream::Value::ofString("70")), tk::PropertyError);
    EXPECT_THROW(t.setProperty("Period", tk::stream::Value::ofInt(1)), tk::PropertyError);
}

TEST_F(TimerTest, DestroyingARunningTimerCancelsItsTick) {
    int ticks = 0;
    {
        tk::Timer t;
        t.setInterval(10);
        t.onTimer = [&](tk::Component*) { ++ticks; };
        // The tick at 10 has re-armed the timer for 20, so it is destroyed at 15 with an alarm
        // pending. The destructor has to take that alarm off the clock, or the later advance would
        // fire into a dead timer.
        advance(15);
    }
    EXPECT_EQ(clock.pending(), 0u);
    advance(100);
    EXPECT_EQ(ticks, 1);
}

// On the program's real clock a tick comes late when the event loop was
// busy. A clock that fires its alarms when told, at any time after they are
// due, shows what the timer makes of that.
class LateClock : public tk::Clock {
public:
    qint64 now() const override { return now_; }
    // Fires the armed alarm at `time`, however late that is.
    void fireAt(qint64 time) {
        ASSERT_NE(armed_, nullptr);
        now_ = time;
        // The pointer is copied and the time set before firing, because the handler reads now()
        // and a re-arming timer calls schedule, which overwrites armed_.
        tk::Alarm* alarm = armed_;
        fire(*alarm);
    }

protected:
    // Only the alarm scheduled last is remembered, so this clock serves a single timer at a time.
    void schedule(tk::Alarm& alarm) override { armed_ = &alarm; }
    void cancel(tk::Alarm& alarm) override {
        if (armed_ == &alarm)
            armed_ = nullptr;
    }

private:
    qint64 now_ = 0;
    tk::Alarm* armed_ = nullptr;
};

TEST(LateTickTest, ALateTickDoesNotShiftTheTicksAfterItNorDoesAStallBringABurst) {
    LateClock late;
    // The clock is made current before the timer exists, and the inner block destroys the timer
    // while the clock is still in place.
    tk::Clock::setCurrent(&late);
    {
        tk::Timer timer;
        timer.setInterval(100);
        std::vector<qint64> ticks;
        timer.onTimer = [&](tk::Component*) { ticks.push_back(late.now()); };
        EXPECT_EQ(timer.nextTick(), 100);
        late.fireAt(130); // 30 ms late: the next stays on the beat
        EXPECT_EQ(timer.nextTick(), 200);
        late.fireAt(200);
        EXPECT_EQ(timer.nextTick(), 300);
        late.fireAt(399); // all but a whole interval late: still on the beat
        EXPECT_EQ(timer.nextTick(), 400);
        // The tick was due at 400 and comes 150 ms late. The beat at 500 is dropped instead of
        // being made up at once, and the next tick is 550 + 100 = 650.
        late.fireAt(550); // more than a whole interval late: counted from now
        EXPECT_EQ(timer.nextTick(), 650);
        EXPECT_EQ(ticks, (std::vector<qint64>{130, 200, 399, 550}));
    }
    tk::Clock::setCurrent(nullptr);
}

// The program's clock, driven by Qt's event loop; only alarms already due are
// fired here, so nothing waits on the wall clock.
TEST(RealClockTest, DueAlarmsFireOnTheNextPassOfTheEventLoop) {
    tk::RealClock real;
    tk::Clock::setCurrent(&real);
    std::vector<QString> fired;
    tk::Alarm due([&] { fired.push_back("due"); });
    tk::Alarm later([&] { fired.push_back("later"); });
    tk::Alarm cancelled([&] { fired.push_back("cancelled"); });
    std::unique_ptr<tk::Alarm> selfDestroying;
    selfDestroying = std::make_unique<tk::Alarm>([&] {
        fired.push_back("gone");
        // The alarm destroys itself from within its own callback, so the clock must not touch it
        // once the callback returns.
        selfDestroying.reset();
    });
    due.arm(real.now() - 5);
    later.arm(real.now() + 3600 * 1000);
    cancelled.arm(real.now());
    selfDestroying->arm(real.now());
    cancelled.disarm();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The order in which due alarms fire is not under test, so the names are sorted before they
    // are compared.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<QString>{"due", "gone"}));
    EXPECT_FALSE(due.armed());
    EXPECT_TRUE(later.armed());
    EXPECT_EQ(selfDestroying, nullptr);
    later.disarm();
    // Objects handed to deleteLater are not freed by processEvents called outside a running event
    // loop, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tk::Clock::setCurrent(nullptr);
}

} // namespace
