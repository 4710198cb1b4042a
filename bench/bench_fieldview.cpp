// SPDX-License-Identifier: GPL-3.0-or-later
// One repaint of the field: 96 cell draws of 64×64 in copy mode into the
// 768×512 bitmap, then the view composing it with three layers; against a
// plain memcpy of as many bytes as the cell draws move.
#include "bench/yardstick.h"
#include "toolkit/bitmap32.h"
#include "toolkit/imageview.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times a repaint in parts and as a whole on a made-up field. Each of the three repaint cases
// builds its own Field outside the timed loop; drawCells then writes into the view's own bitmap,
// and compose paints that view into an off-screen image. The last case moves the same number of
// bytes with no drawing at all.
constexpr int kCols = 12, kRows = 8, kCell = 64;
constexpr std::size_t kCellBytes = std::size_t(kCell) * kCell * 4;
// 64 × 64 × 4 is 16384 bytes a cell, and 96 cells make 1572864, exactly one 768×512 bitmap at four
// bytes a pixel.
constexpr std::size_t kRepaintBytes = kCellBytes * kCols * kRows;

// An item sprite: opaque in the middle, transparent grey around it.
tk::Bitmap32 itemSprite(QRgb colour) {
    tk::Bitmap32 b(kCell, kCell);
    b.fill(qRgba(212, 208, 200, 0));
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x)
            b.setPixel(x, y, colour);
    return b;
}

tk::Bitmap32 heroSprite(int w, int h) {
    tk::Bitmap32 b(w, h);
    b.fill(0);
    for (int y = 10; y < h - 10; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            b.setPixel(x, y, qRgb(40, 90, 160));
    // Blending lets the field show through the margins, whose alpha is 0.
    b.setDrawMode(tk::DrawMode::Blend);
    return b;
}

struct Field {
    tk::ImageView view;
    std::vector<tk::Bitmap32> pictures;
    QImage screen{768, 512, QImage::Format_ARGB32_Premultiplied};

    Field() {
        view.setAutoSize(true);
        tk::Bitmap32 bg(768, 512);
        bg.fill(qRgb(212, 208, 200));
        view.setBitmap(bg);
        tk::Bitmap32 empty(kCell, kCell);
        empty.fill(qRgb(212, 208, 200));
        pictures = {empty, itemSprite(qRgb(200, 30, 30)), itemSprite(qRgb(30, 200, 30)),
                    itemSprite(qRgb(30, 30, 200)), itemSprite(qRgb(90, 90, 90))};
        auto& nosha = view.addLayer();
        nosha.setBitmap(pictures[1]);
        // itemSprite leaves the draw mode alone, whereas heroSprite sets it itself.
        nosha.bitmap().setDrawMode(tk::DrawMode::Blend);
        nosha.setLocation({582, 440, 652, 510}); // 64×64 shown 70×70
        auto& man = view.addLayer();
        man.setBitmap(heroSprite(100, 133)); // squeezed into 92×133
        // The bottom edge, 518, lies six rows below the 512-row screen, so this layer is also
        // clipped.
        man.setLocation({625, 385, 717, 518});
        auto& explo = view.addLayer();
        explo.setBitmap(heroSprite(71, 100));
        // 71×100 is the sprite's own size, so this layer is not scaled.
        explo.setLocation({400, 300, 471, 400});
    }

    void drawCells() {
        tk::Bitmap32& field = view.bitmap();
        // The index moves by 3 along a row and by 2 (7 % 5) down a column, so neighbouring cells
        // never share a picture: row 0 begins 0, 3, 1, 4, 2 and row 1 begins with 2.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                field.draw(kCell * c, kCell * r, pictures[std::size_t((r * 7 + c * 3) % 5)]);
    }

    void compose() {
        // The painter ends on return, before the caller reads the screen and before the next pass
        // opens another on the same image.
        QPainter painter(&screen);
        view.paint(painter);
    }
};

void BM_CellDraws(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        f.drawCells();
        benchmark::DoNotOptimize(f.view.bitmap().image().constBits());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kRepaintBytes));
}
BENCHMARK(BM_CellDraws);

void BM_ComposeThreeLayers(benchmark::State& state) {
    Field f;
    f.drawCells();
    f.compose(); // scaled layers cached
    for (auto _ : state) {
        f.compose();
        benchmark::DoNotOptimize(f.screen.constBits());
    }
}
BENCHMARK(BM_ComposeThreeLayers)->Unit(benchmark::kMicrosecond);

void BM_RepaintAndCompose(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        f.drawCells();
        f.compose();
        benchmark::DoNotOptimize(f.screen.constBits());
    }
    // Only the cell draws' bytes are counted; composing adds time but no bytes to the rate.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kRepaintBytes));
}
BENCHMARK(BM_RepaintAndCompose)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    copySameBytes(state, kRepaintBytes);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
