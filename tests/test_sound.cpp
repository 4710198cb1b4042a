// SPDX-License-Identifier: GPL-3.0-or-later
// The sound players: their commands and positions on a virtual clock, what
// the mixer makes of several players, the game's recordings, and the files
// that must be refused.
#include "media/SndUnit.h"
#include "toolkit/application.h"
#include "toolkit/audio.h"
#include "toolkit/clock.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tk::MediaError;
using tk::MediaMode;
using tk::MediaPlayer;
namespace audio = tk::audio;

namespace {

// The files the game plays, as the forms and the speech step name them.
const QStringList kFixedFiles = {"Signos.wav", "Explo.wav", "Youwin.WAV", "meepmeep.WAV"};
const QStringList kWords = {"Брумзи1", "Брумзи2", "Брумзи3", "Брумзи4", "Qwenk1",
                            "Qwenk2",  "Qwenk3",  "Qwenk4",  "Bibabobu"};

QString sndFile(const QString& name) {
    return "Snd\\" + name;
}
QString wordFile(const QString& word) {
    return tk::programDir() + "\\Snd\\" + word + ".wav";
}

std::shared_ptr<const audio::Sound> load(const QString& name) {
    QString error;
    auto sound = audio::loadWav(tk::resolveInProgramDir(name), &error);
    EXPECT_TRUE(sound) << error.toStdString();
    return sound;
}

const qint16* samplesOf(const audio::Sound& s) {
    return reinterpret_cast<const qint16*>(s.pcm.data());
}
qint64 sampleCount(const audio::Sound& s) {
    return static_cast<qint64>(s.pcm.size() / 2);
}
// Interleaved samples in `ms` of output.
qint64 samplesIn(qint64 ms) {
    return audio::framesFor(ms) * audio::kChannels;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::Clock::setCurrent(&clock);
        capture = std::make_unique<audio::CaptureOutput>();
        audio::Output::setCurrent(capture.get());
    }
    void TearDown() override {
        players.clear(); // before the output their voices run on
        audio::Output::setCurrent(nullptr);
        capture.reset();
        tk::Clock::setCurrent(nullptr);
    }
    MediaPlayer& player(const QString& fileName, bool autoRewind = true) {
        auto p = std::make_unique<MediaPlayer>();
        p->setFileName(fileName);
        p->setAutoRewind(autoRewind);
        p->open();
        players.push_back(std::move(p));
        return *players.back();
    }
    // What was heard, from the first sample, must be `expected` and then silence.
    void expectHeard(const std::vector<qint16>& expected, qint64 totalMs) {
        const std::vector<qint16>& heard = capture->heard();
        ASSERT_EQ(static_cast<qint64>(heard.size()), samplesIn(totalMs));
        ASSERT_LE(expected.size(), heard.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const qint16 want = i < expected.size() ? expected[i] : 0;
            ASSERT_EQ(heard[i], want)
                << "sample " << i << " (" << audio::msFor(i / audio::kChannels) << " ms)";
        }
    }
    // Adds `sound` from its sample `from` into `mix` starting at output time `atMs`; `count` < 0 means to its
    // end.
    static void addInto(std::vector<qint16>& mix, const audio::Sound& sound, qint64 atMs, qint64 from = 0,
                        qint64 count = -1) {
        const qint64 n = count < 0 ? sampleCount(sound) - from : count;
        const auto at = static_cast<std::size_t>(samplesIn(atMs));
        if (mix.size() < at + n)
            mix.resize(at + n, 0);
        for (qint64 i = 0; i < n; ++i)
            mix[at + i] = static_cast<qint16>(mix[at + i] + samplesOf(sound)[from + i]);
    }

    tk::VirtualClock clock{5000};
    std::unique_ptr<audio::CaptureOutput> capture;
    std::vector<std::unique_ptr<MediaPlayer>> players;
};

// --- Commands and positions

struct Script {
    const char* name;
    const char* steps; // play, stop, rewind, open, close, +N (advance N ms)
    bool autoRewind;
    qint64 position;
    MediaMode mode;
};

const Script kScripts[] = {
    {"plays on", "play +300", true, 300, MediaMode::Playing},
    {"ends at its length", "play +900", true, 840, MediaMode::Stopped},
    {"just before the end", "play +839", true, 839, MediaMode::Playing},
    {"exactly at the end", "play +840", true, 840, MediaMode::Stopped},
    {"stop keeps the place", "play +300 stop +200", true, 300, MediaMode::Stopped},
    {"play continues after stop", "play +300 stop +200 play +100", true, 400, MediaMode::Playing},
    {"a second cue does not restart", "play +300 play +100", true, 400, MediaMode::Playing},
    {"a cue after the end rewinds", "play +900 play +100", true, 100, MediaMode::Playing},
    {"without AutoRewind the end stays", "play +900 play +100", false, 840, MediaMode::Stopped},
    {"rewind stops at the start", "play +300 rewind +100", true, 0, MediaMode::Stopped},
    {"stop and rewind after the animation", "play +840 stop rewind", true, 0, MediaMode::Stopped},
    {"stop and rewind cut a sound short", "play +700 stop rewind play +50", true, 50, MediaMode::Playing},
    {"a stopped end rewinds on play", "play +900 stop play +10", true, 10, MediaMode::Playing},
    {"open starts over, stopped", "play +300 open +100", true, 0, MediaMode::Stopped},
    {"nothing moves before play", "+500", true, 0, MediaMode::Stopped},
    {"stop when stopped", "stop +100 stop", true, 0, MediaMode::Stopped},
};

void runScript(tk::VirtualClock& clock, MediaPlayer& p, const Script& s) {
    for (const QString& step : QString(s.steps).split(' ', Qt::SkipEmptyParts)) {
        if (step == "play")
            p.play();
        else if (step == "stop")
            p.stop();
        else if (step == "rewind")
            p.rewind();
        else if (step == "open")
            p.open();
        else if (step == "close")
            p.close();
        else if (step.startsWith('+'))
            clock.advance(step.mid(1).toLongLong());
        else
            FAIL() << "bad step " << step.toStdString();
    }
}

TEST_F(SoundTest, CommandsMovePositionAndModeOnTheClock) {
    audio::SilentOutput silent;
    for (bool withDevice : {true, false}) {
        // No sound device changes no state.
        audio::Output::setCurrent(withDevice ? static_cast<audio::Output*>(capture.get()) : &silent);
        for (const Script& s : kScripts) {
            SCOPED_TRACE(std::string(s.name) + (withDevice ? "" : " (silent)"));
            MediaPlayer& p = player(sndFile("Explo.wav"), s.autoRewind);
            ASSERT_EQ(p.length(), 840);
            runScript(clock, p, s);
            EXPECT_EQ(p.position(), s.position);
            EXPECT_EQ(p.mode(), s.mode);
            players.clear();
        }
    }
}

TEST_F(SoundTest, CommandsWithoutAnOpenFileRaiseTheMediaError) {
    MediaPlayer never;
    MediaPlayer failed;
    failed.setFileName(sndFile("nothing-here.wav"));
    EXPECT_THROW(failed.open(), MediaError);
    const std::pair<const char*, std::function<void(MediaPlayer&)>> commands[] = {
        {"Play", [](MediaPlayer& p) { p.play(); }},
        {"Stop", [](MediaPlayer& p) { p.stop(); }},
        {"Rewind", [](MediaPlayer& p) { p.rewind(); }},
        {"Length", [](MediaPlayer& p) { (void)p.length(); }},
        {"Position", [](MediaPlayer& p) { (void)p.position(); }},
        {"Close", [](MediaPlayer& p) { p.close(); }},
    };
    for (MediaPlayer* p : {&never, &failed}) {
        EXPECT_EQ(p->mode(), MediaMode::NotOpen);
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(name);
            try {
                command(*p);
                ADD_FAILURE() << "no error";
            } catch (const MediaError& e) {
                EXPECT_STREQ(e.what(), "No MCI device open");
            }
        }
    }
}

