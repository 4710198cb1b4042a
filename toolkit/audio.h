// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound output on SDL2, loaded at run time: decoded sounds, the mixer that sums every sounding
// voice into one stream, and the outputs the players start voices on (the
// one SDL device, or none).

#include "toolkit/clock.h"

#include <QString>
#include <QtGlobal>

#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tk::audio {

// Every sound is converted once, when its file is opened, into the format
// the device is opened with, so mixing never converts.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kFrameBytes = kChannels * 2;

// Output frames in `ms` milliseconds, and back (both rounded down).
constexpr qint64 framesFor(qint64 ms) {
    return ms * kRate / 1000;
}
constexpr qint64 msFor(qint64 frames) {
    return frames * 1000 / kRate;
}

// The game's sounds last a second or so. A longer one is refused: converted,
// it costs its length times the output's 176 KB a second (3.5 MB at the
// limit, under a tenth of what the game holds while it runs).
constexpr qint64 kLongestSoundMs = 20 * 1000;
// Larger files are refused before they are read (20 s of 48 kHz 24-bit stereo
// is 5.8 MB).
constexpr qint64 kLargestSoundFile = 16 * 1024 * 1024;
// Converted a step at a time, a sound costs the converter its rate's worth of
// history for each step: at a rate far below the output's (a few hertz), far
// more than the sound itself. Sounds whose steps would take more are refused
// before the conversion starts: rates below 44 Hz, or 178 Hz at 8 channels.
constexpr qint64 kLargestConversionStep = 4 * 1024 * 1024;
// The highest rate of any recording; above it SDL's resampler overflows.
constexpr int kHighestRate = 384000;

struct Sound {
    SDL_AudioSpec source{};        // format of the file as it was read
    qint64 sourceFrames = 0;       // sample frames in the file
    qint64 lengthMs = 0;           // the file's length, rounded down
    std::vector<std::uint8_t> pcm; // the samples in the output format
    qint64 frames() const { return static_cast<qint64>(pcm.size()) / kFrameBytes; }
};

// Loads a WAV file and converts it. Damaged files are refused, not played up
// to the damage. Null on failure, with SDL's own text in `error`. A plain file
// (readPlainWav) is read without SDL; every other one goes to loadWavWithSdl.
std::shared_ptr<const Sound> loadWav(const QString& path, QString* error);

// The game's own files are 16-bit PCM at the output's rate, and SDL, with its
// thirty libraries, would be loaded at start-up only to read them. This reads
// just that plain case: one "fmt " chunk of 16 bytes (PCM, 16 bits, mono or
// stereo, 44100 Hz, consistent block and byte rates), then the data chunk up
// to the file's end, the RIFF size exact. Null for anything else, damaged or
// merely different, which SDL then reads and judges; every file read here SDL
// reads too, to the same frames.
std::shared_ptr<const Sound> readPlainWav(const QString& path);

// The SDL path of loadWav alone (the tests and the fuzzer hold the two readers
// to each other).
std::shared_ptr<const Sound> loadWavWithSdl(const QString& path, QString* error);

// Sums voices into an output buffer. Not thread-safe by itself: the device
// output locks around it.
class Mixer {
public:
    // Starts `sound` at output frame `fromFrame`; returns the voice's id (> 0).
    int add(std::shared_ptr<const Sound> sound, qint64 fromFrame);
    void remove(int voice);
    void clear() { voices_.clear(); } // ids are never given twice all the same
    bool has(int voice) const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Fills `out` with silence plus every voice, advancing each; a voice that
    // has played out is dropped.
    void mix(std::uint8_t* out, int bytes);

private:
    struct Voice {
        int id;
        std::shared_ptr<const Sound> sound;
        std::size_t offset; // bytes into sound->pcm
    };
    std::vector<Voice> voices_;
    int nextId_ = 1;
};

// Where players start and stop their voices.
class Output {
public:
    virtual ~Output() = default;
    // Returns the voice's id, or 0 when nothing will sound (no device).
    virtual int start(std::shared_ptr<const Sound> sound, qint64 fromFrame) = 0;
    // Ends a voice; unknown or finished voices are ignored.
    virtual void stop(int voice) = 0;
    // Gets ready to sound at once, without holding the caller up: opened on
    // the first voice instead, the device would hold the game up for as long
    // as loading the library and starting the audio take.
    virtual void prepare() {}

    // The output every player uses: the SDL device, opened on the first voice,
    // or silence when there is no device. A test may install its own.
    static Output& current();
    static void setCurrent(Output* output); // null restores the device output
};

// Plays nothing: the machine has no sound device.
class SilentOutput : public Output {
public:
    int start(std::shared_ptr<const Sound>, qint64) override { return 0; }
    void stop(int) override {}
};

// One SDL audio device (SDL_INIT_AUDIO only) fed by a Mixer from SDL's audio
// thread. Open only while there is something to hear: it closes once the
// sounds started on it have played out on the clock, and opens again for the
// next one. Falls back to silence when there is no device.
class DeviceOutput : public Output {
public:
    DeviceOutput();
    ~DeviceOutput() override;
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    int start(std::shared_ptr<const Sound> sound, qint64 fromFrame) override;
    void stop(int voice) override;
    // Loads SDL and starts its audio subsystem, the slow part, on a thread of
    // its own; the device opens with the first voice, which waits for the
    // thread should it come first.
    void prepare() override;
    // Waits for a preparation under way to finish.
    void finishPreparing();
    // Opens the device unless open; false when there is none.
    bool open();
    bool isOpen() const { return device_ != 0; }
    int voiceCount();

private:
    bool initialize();
    void closeIfSilent();
    static void callback(void* self, std::uint8_t* stream, int len);
    SDL_AudioDeviceID device_ = 0;
    std::once_flag initializing_;
    bool initialized_ = false; // set once, under initializing_
    std::jthread preparing_;
    std::mutex mixLock_; // the mixer is shared with SDL's audio thread
    Mixer mixer_;
    Alarm idleClose_;
    std::jthread closer_; // closes a silent device without holding the game up
};

// A device-free output driven by the current tk::Clock: it mixes, exactly as
// the device would, everything from its creation up to the clock's now, so a
// test can read what would have been heard to the millisecond.
class CaptureOutput : public Output {
public:
    CaptureOutput();
    int start(std::shared_ptr<const Sound> sound, qint64 fromFrame) override;
    void stop(int voice) override;

    // Interleaved 16-bit samples heard so far (mixed up to now first).
    const std::vector<qint16>& heard();
    int voiceCount();

private:
    void catchUp();
    qint64 origin_;
    Mixer mixer_;
    std::vector<qint16> heard_;
};

} // namespace tk::audio
