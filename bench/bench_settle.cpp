// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own repaint: SettleAndRedraw on the real main window (96 cells
// copied into the field bitmap), then one paint of the field view with its
// three sprite layers; against a plain copy of as many bytes as the cells move.
// The field of the first case stays as it is, as after most actions, where a
// step changes a cell or two; the second changes every cell every time.
#include "Program.h"
#include "bench/yardstick.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "toolkit/application.h"
#include "toolkit/clock.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr std::size_t kRepaintBytes = std::size_t(kRows) * kCols * 64 * 64 * 4;

// A field of every kind and some gaps; settled once, it stays as it is.
void fillField() {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            Game.Cells(r, c) = r <= 3 ? kEmpty : Byte(1 + (r * 5 + c * 3) % 4);
    ManLayer->setVisible(true);
    NoshaLayer->setVisible(true);
    ExploLayer->setVisible(true);
}

enum class Change { None, OneCell, EveryCell };

// Redraws the field and paints the view, after changing no cell, the item of
// one resting cell, or (on a full field) the item of every cell.
void settleAndPaint(benchmark::State& state, Change change) {
    fillField();
    QImage screen(fmMain->imField->render().size(), QImage::Format_ARGB32_Premultiplied);
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        if (change == Change::OneCell)
            Game.Cells(kRows, 1) = Byte(1 + turn % 4);
        if (change == Change::EveryCell)
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kCols; ++c)
                    Game.Cells(r, c) = Byte(1 + (r * 5 + c * 3 + turn) % 4);
        SettleAndRedraw();
        QPainter painter(&screen);
        fmMain->imField->paint(painter);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kRepaintBytes));
}

void BM_SettleAndRedraw(benchmark::State& state) {
    settleAndPaint(state, Change::None);
}
BENCHMARK(BM_SettleAndRedraw)->Unit(benchmark::kMicrosecond);

// As after an item has been set down or lifted.
void BM_SettleAndRedrawOneCellNew(benchmark::State& state) {
    settleAndPaint(state, Change::OneCell);
}
BENCHMARK(BM_SettleAndRedrawOneCellNew)->Unit(benchmark::kMicrosecond);

// The worst case: a full field whose every cell shows another item each time.
void BM_SettleAndRedrawEveryCellNew(benchmark::State& state) {
    settleAndPaint(state, Change::EveryCell);
}
BENCHMARK(BM_SettleAndRedrawEveryCellNew)->Unit(benchmark::kMicrosecond);

void BM_SettleAndRedrawOnly(benchmark::State& state) {
    fillField();
    for (auto _ : state) {
        SettleAndRedraw();
        benchmark::DoNotOptimize(fmMain->imField->bitmap().image().constBits());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kRepaintBytes));
}
BENCHMARK(BM_SettleAndRedrawOnly)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    copySameBytes(state, kRepaintBytes);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication qt(argc, argv);
    tk::VirtualClock clock; // no timer may tick between the iterations
    tk::Clock::setCurrent(&clock);
    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    app.setHeadless(true);
    app.setModalAnswerer([](tk::Form& form) {
        if (auto* settings = dynamic_cast<TfmSettings*>(&form))
            settings->btOK->click();
    });
    Randomize();
    CreateForms();
    if (!fmMain)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0); // the forms belong to the application singleton; no teardown needed
}
