// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "TTimer": ticks every Interval ms while Enabled, on the current clock.

#include "toolkit/clock.h"
#include "toolkit/component.h"

namespace tk {

class Timer : public Component {
public:
    Timer();
    ~Timer() override;

    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    // A different value restarts the countdown from now; the same value
    // changes nothing, so enabling a running timer keeps its phase.
    void setInterval(int ms);
    void setEnabled(bool enabled);
    // Ticks come only while enabled with an interval above 0.
    bool running() const { return enabled_ && interval_ > 0; }
    // When the next tick is due on the clock, or -1 while stopped.
    qint64 nextTick() const;

    // Runs on every tick, through the application's handler guard.
    Handler onTimer;

    void setProperty(const QString& path, const stream::Value& value) override;

private:
    void restart();
    void tick();
    int interval_ = 1000;
    bool enabled_ = true;
    Alarm alarm_;
};

} // namespace tk