TEST_F(SoundTest, WaitAppliesToTheNextCommandOnly) {
    MediaPlayer& p = player(sndFile("Explo.wav"));
    p.setWait(true);
    p.setFileName(wordFile("Qwenk1"));
    p.open();
    EXPECT_FALSE(p.wait());
    p.setWait(true);
    p.play(); // the game's cues never wait: Play still returns at once
    EXPECT_FALSE(p.wait());
    clock.advance(100);
    EXPECT_EQ(p.mode(), MediaMode::Playing);
}

// --- What is heard

TEST_F(SoundTest, TwoQuickCuesSoundAsOne) {
    auto beep = load(sndFile("Signos.wav"));
    MediaPlayer& p = player(sndFile("Signos.wav"));
    p.play();
    clock.advance(40);
    p.play();
    clock.advance(40);
    p.play();
    clock.advance(400);
    std::vector<qint16> once;
    addInto(once, *beep, 0);
    expectHeard(once, 480);
    EXPECT_EQ(capture->voiceCount(), 0); // a voice that played out is gone
}

TEST_F(SoundTest, PlayersSoundTogether) {
    auto explo = load(sndFile("Explo.wav"));
    auto word = load(wordFile("Брумзи1"));
    auto beep = load(sndFile("Signos.wav"));
    MediaPlayer& mpExplo = player(sndFile("Explo.wav"));
    MediaPlayer& mpSayWord = player(wordFile("Брумзи1"));
    MediaPlayer& mpBeep = player(sndFile("Signos.wav"));
    mpExplo.play();
    clock.advance(100);
    mpSayWord.play();
    clock.advance(150);
    mpBeep.play();
    EXPECT_EQ(capture->voiceCount(), 3);
    clock.advance(1500);
    std::vector<qint16> mix;
    addInto(mix, *explo, 0);
    addInto(mix, *word, 100);
    addInto(mix, *beep, 250);
    expectHeard(mix, 1750); // an exact sum: nothing clipped
}

// A stretch of the explosion heard: from output time `atMs`, its part from
// `fromMs` on, `lengthMs` long (-1: to its end).
struct Stretch {
    qint64 atMs, fromMs, lengthMs;
};

struct Heard {
    const char* name;
    const char* steps;
    std::vector<Stretch> stretches;
    qint64 totalMs;
};

TEST_F(SoundTest, StopAndRewindSilenceAndPlayGoesOnFromThePosition) {
    const Heard cases[] = {
        {"stop, then play resumes", "play +200 stop +100 play +1000", {{0, 0, 200}, {300, 200, -1}}, 1300},
        {"rewind silences", "play +300 rewind +500", {{0, 0, 300}}, 800},
        {"play after rewind starts over",
         "play +300 rewind +100 play +900",
         {{0, 0, 300}, {400, 0, -1}},
         1300},
        {"stop and rewind cut the sound",
         "play +700 stop rewind +200 play +900",
         {{0, 0, 700}, {900, 0, -1}},
         1800},
        {"played out, played again", "play +900 play +900", {{0, 0, -1}, {900, 0, -1}}, 1800},
        {"close cuts the sound", "play +300 close +200", {{0, 0, 300}}, 500},
    };
    auto explo = load(sndFile("Explo.wav"));
    for (const Heard& h : cases) {
        SCOPED_TRACE(h.name);
        capture = std::make_unique<audio::CaptureOutput>();
        audio::Output::setCurrent(capture.get());
        MediaPlayer& p = player(sndFile("Explo.wav"));
        runScript(clock, p, {h.name, h.steps, true, 0, MediaMode::Stopped});
        std::vector<qint16> expected;
        for (const Stretch& s : h.stretches)
            addInto(expected, *explo, s.atMs, samplesIn(s.fromMs),
                    s.lengthMs < 0 ? -1 : samplesIn(s.lengthMs));
        expectHeard(expected, h.totalMs);
        players.clear();
    }
}

TEST_F(SoundTest, OpeningTheNextWordCutsOffThePrevious) {
    auto first = load(wordFile("Брумзи3"));
    auto second = load(wordFile("Qwenk2"));
    MediaPlayer& mpSayWord = player(wordFile("Брумзи3"));
    mpSayWord.play();
    clock.advance(150);
    mpSayWord.setFileName(wordFile("Qwenk2"));
    mpSayWord.open();
    EXPECT_EQ(mpSayWord.mode(), MediaMode::Stopped);
    mpSayWord.play();
    clock.advance(1000);
    std::vector<qint16> expected;
    addInto(expected, *first, 0, 0, samplesIn(150));
    addInto(expected, *second, 150);
    expectHeard(expected, 1150);
}

// --- The recordings

TEST(SoundFiles, EachFileHasItsFormatAndLength) {
    struct Expect {
        QString name;
        qint64 minMs, maxMs;
    };
    // The fanfare fills the win show with its ringing out; a word is long enough to read its balloon
    // by, which stays 1.2 times as long.
    std::vector<Expect> files = {{"Signos.wav", 50, 400},
                                 {"Explo.wav", 800, 880},
                                 {"Youwin.WAV", 2500, 4000},
                                 {"meepmeep.WAV", 300, 1200}};
    for (const QString& w : kWords)
        files.push_back({w + ".wav", 800, 1100});
    for (const Expect& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const QString path = tk::programDir() + "/Snd/" + f.name;
        // Read by SDL alone, apart from the player, and checked by the player.
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        Uint32 len = 0;
        ASSERT_TRUE(SDL_LoadWAV(path.toUtf8().constData(), &spec, &data, &len)) << SDL_GetError();
        SDL_FreeWAV(data);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_EQ(spec.freq, tk::audio::kRate) << "made at the rate sounds are played at";
        const qint64 ms = qint64(len / 2) * 1000 / spec.freq;
        EXPECT_GE(ms, f.minMs);
        EXPECT_LE(ms, f.maxMs);
        MediaPlayer p;
        p.setFileName(sndFile(f.name));
        p.open();
        EXPECT_EQ(p.length(), ms);
        EXPECT_LT(QFileInfo(path).size(), f.maxMs * spec.freq / 1000 * 2 + 1024) << "nothing but its samples";
    }
}

TEST(SoundFiles, NoTwoWordsAreTheSameRecording) {
    std::vector<std::shared_ptr<const audio::Sound>> words;
    for (const QString& w : kWords)
        words.push_back(load(wordFile(w)));
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size(); ++b)
            EXPECT_NE(words[a]->pcm, words[b]->pcm)
                << kWords[a].toStdString() << " = " << kWords[b].toStdString();
}

TEST(SoundFiles, TheLoudestThreeTogetherDoNotClip) {
    std::vector<int> peaks;
    int wordPeak = 0;
    auto peakOf = [](const audio::Sound& s) {
        int peak = 0;
        for (qint64 i = 0; i < sampleCount(s); ++i)
            peak = std::max(peak, std::abs(int(samplesOf(s)[i])));
        return peak;
    };
    for (const QString& f : kFixedFiles)
        peaks.push_back(peakOf(*load(sndFile(f))));
    for (const QString& w : kWords)
        wordPeak = std::max(wordPeak, peakOf(*load(wordFile(w))));
    peaks.push_back(wordPeak); // one word player
    std::sort(peaks.rbegin(), peaks.rend());
    EXPECT_LT(peaks[0] + peaks[1] + peaks[2], 32767);
    EXPECT_GT(peaks.back(), 3000); // and none is too quiet to hear
}

