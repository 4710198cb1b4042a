// SPDX-License-Identifier: GPL-3.0-or-later
// How far a game timer drifts on the real clock: a 70 ms timer (the walk)
// over 40 ticks, against a plain QTimer of Qt's default coarse type. The
// counters give the lateness of the last tick in milliseconds.
#include "toolkit/clock.h"
#include "toolkit/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInterval = 70;
constexpr int kTicks = 40;

void BM_GameTimerDrift(benchmark::State& state) {
    double lateness = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer elapsed;
        int ticks = 0;
        tk::Timer timer;
        timer.setEnabled(false);
        timer.setInterval(kInterval);
        timer.onTimer = [&](tk::Component*) {
            if (++ticks == kTicks) {
                lateness = double(elapsed.elapsed() - qint64(kInterval) * kTicks);
                timer.setEnabled(false);
                loop.quit();
            }
        };
        elapsed.start();
        timer.setEnabled(true);
        loop.exec();
    }
    state.counters["late_ms"] = lateness;
}

void BM_CoarseQTimerDrift(benchmark::State& state) {
    double lateness = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer elapsed;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(kInterval);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == kTicks) {
                lateness = double(elapsed.elapsed() - qint64(kInterval) * kTicks);
                timer.stop();
                loop.quit();
            }
        });
        elapsed.start();
        timer.start();
        loop.exec();
    }
    state.counters["late_ms"] = lateness;
}

BENCHMARK(BM_GameTimerDrift)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoarseQTimerDrift)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
