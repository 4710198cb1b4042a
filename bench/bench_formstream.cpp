// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sprite sheet's stream and making all of its pictures, by
// copying and in place.
//   bench_formstream [benchmark flags] [STREAM]
// STREAM defaults to $KRSHLN_FORM_STREAM, else forms/TDLLFORM beside the
// benchmark (its own build), else the default build's.
#include "bench/make_pictures.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QString streamPath;

using Reader = tk::stream::Node (*)(QByteArrayView, const QString&);

// Reads the sheet with `read` and makes every picture of it, over and over.
void readSpriteSheet(benchmark::State& state, Reader read) {
    QFile file(streamPath);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError(("cannot open " + streamPath.toStdString()).c_str());
        return;
    }
    const QByteArray data = file.readAll();
    int pictures = 0;
    for (auto _ : state) {
        const tk::stream::Node root = read(data, QStringLiteral("TDLLFORM"));
        pictures = makePictures(root);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * data.size());
    state.counters["pictures"] = pictures;
    state.counters["stream_bytes"] = double(data.size());
}

void BM_ReadSpriteSheet(benchmark::State& state) {
    readSpriteSheet(state, tk::stream::read);
}
BENCHMARK(BM_ReadSpriteSheet)->Unit(benchmark::kMillisecond);

// As the game reads it: in place, the sprites drawn from the stream's bytes
// and only the balloons' and the banner's BMPs decoded.
void BM_ReadSpriteSheetInPlace(benchmark::State& state) {
    readSpriteSheet(state, tk::stream::readInPlace);
}
BENCHMARK(BM_ReadSpriteSheetInPlace)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        streamPath = QString::fromLocal8Bit(argv[1]);
    else if (qEnvironmentVariableIsSet("KRSHLN_FORM_STREAM"))
        streamPath = qEnvironmentVariable("KRSHLN_FORM_STREAM");
    else if (const QString beside =
                 QCoreApplication::applicationDirPath() + QStringLiteral("/forms/TDLLFORM");
             QFile::exists(beside))
        streamPath = beside;
    else
        streamPath = QStringLiteral(KRSHLN_SOURCE_DIR "/build/forms/TDLLFORM");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