// --- Loudness as a listener hears it: K-weighted and gated (ITU-R BS.1770), measured here from
// scratch so that no tool of the generator grades its own work.

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double operator()(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

constexpr double kPi = 3.14159265358979323846;

// The two stages of the K filter, derived for any rate from their analogue prototypes: a shelf of
// +4 dB above about 1.7 kHz (the head's effect) and a high-pass near 38 Hz.
std::vector<Biquad> kWeighting(double rate) {
    double k = std::tan(kPi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                       2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    const Biquad low{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    return {shelf, low};
}

// A second-order Butterworth high- or low-pass.
Biquad butterworth(double rate, double corner, bool high) {
    const double k = std::tan(kPi * corner / rate), q = std::sqrt(0.5), a0 = 1 + k / q + k * k;
    const double a1 = 2 * (k * k - 1) / a0, a2 = (1 - k / q + k * k) / a0;
    return high ? Biquad{1 / a0, -2 / a0, 1 / a0, a1, a2}
                : Biquad{k * k / a0, 2 * k * k / a0, k * k / a0, a1, a2};
}

// The recording as the file holds it: one channel (the player doubles it for the output).
std::vector<double> samplesIn(const audio::Sound& s) {
    std::vector<double> x(std::size_t(s.frames()));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = samplesOf(s)[i * audio::kChannels] / 32768.0;
    return x;
}

std::vector<double> filtered(std::vector<double> x, std::vector<Biquad> chain) {
    for (Biquad& f : chain)
        for (double& v : x)
            v = f(v);
    return x;
}

// Integrated loudness in LUFS of a mono signal: mean square of 400 ms blocks every 100 ms, blocks
// under -70 LUFS dropped, then those more than 10 LU under the mean of the rest. A cue shorter than
// one block is one block.
double loudness(const std::vector<double>& signal, double rate) {
    const std::vector<double> x = filtered(signal, kWeighting(rate));
    const std::size_t block = std::size_t(0.4 * rate), hop = std::size_t(0.1 * rate);
    std::vector<double> power;
    auto meanSquare = [&](std::size_t from, std::size_t n) {
        double sum = 0;
        for (std::size_t i = from; i < from + n; ++i)
            sum += x[i] * x[i];
        return sum / double(n);
    };
    if (x.size() <= block)
        power.push_back(meanSquare(0, x.size()));
    for (std::size_t from = 0; x.size() > block && from + block <= x.size(); from += hop)
        power.push_back(meanSquare(from, block));
    auto lufs = [](double ms) { return -0.691 + 10 * std::log10(ms); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double p : power)
            if (p > 0 && lufs(p) > gate) {
                sum += p;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    const double ungated = gatedMean(-70);
    if (ungated <= 0)
        return -HUGE_VAL;
    return lufs(gatedMean(std::max(-70.0, lufs(ungated) - 10)));
}

TEST(SoundLevels, TheMeterReadsKnownSignals) {
    // A 997 Hz sine at full scale reads -3.0 LUFS by definition, whatever the rate; 20 dB lower
    // reads 20 LU lower; the shelf lifts 4 kHz by about 4 dB, and 30 Hz is cut by the high-pass.
    auto sine = [](double freq, double amplitude, double rate) {
        std::vector<double> x(std::size_t(2 * rate));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = amplitude * std::sin(2 * kPi * freq * double(i) / rate);
        return x;
    };
    EXPECT_NEAR(loudness(sine(997, 1.0, 48000), 48000), -3.01, 0.05);
    EXPECT_NEAR(loudness(sine(997, 1.0, 44100), 44100), -3.01, 0.05);
    EXPECT_NEAR(loudness(sine(997, 0.1, 44100), 44100), -23.01, 0.05);
    const double high = loudness(sine(4000, 1.0, 44100), 44100);
    EXPECT_GT(high, -3.01 + 2.5);
    EXPECT_LT(high, -3.01 + 4.0);
    EXPECT_LT(loudness(sine(30, 1.0, 44100), 44100), -3.01 - 3);
    // Silence after a sound hardly makes it quieter: the gate drops it.
    std::vector<double> burst = sine(997, 0.1, 44100);
    burst.resize(burst.size() * 3, 0.0);
    EXPECT_NEAR(loudness(burst, 44100), -23.01, 0.5);
}

// The soft boink must not drown the game, the words sit in the middle and the payoff is loudest.
TEST(SoundLevels, EachCueIsAsLoudAsItsRole) {
    std::vector<std::pair<QString, double>> targets = {
        {"Signos.wav", -24}, {"meepmeep.WAV", -18}, {"Explo.wav", -16}, {"Youwin.WAV", -16}};
    for (const QString& w : kWords)
        targets.push_back({w + ".wav", -18});
    for (const auto& [file, lufs] : targets) {
        const auto sound = load(sndFile(file));
        ASSERT_TRUE(sound);
        EXPECT_NEAR(loudness(samplesIn(*sound), audio::kRate), lufs, 2.0) << file.toStdString();
    }
}

// Laptop and phone speakers play little below 200 Hz: the explosion must not be a thump alone, but
// keep its crunch and its shatter there.
TEST(SoundLevels, TheExplosionIsHeardOnSmallSpeakers) {
    const auto explo = load(sndFile("Explo.wav"));
    ASSERT_TRUE(explo);
    const std::vector<double> x = samplesIn(*explo);
    const double rate = audio::kRate, full = loudness(x, rate);
    const double small = loudness(filtered(x, {butterworth(rate, 200, true)}), rate);
    EXPECT_GE(small, full - 6.0) << "through a 200 Hz high-pass";
    const double crunch =
        loudness(filtered(x, {butterworth(rate, 200, true), butterworth(rate, 2000, false)}), rate);
    const double shatter =
        loudness(filtered(x, {butterworth(rate, 2000, true), butterworth(rate, 5000, false)}), rate);
    EXPECT_GE(crunch, full - 12.0) << "200 Hz - 2 kHz";
    EXPECT_GE(shatter, full - 12.0) << "2 - 5 kHz";
}

// No sample at full scale, and no flattened crest: a stretch clipped somewhere in the making keeps
// its flat top even after the level is lowered.
TEST(SoundLevels, NoFileIsClipped) {
    QStringList files = kFixedFiles;
    for (const QString& w : kWords)
        files << w + ".wav";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto sound = load(sndFile(file));
        ASSERT_TRUE(sound);
        const std::vector<double> s = samplesIn(*sound);
        double peak = 0;
        for (double v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 32767 / 32768.0);
        int flat = 0;
        for (std::size_t i = 0; i + 2 < s.size(); ++i)
            flat += std::abs(s[i]) >= 0.98 * peak && s[i] == s[i + 1] && s[i] == s[i + 2];
        EXPECT_EQ(flat, 0) << "three equal samples at the peak level";
    }
}

// A recording as its file holds it.
struct Recording {
    int rate = 0, channels = 0, format = 0;
    std::vector<qint16> samples;
};

Recording readWav(const QString& path) {
    Recording r;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.toUtf8().constData(), &spec, &data, &len)) {
        ADD_FAILURE() << path.toStdString() << ": " << SDL_GetError();
        return r;
    }
    r.rate = spec.freq;
    r.channels = spec.channels;
    r.format = spec.format;
    r.samples.resize(len / 2);
    std::memcpy(r.samples.data(), data, r.samples.size() * 2);
    SDL_FreeWAV(data);
    return r;
}

// Sox and espeak-ng compute in floating point, which rounds a unit differently here and there from
// one processor to the next, and the trimming of the silence around a word may then keep a quiet
// sample more or less. So a remade recording is held to its format and, after the best alignment
// within kMaxShift samples, to every sample within kSampleSlack of the committed one; a sample only
// one of the two has must be as quiet as the trimming leaves. Returns what is wrong, naming the file
// and its worst sample; empty when the two agree.
const int kMaxShift = 16;
const int kSampleSlack = 64; // 0.2 % of full scale: a unit of rounding, not a change anyone hears
const int kQuiet = 328;      // the 1 % the silence trimming cuts at

std::string soundDifference(const std::string& name, const Recording& made, const Recording& committed) {
    if (made.rate != committed.rate || made.channels != committed.channels || made.format != committed.format)
        return name + ": made " + std::to_string(made.rate) + " Hz, " + std::to_string(made.channels) +
               " channels, format " + std::to_string(made.format) + "; committed " +
               std::to_string(committed.rate) + " Hz, " + std::to_string(committed.channels) +
               " channels, format " + std::to_string(committed.format);
    const auto n = static_cast<qint64>(made.samples.size()),
               m = static_cast<qint64>(committed.samples.size());
    if (std::abs(n - m) > kMaxShift)
        return name + ": made " + std::to_string(n) + " samples, committed " + std::to_string(m);
    // Committed sample i is matched by made sample i + shift; a sample without a partner counts as 0.
    auto madeAt = [&](qint64 j) { return j >= 0 && j < n ? int(made.samples[j]) : 0; };
    auto committedAt = [&](qint64 i) { return i >= 0 && i < m ? int(committed.samples[i]) : 0; };
    const qint64 from = -kMaxShift, to = std::max(n, m) + kMaxShift;
    int best = 0;
    double bestError = -1;
    for (int shift = -kMaxShift; shift <= kMaxShift; ++shift) {
        double error = 0;
        for (qint64 i = from; i < to; ++i) {
            const double d = madeAt(i + shift) - committedAt(i);
            error += d * d;
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    qint64 worstAt = 0, bad = 0;
    int worst = 0;
    for (qint64 i = from; i < to; ++i) {
        const bool paired = i >= 0 && i < m && i + best >= 0 && i + best < n;
        const int off = std::abs(madeAt(i + best) - committedAt(i));
        if (off <= (paired ? kSampleSlack : kQuiet))
            continue;
        ++bad;
        if (off > worst) {
            worst = off;
            worstAt = i;
        }
    }
    if (bad == 0)
        return {};
    return name + ": " + std::to_string(bad) + " samples differ, worst at " +
           std::to_string(worstAt * 1000 / committed.rate) + " ms (sample " + std::to_string(worstAt) +
           "): made " + std::to_string(madeAt(worstAt + best)) + ", committed " +
           std::to_string(committedAt(worstAt));
}

TEST(SoundFiles, RecordingComparisonAllowsRoundingButNotAChange) {
    // A falling tone of 100 ms rising from and fading to silence, as a trimmed word is.
    Recording committed{44100, 1, AUDIO_S16LSB, {}};
    for (int i = 0; i < 4410; ++i)
        committed.samples.push_back(qint16(std::lround(12000.0 * std::min(i / 441.0, 1.0) * (1 - i / 4410.0) *
                                                       std::sin(i * (0.2 - i * 0.00002)))));
    using Change = void (*)(Recording&);
    const struct {
        const char* what;
        Change change;
        const char* failure; // empty: the copy passes
    } cases[] = {
        {"an exact copy", [](Recording&) {}, ""},
        {"a unit of rounding here and there",
         [](Recording& r) {
             for (std::size_t i = 0; i < r.samples.size(); i += 7)
                 r.samples[i] = qint16(r.samples[i] + (i % 2 ? 1 : -2));
         },
         ""},
        {"trimmed three samples later",
         [](Recording& r) { r.samples.erase(r.samples.begin(), r.samples.begin() + 3); }, ""},
        {"one sample earlier, one sample longer",
         [](Recording& r) { r.samples.insert(r.samples.begin(), 0); }, ""},
        {"a click", [](Recording& r) { r.samples[2205] = qint16(r.samples[2205] + 900); },
         "1 samples differ, worst at 50 ms (sample 2205)"},
        {"a decibel louder",
         [](Recording& r) {
             for (qint16& v : r.samples)
                 v = qint16(std::lround(v * 1.122));
         },
         "3765 samples differ"},
        {"another rate", [](Recording& r) { r.rate = 22050; },
         "made 22050 Hz, 1 channels, format 32784; committed 44100 Hz, 1 channels, format 32784"},
        {"two channels", [](Recording& r) { r.channels = 2; }, "made 44100 Hz, 2 channels"},
        {"the last 10 ms cut off", [](Recording& r) { r.samples.resize(r.samples.size() - 441); },
         "made 3969 samples, committed 4410"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recording made = committed;
        c.change(made);
        const std::string diff = soundDifference("Snd/test.wav", made, committed);
        if (*c.failure == 0) {
            EXPECT_EQ(diff, "");
        } else {
            EXPECT_EQ(diff.rfind("Snd/test.wav: ", 0), 0u) << diff;
            EXPECT_NE(diff.find(c.failure), std::string::npos) << diff;
        }
    }
}

bool installed(std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// Runs the sound script into a folder; fails the test when it does not finish cleanly.
void makeSoundsInto(const QString& folder, const QStringList& options = {}) {
    QProcess run;
    run.start("bash", QStringList{KRSHLN_SOURCE_DIR "/tools/make-sounds"} + options + QStringList{folder});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The voice comes from espeak-ng's speech kept in resources/speech: what the script does to it, and
// every other sound, is compared on any espeak-ng release.
TEST(SoundFiles, TheScriptRemakesTheCommittedFiles) {
    if (!installed({"sox", "bash"}))
        GTEST_SKIP() << "sox is not installed";
    QTemporaryDir out;
    ASSERT_NO_FATAL_FAILURE(makeSoundsInto(out.path()));
    const QDir committed(KRSHLN_SOURCE_DIR "/Snd");
    const QStringList made = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made, committed.entryList(QDir::Files, QDir::Name));
    for (const QString& name : made) {
        if (!committed.exists(name))
            continue;
        const std::string diff = soundDifference(("Snd/" + name).toStdString(), readWav(out.filePath(name)),
                                                 readWav(committed.filePath(name)));
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

// The kept speech is what the script has espeak-ng say, byte for byte; each release speaks in its own
// way, so only the release that spoke it can tell.
TEST(SoundFiles, TheKeptSpeechIsWhatTheScriptHasEspeakNgSay) {
    if (!installed({"sox", "espeak-ng", "bash"}))
        GTEST_SKIP() << "sox or espeak-ng is not installed";
    const QString kept = KRSHLN_SOURCE_DIR "/resources/speech";
    QTemporaryDir speech, out;
    ASSERT_NO_FATAL_FAILURE(makeSoundsInto(out.path(), {"--speak", "--speech", speech.path()}));
    const QByteArray keptVersion = contents(kept + "/espeak-ng.version").trimmed();
    const QByteArray version = contents(speech.filePath("espeak-ng.version")).trimmed();
    ASSERT_FALSE(keptVersion.isEmpty());
    ASSERT_FALSE(version.isEmpty());
    const QStringList spoken = QDir(speech.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(spoken, QDir(kept).entryList(QDir::Files, QDir::Name));
    if (version != keptVersion)
        GTEST_SKIP() << "the speech was kept from espeak-ng " << keptVersion.toStdString() << ", this is "
                     << version.toStdString();
    for (const QString& name : spoken)
        EXPECT_TRUE(contents(speech.filePath(name)) == contents(kept + "/" + name))
            << name.toStdString() << " is not what espeak-ng says now";
}

// On one machine the script gives the same bytes every time: sox's noise has fixed seeds.
TEST(SoundFiles, TheScriptIsRepeatableByteForByte) {
    if (!installed({"sox", "bash"}))
        GTEST_SKIP() << "sox is not installed";
    QTemporaryDir first, second;
    ASSERT_NO_FATAL_FAILURE(makeSoundsInto(first.path()));
    ASSERT_NO_FATAL_FAILURE(makeSoundsInto(second.path()));
    const QStringList made = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made.size(), kFixedFiles.size() + kWords.size());
    EXPECT_EQ(QDir(second.path()).entryList(QDir::Files, QDir::Name), made);
    for (const QString& name : made) {
        QFile a(first.filePath(name)), b(second.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(a.readAll() == b.readAll())
            << name.toStdString() << " came out different the second time";
    }
}

// --- Files that must be refused

TEST(SoundFiles, DamagedOrMissingFilesRaiseTheMediaErrorNamingThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile good(tk::programDir() + "/Snd/Explo.wav");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray wav = good.readAll();
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("half.wav", wav.left(wav.size() / 2));             // whole samples, but fewer than the header says
    write("odd.wav", wav.left(44 + 1001));                   // cut inside a sample
    write("header.wav", wav.left(40));                       // cut inside the header
    write("text.wav", QByteArray("это не звук, а текст\n")); // text under a sound's name
    write("empty.wav", QByteArray());
    write("sound.txt", wav); // a sound under a name no device plays
    QByteArray slow = wav;   // a second of samples declared at 25 Hz: over 12 minutes
    const char slowRate[8] = {25, 0, 0, 0, 50, 0, 0, 0}; // 25 Hz, then the byte rate
    slow.replace(24, 8, slowRate, 8);
    write("slow.wav", slow);
    // 6 KB at 10 Hz, 8-bit mono: 599 s, which would take 106 MB converted.
    QFile tinyLong(KRSHLN_SOURCE_DIR "/tests/regress/soundfile/tiny-long.wav");
    ASSERT_TRUE(tinyLong.open(QIODevice::ReadOnly));
    write("tiny-long.wav", tinyLong.readAll());
    const char* names[] = {"missing.wav", "half.wav",  "odd.wav",  "header.wav",   "text.wav",
                           "empty.wav",   "sound.txt", "slow.wav", "tiny-long.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        MediaPlayer p;
        p.setFileName(sndFile("Explo.wav"));
        p.open();
        // Backslashes, as the game writes its names.
        p.setFileName(QDir::toNativeSeparators(dir.filePath(name)).replace('/', '\\'));
        try {
            p.open();
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(name)) << e.what();
        }
        EXPECT_FALSE(p.isOpen()); // the file open before was closed first
    }
}

// A PCM WAV file's header, up to a data chunk of `dataBytes` that the caller
// fills or leaves sparse.
QByteArray wavHeader(int rate, int channels, int bits, qint64 dataBytes) {
    auto u32 = [](qint64 v) {
        const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
        return QByteArray(b, 4);
    };
    auto u16 = [](int v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8 & 0xff); };
    const int block = channels * bits / 8;
    const QByteArray fmt =
        u16(1) + u16(channels) + u32(rate) + u32(qint64(rate) * block) + u16(block) + u16(bits);
    return "RIFF" + u32(4 + 8 + fmt.size() + 8 + dataBytes) + "WAVE" + "fmt " + u32(fmt.size()) + fmt +
           "data" + u32(dataBytes);
}

TEST(SoundFiles, ASoundMayLastTwentySecondsAndComeFromAFileOfSixteenMegabytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kHeader = 44;
    constexpr qint64 kWideFrame = 8 * 4; // eight channels of 32 bits: 11 s in 16 MB at 48 kHz
    const struct {
        const char* name;
        int rate, channels, bits;
        qint64 frames;
        const char* refusal; // null: opens
    } cases[] = {
        {"twenty-seconds.wav", 1000, 1, 8, 20000, nullptr},
        {"a-frame-longer.wav", 1000, 1, 8, 20001, "longer than 20 seconds"},
        {"at-the-size.wav", 48000, 8, 32, (audio::kLargestSoundFile - kHeader) / kWideFrame, nullptr},
        {"a-frame-larger.wav", 48000, 8, 32, (audio::kLargestSoundFile - kHeader) / kWideFrame + 1,
         "larger than 16 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 dataBytes = c.frames * c.channels * c.bits / 8;
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wavHeader(c.rate, c.channels, c.bits, dataBytes));
        ASSERT_TRUE(f.resize(kHeader + dataBytes)); // silence, left sparse
        f.close();
        MediaPlayer p;
        p.setFileName(QDir::toNativeSeparators(f.fileName()));
        if (!c.refusal) {
            ASSERT_NO_THROW(p.open());
            EXPECT_EQ(p.length(), c.frames * 1000 / c.rate);
            continue;
        }
        try {
            p.open();
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.name)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.refusal)) << e.what();
        }
        EXPECT_FALSE(p.isOpen());
    }
}

// Only a regular file is read, opened so that it cannot block: a FIFO would
// hold the game up until someone wrote to it, /dev/zero never ends.
TEST(SoundFiles, WhatIsNoRegularFileIsRefusedAtOnceWithWhatItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.wav")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath("socket.wav"));
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo.wav", "not a regular file but a named pipe"},
        {"folder.wav", "not a regular file but a directory"},
        {"zero.wav", "not a regular file but a device"},
        {"socket.wav", "not a regular file but a socket"},
        {"missing.wav", "the file cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayer p;
        p.setFileName(QDir::toNativeSeparators(dir.filePath(c.name)));
        QElapsedTimer timer;
        timer.start();
        try {
            p.open();
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.name)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
        EXPECT_LT(timer.elapsed(), 1000) << "ms";
        EXPECT_FALSE(p.isOpen());
    }
    ::close(sock);
}

// A rate far below the output's makes SDL's resampler hold hundreds of
// megabytes for a few bytes of sound, and one in the megahertz overflows its
// sizes: such sounds are refused before the conversion, the rest opens.
// (regress.soundfile holds the allocations of every file to the fuzzer's cap.)
TEST(SoundFiles, RatesWhoseConversionWouldCostTooMuchAreRefusedBeforeIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* tooCostly = "would take more than 4 MB";
    const struct {
        const char* name;
        int rate, channels;
        qint64 frames;
        const char* refusal; // null: opens
    } cases[] = {
        {"eight-at-1hz.wav", 1, 8, 1, tooCostly},
        {"eight-at-170hz.wav", 170, 8, 170, tooCostly},
        {"eight-at-200hz.wav", 200, 8, 200, nullptr},
        {"stereo-at-40hz.wav", 40, 2, 40, tooCostly},
        {"stereo-at-44hz.wav", 44, 2, 44, nullptr},
        {"mono-at-50hz-20s.wav", 50, 1, 50 * 20, nullptr},
        {"at-384khz.wav", 384000, 2, 38400, nullptr},
        {"over-384khz.wav", 384001, 2, 38400, "above 384000 Hz"},
        {"at-7mhz.wav", 7121988, 1, 22932, "above 384000 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 dataBytes = c.frames * c.channels;
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wavHeader(c.rate, c.channels, 8, dataBytes));
        f.write(QByteArray(dataBytes, char(0x80)));
        f.close();
        MediaPlayer p;
        p.setFileName(QDir::toNativeSeparators(f.fileName()));
        if (!c.refusal) {
            ASSERT_NO_THROW(p.open());
            EXPECT_EQ(p.length(), c.frames * 1000 / c.rate);
            continue;
        }
        try {
            p.open();
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.refusal)) << e.what();
        }
    }
}

// --- The mixer

// Two loud sounds together stay at the loudest sample, never wrap round to
// the other end (a crack at full volume).
TEST(SoundMixer, LoudSoundsTogetherSaturateAndNeverWrap) {
    constexpr int kFrames = 64;
    auto constant = [](qint16 value) {
        auto s = std::make_shared<audio::Sound>();
        s->pcm.resize(std::size_t(kFrames) * audio::kFrameBytes);
        for (std::size_t i = 0; i < s->pcm.size(); i += 2)
            std::memcpy(s->pcm.data() + i, &value, 2);
        return s;
    };
    const struct {
        qint16 a, b, sum;
    } cases[] = {
        {30000, 30000, 32767}, {-30000, -30000, -32768}, {32767, 1, 32767},      {-32768, -1, -32768},
        {20000, 12767, 32767}, {30000, -30000, 0},       {-20000, 5000, -15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        audio::Mixer mixer;
        mixer.add(constant(c.a), 0);
        mixer.add(constant(c.b), 0);
        std::vector<qint16> out(kFrames * audio::kChannels);
        mixer.mix(reinterpret_cast<std::uint8_t*>(out.data()), int(out.size() * 2));
        EXPECT_EQ(std::count(out.begin(), out.end(), c.sum), qsizetype(out.size()));
        EXPECT_EQ(mixer.voiceCount(), 0) << "both played out";
    }
}

// --- The game's own reader held to SDL's

// Little-endian bytes of `v`.
QByteArray le(qint64 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i) & 0xff);
    return out;
}

