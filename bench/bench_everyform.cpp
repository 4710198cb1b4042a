// SPDX-License-Identifier: GPL-3.0-or-later
// Reading every form stream the program reads at start-up and making every
// picture in them, as one pass over all the bytes.
//   bench_everyform [benchmark flags] [FORMS_DIR]
// FORMS_DIR defaults to forms/ beside the benchmark (its own build).
#include "bench/make_pictures.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, QByteArray>> streams; // resource name, bytes

void BM_ReadEveryFormStream(benchmark::State& state) {
    if (streams.empty()) {
        state.SkipWithError("no form streams found");
        return;
    }
    std::int64_t bytes = 0;
    for (const auto& s : streams)
        bytes += s.second.size();
    int pictures = 0;
    for (auto _ : state) {
        pictures = 0;
        for (const auto& [name, data] : streams)
            pictures += makePictures(tk::stream::read(data, name));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.counters["forms"] = double(streams.size());
    state.counters["pictures"] = pictures;
    state.counters["stream_bytes"] = double(bytes);
}
BENCHMARK(BM_ReadEveryFormStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/forms");
    // The forms are the streams named T…; the cursor and the icon are read apart.
    for (const QString& name : QDir(dir).entryList({QStringLiteral("T*")}, QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".d")))
            continue;
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            streams.emplace_back(name, file.readAll());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
