// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for a sound file opened through the player, mutated by
// the chunk-keeping mutator of wav_mutator.cpp. Whatever the bytes under a
// ".wav" name, opening either gives a sound or throws MediaError naming the
// file, without asking for much memory, and never reads outside what was
// loaded; a sound that opened plays, rewinds and plays again on a virtual
// clock into a capture output, and what is heard is exactly as long as the
// time that passed. A file the game's own reader takes SDL takes too, with
// the same format and frames, and samples at most one unit apart.
#include "toolkit/audio.h"
#include "toolkit/clock.h"
#include "toolkit/mediaplayer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

using namespace tk;

namespace {

constexpr qint64 kOrigin = 1000; // the virtual clock's start

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_soundfile: %s\n", what);
    std::abort();
}

// One file for every input: the player opens by name, as the game does.
const QString& soundPath() {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("Фаззинг.wav"));
    return path;
}

void play(MediaPlayer& player, VirtualClock& clock, audio::CaptureOutput& capture, qint64 ms) {
    const qint64 before = static_cast<qint64>(capture.heard().size());
    player.play();
    if (player.length() > 0 && player.mode() != MediaMode::Playing)
        broken("a sound with a length did not start");
    clock.advance(ms);
    const qint64 heard = static_cast<qint64>(capture.heard().size()) - before;
    const qint64 since = clock.now() - kOrigin;
    if (heard != (audio::framesFor(since) - audio::framesFor(since - ms)) * audio::kChannels)
        broken("the capture did not hear exactly the time that passed");
    if (player.position() < 0 || player.position() > player.length())
        broken("the position left the sound");
}

// The plain reader against the SDL path it stands in for.
void compareReaders(const QString& path) {
    const auto plain = audio::readPlainWav(path);
    if (!plain)
        return;
    QString error;
    const auto sdl = audio::loadWavWithSdl(path, &error);
    if (!sdl)
        broken("the plain reader took a file SDL refuses");
    if (plain->source.freq != sdl->source.freq || plain->source.format != sdl->source.format ||
        plain->source.channels != sdl->source.channels || plain->source.samples != sdl->source.samples)
        broken("the plain reader and SDL tell different formats");
    if (plain->sourceFrames != sdl->sourceFrames || plain->lengthMs != sdl->lengthMs ||
        plain->pcm.size() != sdl->pcm.size())
        broken("the plain reader and SDL read different lengths");
    const auto* a = reinterpret_cast<const std::int16_t*>(plain->pcm.data());
    const auto* b = reinterpret_cast<const std::int16_t*>(sdl->pcm.data());
    for (std::size_t i = 0; i < plain->pcm.size() / 2; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 1)
            broken("the plain reader and SDL read samples more than a unit apart");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(soundPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            broken("cannot write the input file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    VirtualClock clock{kOrigin};
    Clock::setCurrent(&clock);
    auto capture = std::make_unique<audio::CaptureOutput>();
    audio::Output::setCurrent(capture.get());
    {
        MediaPlayer player;
        player.setFileName(soundPath());
        bool opened = false;
        try {
            player.open();
            opened = true;
        } catch (const std::bad_alloc&) {
            // Sounds are bounded in length and their files in size: no file
            // may make the player ask for more than the fuzzer's cap.
            broken("opening a sound asked for more memory than any sound needs");
        } catch (const MediaError& e) {
            if (!QString::fromUtf8(e.what()).contains(QStringLiteral("Фаззинг.wav")))
                broken("the error does not name the file");
            if (player.isOpen())
                broken("a refused file left the player open");
        }
        if (opened) {
            const qint64 length = player.length();
            if (length < 0)
                broken("a negative length");
            if (length > audio::kLongestSoundMs)
                broken("a sound longer than the game allows opened");
            // Past the end, so the voice plays out and is dropped; a long
            // sound is heard only in part.
            const qint64 span = std::min<qint64>(length + 50, 1500);
            play(player, clock, *capture, span);
            if (length + 50 <= 1500 && capture->voiceCount() != 0)
                broken("a sound that played out still sounds");
            player.rewind();
            if (player.position() != 0)
                broken("rewind did not seek to the start");
            play(player, clock, *capture, std::min<qint64>(length / 2 + 1, 700));
            player.stop();
            if (capture->voiceCount() != 0)
                broken("stop left a voice sounding");
            player.close();
        }
    }
    compareReaders(soundPath());
    audio::Output::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
    return 0;
}