// A format chunk's body; the block and byte rates follow from the rest unless given.
QByteArray fmtBody(int tag, int channels, int rate, int bits, int blockAlign = -1, qint64 byteRate = -1) {
    if (blockAlign < 0)
        blockAlign = channels * bits / 8;
    if (byteRate < 0)
        byteRate = qint64(rate) * blockAlign;
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(byteRate, 4) + le(blockAlign, 2) + le(bits, 2);
}

struct RiffChunk {
    QByteArray id, body;
};

// A RIFF WAVE file of `chunks`, each padded to an even size, the sizes right.
QByteArray riffFile(const std::vector<RiffChunk>& chunks) {
    QByteArray body = "WAVE";
    for (const RiffChunk& c : chunks) {
        body += c.id + le(c.body.size(), 4) + c.body;
        if (c.body.size() % 2)
            body += '\0';
    }
    return "RIFF" + le(body.size(), 4) + body;
}

// 16-bit samples sweeping the whole range, both ends included.
QByteArray sweep(int samples) {
    QByteArray out;
    for (int i = 0; i < samples; ++i)
        out += le(-32768 + qint64(i) * 65535 / (samples - 1), 2);
    return out;
}

// The header's RIFF size replaced.
QByteArray withRiffSize(QByteArray file, qint64 size) {
    file.replace(4, 4, le(size, 4));
    return file;
}

