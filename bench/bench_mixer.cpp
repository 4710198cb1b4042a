// SPDX-License-Identifier: GPL-3.0-or-later
// What mixing costs: five voices sounding at once, mixed in device-sized
// blocks, one second of audio per iteration. The counter core_percent is the
// share of one core that a second of audio takes.
#include "toolkit/audio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A ten-second tone, so that no voice ends during the measurement.
std::shared_ptr<const tk::audio::Sound> tone(double hz) {
    auto s = std::make_shared<tk::audio::Sound>();
    const int frames = tk::audio::kRate * 10;
    s->pcm.resize(static_cast<std::size_t>(frames) * tk::audio::kFrameBytes);
    auto* out = reinterpret_cast<qint16*>(s->pcm.data());
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<qint16>(5000 * std::sin(2 * M_PI * hz * i / tk::audio::kRate));
        for (int c = 0; c < tk::audio::kChannels; ++c)
            out[i * tk::audio::kChannels + c] = v;
    }
    s->lengthMs = 10000;
    return s;
}

void BM_MixFiveVoices(benchmark::State& state) {
    const int blockFrames = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<const tk::audio::Sound>> sounds;
    for (double hz : {220.0, 330.0, 440.0, 550.0, 660.0})
        sounds.push_back(tone(hz));
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames) * tk::audio::kFrameBytes);
    const int blocksPerSecond = tk::audio::kRate / blockFrames;

    tk::audio::Mixer mixer;
    std::vector<int> voices;
    double busy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int v : voices)
            mixer.remove(v);
        voices.clear();
        for (const auto& s : sounds)
            voices.push_back(mixer.add(s, 0));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int b = 0; b < blocksPerSecond; ++b) {
            mixer.mix(block.data(), static_cast<int>(block.size()));
            benchmark::DoNotOptimize(block.data());
        }
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (mixer.voiceCount() != 5)
            state.SkipWithError("a voice ended early");
    }
    // Scaled to exactly one second of audio.
    const double seconds = double(blocksPerSecond) * blockFrames / tk::audio::kRate;
    state.counters["core_percent"] = 100.0 * busy / seconds / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_MixFiveVoices)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
