// SPDX-License-Identifier: GPL-3.0-or-later
// Timing fidelity on the real event loop: the whole game runs headless on the
// real clock, and each hero action is started from its own command on a field
// laid out for it. An action lasts from its command to the tick that stops its
// timer; its nominal length is that timer's ticks times its interval.
//   bench_timing [REPETITIONS]   (default 100; prints a Markdown table)
#include "Program.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "tests/support/field_fixture.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

QElapsedTimer wall;

// Counts the ticks of one timer and notes when a tick leaves it stopped.
class Probe {
public:
    explicit Probe(tk::Timer* timer)
        : timer_(timer), original_(timer->onTimer), interval_(timer->interval()) {
        timer_->onTimer = [this](tk::Component* sender) {
            if (original_)
                original_(sender);
            ++ticks_;
            if (!timer_->running() && !finished_) {
                finished_ = true;
                endNs_ = wall.nsecsElapsed();
            }
        };
    }
    ~Probe() { timer_->onTimer = original_; }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    void reset() {
        ticks_ = 0;
        finished_ = false;
        interval_ = timer_->interval();
    }
    bool finished() const { return finished_; }
    int ticks() const { return ticks_; }
    int interval() const { return interval_; }
    qint64 endNs() const { return endNs_; }

private:
    tk::Timer* timer_;
    tk::Handler original_;
    int interval_;
    int ticks_ = 0;
    bool finished_ = false;
    qint64 endNs_ = 0;
};

// Runs the event loop until `done` holds; false after `limitMs`.
bool runUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

bool actionsIdle() {
    TfmMain& m = *fmMain;
    for (const tk::Timer* t : {m.tmMove, m.tmClimbL, m.tmClimbR, m.tmFly, m.tmRebuild, m.tmReturn, m.tmDrop,
                               m.tmDown, m.tmExplo, m.tmWaitFor})
        if (t->running())
            return false;
    return true;
}

struct Figure {
    std::string name;
    std::vector<double> wallMs;
    std::vector<double> nominalMs;
    int ticks = 0;
    int interval = 0;
    int failures = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One repetition: lay out the field, wait for quiet, start the action and
// wait for `probe` to finish. `since` gives the start: the command's moment,
// or the end of an earlier probe for an action that follows another.
void measure(Figure& f, Probe& probe, const fieldtest::Rows& rows, Byte facing, Byte carried,
             const std::function<void()>& command, Probe* after = nullptr) {
    if (!runUntil(actionsIdle, 5000)) {
        ++f.failures;
        return;
    }
    runUntil([] { return false; }, 30); // let the last repaint and sounds go
    fieldtest::arrange(rows, facing, carried);
    SettleAndRedraw();
    probe.reset();
    if (after)
        after->reset();
    const qint64 start = wall.nsecsElapsed();
    command();
    if (!runUntil([&] { return probe.finished(); }, 5000)) {
        ++f.failures;
        return;
    }
    const qint64 from = after ? after->endNs() : start;
    f.ticks = probe.ticks();
    f.interval = probe.interval();
    f.wallMs.push_back(double(probe.endNs() - from) / 1e6);
    f.nominalMs.push_back(double(probe.ticks()) * probe.interval());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication qt(argc, argv);
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    app.setHeadless(true); // the difficulty dialog is answered here, the clock stays real
    app.setModalAnswerer([](tk::Form& form) {
        if (auto* settings = dynamic_cast<TfmSettings*>(&form))
            settings->btOK->click();
    });
    Randomize();
    CreateForms();
    if (!fmMain) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    fmMain->pbDestruct->setMax(250); // no win show in the middle of the runs
    wall.start();

    TfmMain& m = *fmMain;
    Probe move(m.tmMove), climbL(m.tmClimbL), climbR(m.tmClimbR), fly(m.tmFly), drop(m.tmDrop),
        explo(m.tmExplo);

    const fieldtest::Rows floor = "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "..........H.\n";
    const fieldtest::Rows step = "............\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"
                                 ".........1H.\n";
    const fieldtest::Rows ledge = "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  "..........H.\n"
                                  "..........1.\n"
                                  "..........1.\n";
    const fieldtest::Rows tower = "............\n"
                                  "............\n"
                                  "............\n"
                                  "............\n"
                                  ".....H......\n"
                                  ".....1......\n"
                                  ".....1......\n"
                                  ".....1......\n";

    Figure walk{"walk step, empty-handed", {}, {}, 0, 0, 0};
    Figure climb{"climb onto the item in front", {}, {}, 0, 0, 0};
    Figure fall{"fall of 2 rows (after the step off the ledge)", {}, {}, 0, 0, 0};
    Figure dropped{"drop of 3 rows", {}, {}, 0, 0, 0};
    Figure explosion{"explosion (from the landing)", {}, {}, 0, 0, 0};

    for (int i = 0; i < reps; ++i) {
        measure(walk, move, floor, fieldtest::kFacingLeft, 0, [&] { m.mmBTLeft->click(); });
        measure(climb, climbL, step, fieldtest::kFacingLeft, 0, [&] { m.mmUp->click(); });
        measure(fall, fly, ledge, fieldtest::kFacingLeft, 0, [&] { m.mmBTLeft->click(); }, &move);
        measure(dropped, drop, tower, fieldtest::kFacingRight, 1, [&] { m.mmPickUp->click(); });
        // The explosion that follows the drop just measured.
        if (!runUntil([&] { return explo.finished(); }, 5000) || dropped.wallMs.empty()) {
            ++explosion.failures;
        } else {
            explosion.ticks = explo.ticks();
            explosion.interval = explo.interval();
            explosion.wallMs.push_back(double(explo.endNs() - drop.endNs()) / 1e6);
            explosion.nominalMs.push_back(double(explo.ticks()) * explo.interval());
        }
        explo.reset();
    }
    (void)climbR;

    std::printf("## Timing fidelity on the real event loop (%d repetitions each)\n\n", reps);
    std::printf(
        "| Action | Timer ticks × interval | Nominal | Median wall | Worst deviation | Median deviation "
        "| Runs within ±1%% | Failed runs | Goal ±1%% (every run) "
        "|\n|---|---|---|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Figure* f : {&walk, &dropped, &explosion, &climb, &fall}) {
        std::vector<double> dev;
        for (std::size_t k = 0; k < f->wallMs.size(); ++k)
            dev.push_back(100.0 * (f->wallMs[k] - f->nominalMs[k]) / f->nominalMs[k]);
        double worst = 0;
        int within = 0;
        for (double d : dev)
            within += std::fabs(d) <= 1.0;
        for (double d : dev)
            if (std::fabs(d) > std::fabs(worst))
                worst = d;
        const bool met = f->failures == 0 && !dev.empty() && std::fabs(worst) <= 1.0;
        allMet = allMet && met;
        std::printf("| %s | %d × %d ms | %.0f ms | %.2f ms | %+.2f %% | %+.2f %% | %d of %zu | %d | %s |\n",
                    f->name.c_str(), f->ticks, f->interval, median(f->nominalMs), median(f->wallMs), worst,
                    median(dev), within, dev.size(), f->failures, met ? "met" : "**missed**");
    }
    std::printf(
        "\nAn action is timed from its command to the tick that stops its timer (the fall from the end "
        "of the step that leads to it, the explosion from the drop's landing).\n");
    std::fflush(stdout);
    std::_Exit(allMet ? 0 : 2); // the forms belong to the application singleton; no teardown needed
}