// The reader takes what it takes, and SDL too, to the same frames; the
// samples SDL converts through floating point, one unit off at most. All
// else the reader leaves to SDL, whose verdict and words the game keeps:
// what SDL refuses here, damaged or over the game's limits, the reader refuses
// too, and what SDL merely reads differently (its fact chunk) it leaves to it.
TEST(SoundFiles, ThePlainReaderTakesOnlyWhatSdlTakesAndLeavesTheRestToIt) {
    constexpr int kFrames = 1001;
    const QByteArray mono = sweep(kFrames), stereo = sweep(2 * kFrames);
    const QByteArray fmt = fmtBody(1, 1, 44100, 16);
    const RiffChunk monoFmt{"fmt ", fmt}, monoData{"data", mono};
    const RiffChunk stereoFmt{"fmt ", fmtBody(1, 2, 44100, 16)};
    const QByteArray plain = riffFile({monoFmt, monoData});
    QByteArray unpadded = plain.chopped(1);
    unpadded.replace(40, 4, le(mono.size() - 1, 4));
    unpadded = withRiffSize(unpadded, unpadded.size() - 8);
    const QByteArray list = "INFOISFT" + le(6, 4) + QByteArray("sox 1\0", 6);
    const QByteArray pcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    const QByteArray extensible = fmtBody(0xFFFE, 1, 44100, 16) + le(22, 2) + le(16, 2) + le(4, 4) + pcmGuid;
    const qint64 longest = audio::kLongestSoundMs / 1000 * 44100;
    const struct {
        const char* name;
        QByteArray file;
        bool plain;       // read by the game's own reader
        qint64 sdlFrames; // as SDL reads it; -1: refused
    } cases[] = {
        {"plain mono", plain, true, kFrames},
        {"plain stereo", riffFile({stereoFmt, {"data", stereo}}), true, kFrames},
        {"no samples", riffFile({monoFmt, {"data", {}}}), true, 0},
        {"the longest sound", riffFile({monoFmt, {"data", QByteArray(2 * longest, '\0')}}), true, longest},
        {"a millisecond over the longest",
         riffFile({monoFmt, {"data", QByteArray(2 * (longest + 45), '\0')}}), false, -1},
        {"data cut short", plain.chopped(2), false, -1},
        {"data cut inside a sample", plain.chopped(1), false, -1},
        {"odd data size", riffFile({monoFmt, {"data", mono.chopped(1)}}), false, -1},
        {"odd data size without its pad byte", unpadded, false, -1},
        {"stereo data ending in half a frame", riffFile({stereoFmt, {"data", stereo.chopped(2)}}), false, -1},
        {"RIFF size too big", withRiffSize(plain, plain.size() - 8 + 2), false, -1},
        {"RIFF size too small", withRiffSize(plain, plain.size() - 8 - 2), false, -1},
        {"RIFF size zero", withRiffSize(plain, 0), false, -1},
        {"a stray byte after the file", plain + '\0', false, kFrames},
        {"a chunk before the data", riffFile({monoFmt, {"junk", "abcdef"}, monoData}), false, kFrames},
        {"a chunk after the data", riffFile({monoFmt, monoData, {"junk", "abcdef"}}), false, kFrames},
        {"a LIST chunk", riffFile({monoFmt, {"LIST", list}, monoData}), false, kFrames},
        {"a fact chunk of fewer frames", riffFile({monoFmt, {"fact", le(500, 4)}, monoData}), false, 500},
        {"a fact chunk of more frames", riffFile({monoFmt, {"fact", le(kFrames + 1, 4)}, monoData}), false,
         -1},
        {"fmt chunk of 18 bytes", riffFile({{"fmt ", fmt + le(0, 2)}, monoData}), false, kFrames},
        {"fmt chunk of 14 bytes", riffFile({{"fmt ", fmt.left(14)}, monoData}), false, -1},
        {"WAVE_FORMAT_EXTENSIBLE", riffFile({{"fmt ", extensible}, monoData}), false, kFrames},
        {"unknown format tag", riffFile({{"fmt ", fmtBody(0x1234, 1, 44100, 16)}, monoData}), false, -1},
        {"zero channels", riffFile({{"fmt ", fmtBody(1, 0, 44100, 16)}, monoData}), false, -1},
        {"block align wrong", riffFile({{"fmt ", fmtBody(1, 1, 44100, 16, 4, 88200)}, monoData}), false, -1},
        {"byte rate wrong", riffFile({{"fmt ", fmtBody(1, 1, 44100, 16, -1, 44100)}, monoData}), false,
         kFrames},
        {"12 bits", riffFile({{"fmt ", fmtBody(1, 1, 44100, 12, 2)}, monoData}), false, -1},
        {"8-bit", riffFile({{"fmt ", fmtBody(1, 1, 44100, 8)}, {"data", mono.left(kFrames)}}), false,
         kFrames},
        {"48 kHz", riffFile({{"fmt ", fmtBody(1, 1, 48000, 16)}, monoData}), false, kFrames},
        {"48 kHz at the byte rate of 44.1",
         riffFile({{"fmt ", fmtBody(1, 1, 48000, 16, -1, 88200)}, monoData}), false, kFrames},
        {"no data chunk", riffFile({monoFmt}), false, -1},
        {"the fmt chunk under another name", QByteArray(plain).replace(12, 4, "FMT "), false, -1},
        {"the data chunk under another name", QByteArray(plain).replace(36, 4, "DATA"), false, -1},
        {"a fmt size of 18 over 16 bytes", QByteArray(plain).replace(16, 1, "\x12"), false, -1},
        {"data before fmt", riffFile({monoData, monoFmt}), false, -1},
        {"not RIFF", "RIFX" + plain.mid(4), false, -1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One case; its failures leave the next cases to run.
    const auto check = [&dir](const auto& c) {
        const QString path = dir.filePath("case.wav");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        QString sdlError, error;
        const auto ours = audio::readPlainWav(path);
        const auto sdl = audio::loadWavWithSdl(path, &sdlError);
        const auto loaded = audio::loadWav(path, &error);
        EXPECT_EQ(bool(ours), c.plain);
        EXPECT_EQ(sdl ? sdl->sourceFrames : -1, c.sdlFrames) << sdlError.toStdString();
        if (!ours) {
            ASSERT_EQ(bool(loaded), bool(sdl));
            EXPECT_EQ(error, sdlError);
            return;
        }
        ASSERT_TRUE(sdl) << "SDL refuses what the reader takes: " << sdlError.toStdString();
        EXPECT_EQ(ours->source.freq, sdl->source.freq);
        EXPECT_EQ(ours->source.format, sdl->source.format);
        EXPECT_EQ(ours->source.channels, sdl->source.channels);
        EXPECT_EQ(ours->source.samples, sdl->source.samples);
        EXPECT_EQ(ours->sourceFrames, sdl->sourceFrames);
        EXPECT_EQ(ours->lengthMs, sdl->lengthMs);
        ASSERT_EQ(ours->pcm.size(), sdl->pcm.size());
        const int channels = ours->source.channels;
        const QByteArray data = c.file.mid(44);
        for (qint64 i = 0; i < sampleCount(*ours); ++i) {
            const qint64 from = i / audio::kChannels * channels + (channels == 2 ? i % 2 : 0);
            const auto want = static_cast<qint16>(quint8(data[2 * from]) | quint8(data[2 * from + 1]) << 8);
            ASSERT_EQ(samplesOf(*ours)[i], want) << "sample " << i << ": the file's, exactly";
            ASSERT_NEAR(samplesOf(*sdl)[i], want, 1) << "sample " << i;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
    // SDL takes a limit on the chunks it reads from the environment, and
    // under it refuses even the plain file.
    qputenv("SDL_WAVE_CHUNK_LIMIT", "1");
    const std::remove_cvref_t<decltype(cases[0])> limited{"SDL told to read one chunk", plain, false, -1};
    check(limited);
    qunsetenv("SDL_WAVE_CHUNK_LIMIT");
}

// Every file of the game is read without SDL, so the start-up never loads it.
TEST(SoundFiles, TheGamesFilesAreAllPlain) {
    const QDir snd(tk::programDir() + "/Snd");
    const QStringList names = snd.entryList(QDir::Files);
    ASSERT_GE(names.size(), kFixedFiles.size() + kWords.size());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto ours = audio::readPlainWav(snd.filePath(name));
        ASSERT_TRUE(ours);
        QString error;
        const auto sdl = audio::loadWavWithSdl(snd.filePath(name), &error);
        ASSERT_TRUE(sdl) << error.toStdString();
        EXPECT_EQ(ours->sourceFrames, sdl->sourceFrames);
        ASSERT_EQ(ours->pcm.size(), sdl->pcm.size());
        for (qint64 i = 0; i < sampleCount(*ours); ++i)
            ASSERT_NEAR(samplesOf(*ours)[i], samplesOf(*sdl)[i], 1) << "sample " << i;
    }
}

// --- Names and the form stream

TEST(SoundPaths, NamesResolveAgainstTheProgramFolderWhateverTheWorkingFolder) {
    const QString exeDir =
        QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()).path();
    EXPECT_EQ(tk::programDir(), exeDir);
    EXPECT_FALSE(tk::programDir().endsWith('/'));
    EXPECT_EQ(tk::localPath("Snd\\Explo.wav"), "Snd/Explo.wav");
    EXPECT_EQ(tk::localPath("C:\\Games\\Snd\\Брумзи1.wav"), "C:/Games/Snd/Брумзи1.wav");

    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    MediaPlayer fixed, word;
    fixed.setFileName("Snd\\Youwin.WAV");
    word.setFileName(wordFile("Брумзи1"));
    EXPECT_NO_THROW(fixed.open());
    EXPECT_NO_THROW(word.open());
    QDir::setCurrent(before);
    EXPECT_EQ(fixed.openPath(), exeDir + "/Snd/Youwin.WAV");
    EXPECT_EQ(word.openPath(), exeDir + "/Snd/Брумзи1.wav");
}

TEST(SoundPaths, ProgramDirSeesThroughASymbolicLink) {
    if (qEnvironmentVariableIsSet("KRSHLN_PRINT_PROGRAM_DIR")) {
        std::printf("program dir: %s\n", tk::programDir().toUtf8().constData());
        return;
    }
    QTemporaryDir dir;
    const QString link = dir.filePath("linked-test");
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KRSHLN_PRINT_PROGRAM_DIR", "1");
    run.setProcessEnvironment(env);
    run.start(link, {"--gtest_filter=SoundPaths.ProgramDirSeesThroughASymbolicLink"});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_TRUE(out.contains("program dir: " + tk::programDir() + "\n")) << out.toStdString();
}

// The game's files beside the program win over an installed copy's shared
// folder; with neither, the program's folder is named.
TEST(SoundPaths, GameFilesBesideTheProgramElseInTheSharedFolder) {
    struct Case {
        const char* name;
        QStringList folders;  // made under the prefix
        const char* expected; // relative to the prefix
    };
    const Case cases[] = {
        {"sounds beside", {"games/Snd", "share/games/krshln/Snd"}, "games"},
        {"help beside", {"games/Hlp", "share/games/krshln/Snd"}, "games"},
        {"installed", {"share/games/krshln/Snd", "share/games/krshln/Hlp"}, "share/games/krshln"},
        {"installed help only", {"share/games/krshln/Hlp"}, "share/games/krshln"},
        {"neither", {"share/games/other/Snd", "games/Sounds"}, "games"},
        {"a file named Snd is no folder", {}, "games"},
    };
    for (const Case& c : cases) {
        QTemporaryDir prefix;
        ASSERT_TRUE(QDir(prefix.path()).mkpath("games"));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir(prefix.path()).mkpath(folder));
        if (c.folders.isEmpty()) {
            QFile file(prefix.filePath("games/Snd"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(tk::gameFilesDir(prefix.filePath("games")), prefix.filePath(c.expected)) << c.name;
    }
}

TEST(SoundStream, PropertiesFromTheFormAndAutoOpen) {
    using tk::stream::Value;
    MediaPlayer p;
    const std::pair<const char*, Value> props[] = {
        {"Left", Value::ofInt(8)},
        {"Top", Value::ofInt(44)},
        {"Width", Value::ofInt(253)},
        {"Height", Value::ofInt(30)},
        {"Visible", Value::ofBool(false)},
        {"TabOrder", Value::ofInt(1)},
        {"DeviceType", Value::ofIdent("dtAutoSelect")},
        {"AutoOpen", Value::ofBool(true)},
        {"FileName", Value::ofString("Snd\\meepmeep.WAV")},
    };
    for (const auto& [path, value] : props)
        EXPECT_NO_THROW(p.setProperty(path, value)) << path;
    EXPECT_TRUE(p.autoRewind());
    EXPECT_FALSE(p.isOpen());
    p.loaded();
    EXPECT_TRUE(p.isOpen());
    EXPECT_GT(p.length(), 0);

    const std::pair<const char*, Value> bad[] = {
        {"FileName", Value::ofInt(3)},
        {"AutoOpen", Value::ofString("yes")},
        {"DeviceType", Value::ofIdent("dtCDAudio")},
        {"Caption", Value::ofString("Звук")},
    };
    for (const auto& [path, value] : bad)
        EXPECT_THROW(p.setProperty(path, value), tk::PropertyError) << path;

    MediaPlayer missing;
    missing.setProperty("AutoOpen", Value::ofBool(true));
    missing.setProperty("FileName", Value::ofString("Snd\\Nope.wav"));
    EXPECT_THROW(missing.loaded(), MediaError);
}

TEST(SoundForm, CreatingTheSoundFormOpensItsFixedPlayers) {
    TfmSound form;
    form.create("TFMSOUND");
    EXPECT_FALSE(form.visible());
    const std::pair<tk::MediaPlayer*, const char*> fixed[] = {
        {form.mpBeep, "Signos.wav"}, {form.mpExplo, "Explo.wav"}, {form.mpYouWin, "Youwin.WAV"}};
    for (const auto& [p, file] : fixed) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->mode(), MediaMode::Stopped) << file;
        EXPECT_EQ(p->openPath(), tk::programDir() + "/Snd/" + file);
        EXPECT_TRUE(p->autoRewind());
    }
    ASSERT_TRUE(form.mpSayWord);
    EXPECT_EQ(form.mpSayWord->mode(), MediaMode::NotOpen);
    EXPECT_TRUE(form.mpSayWord->fileName().isEmpty());
}

TEST(SoundForm, AFixedFileMissingAtStartUpEndsTheProgramNamingIt) {
    using namespace tk::stream;
    auto playerNode = [](const QString& name, const QString& file) {
        Node n{"TMediaPlayer", name, {{"Visible", Value::ofBool(false)}}, {}};
        if (!file.isEmpty()) {
            n.properties.push_back({"AutoOpen", Value::ofBool(true)});
            n.properties.push_back({"FileName", Value::ofString(file)});
        }
        return n;
    };
    const Node root{"TfmSound",
                    "fmSound",
                    {{"Visible", Value::ofBool(false)}},
                    {playerNode("mpBeep", "Snd\\Signos.wav"), playerNode("mpSayWord", ""),
                     playerNode("mpExplo", "Snd\\Vanished.wav"), playerNode("mpYouWin", "Snd\\Youwin.WAV")}};
    const QByteArray bytes = write(root);
    auto& app = tk::Application::instance();
    app.reset();
    app.setHeadless(true);
    const int status = app.run([&] {
        TfmSound form;
        form.createFrom(bytes, "TFMSOUND");
    });
    EXPECT_NE(status, 0);
    ASSERT_EQ(app.messages().size(), 1u);
    EXPECT_TRUE(app.messages()[0].text.contains("Vanished.wav")) << app.messages()[0].text.toStdString();
    app.reset();
}

// --- The device

// Picks SDL's audio driver for one test.
class ScopedDriver {
public:
    explicit ScopedDriver(const char* name)
        : had_(qEnvironmentVariableIsSet("SDL_AUDIODRIVER")), before_(qgetenv("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", name);
    }
    ~ScopedDriver() {
        if (had_)
            qputenv("SDL_AUDIODRIVER", before_);
        else
            qunsetenv("SDL_AUDIODRIVER");
    }

private:
    bool had_;
    QByteArray before_;
};

TEST(SoundDevice, WithoutADeviceTheOutputIsSilentAndSaysNothing) {
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "SDL audio already running in this process";
    const ScopedDriver driver("no-such-driver");
    {
        audio::DeviceOutput out;
        EXPECT_FALSE(out.open());
        EXPECT_EQ(out.start(load(sndFile("Signos.wav")), 0), 0);
        out.stop(0);
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST(SoundDevice, TheDeviceTakesAndDropsVoices) {
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "SDL audio already running in this process";
    // SDL's dummy driver: a device that plays nothing aloud, on any machine.
    const ScopedDriver driver("dummy");
    audio::DeviceOutput out;
    ASSERT_TRUE(out.open()) << SDL_GetError();
    auto explo = load(sndFile("Explo.wav"));
    const int a = out.start(explo, 0);
    const int b = out.start(explo, audio::framesFor(400));
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    out.stop(a);
    out.stop(b);
    EXPECT_EQ(out.voiceCount(), 0);
}

// Even paused, SDL's audio thread wakes for every buffer: the device is open
// only while something sounds on the clock, plus a short grace.
TEST(SoundDevice, TheDeviceClosesWhenItsSoundsHavePlayedOutAndOpensForTheNext) {
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "SDL audio already running in this process";
    const ScopedDriver driver("dummy");
    tk::VirtualClock clock{1000};
    tk::Clock::setCurrent(&clock);
    {
        audio::DeviceOutput out;
        auto explo = load(sndFile("Explo.wav")); // 840 ms
        out.prepare();
        EXPECT_FALSE(out.isOpen()) << "getting ready opens no device yet";
        const int first = out.start(explo, 0);
        ASSERT_NE(first, 0);
        EXPECT_TRUE(out.isOpen());
        clock.advance(400);
        out.start(explo, audio::framesFor(700)); // ends before the first
        out.stop(first);                         // a stopped sound still holds the device
        clock.advance(440 + 2000);
        EXPECT_TRUE(out.isOpen()) << "closed before the grace is over";
        clock.advance(2);
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(out.voiceCount(), 0);

        const int next = out.start(explo, 0);
        EXPECT_TRUE(out.isOpen());
        EXPECT_NE(next, first) << "a voice id is never given twice";
        EXPECT_EQ(out.voiceCount(), 1);
    }
    tk::Clock::setCurrent(nullptr);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

// Starting the audio touches nobody else's output: lines the program writes
// while SDL starts on its thread all arrive, and ALSA, tried on a machine
// without a sound card, says nothing.
constexpr const char* kQuietChild = "KRSHLN_SOUND_QUIET_CHILD";

TEST(SoundDevice, ChildWritesLinesWhileTheAudioStarts) {
    if (!qEnvironmentVariableIsSet(kQuietChild))
        GTEST_SKIP() << "runs only as the child of the test below";
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    {
        audio::DeviceOutput out;
        out.prepare();
        // Until SDL's audio runs, and some more.
        for (int line = 0, after = 0; after < 400; ++line) {
            std::fprintf(stderr, "line %d\n", line);
            if (SDL_WasInit(SDL_INIT_AUDIO))
                ++after;
        }
        std::fprintf(stderr, "lines end\n");
        out.finishPreparing();
        out.open();
    }
}

TEST(SoundDevice, StartingTheAudioLeavesOtherLinesAloneAndSaysNothing) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kQuietChild, "1");
    env.insert("SDL_AUDIODRIVER", "alsa"); // ALSA itself, without a sound server before it
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SoundDevice.ChildWritesLinesWhileTheAudioStarts"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    int next = 0;
    bool ended = false;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("ALSA")) << line.toStdString();
        if (line == "lines end")
            ended = true;
        else if (line.startsWith("line ")) {
            EXPECT_EQ(line, QStringLiteral("line %1").arg(next)) << "a line went missing";
            next = line.mid(5).toInt() + 1;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(next, 400);
}

} // namespace
