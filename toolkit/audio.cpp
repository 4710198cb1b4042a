// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/audio.h"

#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/paths.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include <dlfcn.h>

namespace tk::audio {

namespace {

// SDL is loaded when first needed instead of linked: linked, it and the thirty
// libraries it brings (sound servers, codecs, Wayland) would be mapped and
// relocated before main, holding up every start-up.
#define KRSHLN_SDL_FUNCTIONS(X)                                                                              \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_GetError)                                                                                          \
    X(SDL_ClearError)                                                                                        \
    X(SDL_RWFromConstMem)                                                                                    \
    X(SDL_LoadWAV_RW)                                                                                        \
    X(SDL_FreeWAV)                                                                                           \
    X(SDL_NewAudioStream)                                                                                    \
    X(SDL_AudioStreamPut)                                                                                    \
    X(SDL_AudioStreamFlush)                                                                                  \
    X(SDL_AudioStreamAvailable)                                                                              \
    X(SDL_AudioStreamGet)                                                                                    \
    X(SDL_FreeAudioStream)                                                                                   \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_LockAudioDevice)                                                                                   \
    X(SDL_UnlockAudioDevice)

struct Sdl {
#define KRSHLN_SDL_POINTER(f) decltype(&::f) f = nullptr;
    KRSHLN_SDL_FUNCTIONS(KRSHLN_SDL_POINTER)
#undef KRSHLN_SDL_POINTER
    bool loaded = false;
    QString error; // why it is not loaded
};

// ALSA, which SDL tries where no sound server runs, prints its complaints
// about a machine without a sound card to stderr; a machine without sound
// must stay quiet. SDL loads the same library, so its error handler, set
// here before SDL starts, is the one SDL's ALSA uses.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept: SDL will use it
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&silentAlsa);
}

Sdl loadSdl() {
    Sdl s;
    void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        s.error =
            QStringLiteral("the audio library cannot be loaded: %1").arg(QString::fromUtf8(::dlerror()));
        return s;
    }
    bool all = true;
#define KRSHLN_SDL_RESOLVE(f)                                                                                \
    s.f = reinterpret_cast<decltype(s.f)>(::dlsym(lib, #f));                                                 \
    all = all && s.f;
    KRSHLN_SDL_FUNCTIONS(KRSHLN_SDL_RESOLVE)
#undef KRSHLN_SDL_RESOLVE
    if (!all) {
        s = Sdl();
        s.error = QStringLiteral("the audio library lacks a function the game needs");
        return s;
    }
    // Above the environment's say: these are not the user's to choose.
    auto set = [&s](const char* name, const char* value) {
        s.SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
    };
    // SDL would otherwise take SIGINT and SIGTERM, and they would no longer end the program.
    set(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // By default SDL plays a damaged file up to the damage; the game must refuse it.
    set(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    set(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "force");
    set(SDL_HINT_WAVE_FACT_CHUNK, "strict");
    quietAlsa();
    s.loaded = true;
    return s;
}

std::once_flag sdlOnce;
Sdl* sdlLoaded = nullptr;

// Loads SDL once; a caller that comes while the loading thread is at it waits for it.
const Sdl& sdl() {
    std::call_once(sdlOnce, [] { sdlLoaded = new Sdl(loadSdl()); }); // never unloaded
    return *sdlLoaded;
}

QString sdlError() {
    const QString text = QString::fromUtf8(sdl().SDL_GetError());
    return text.isEmpty() ? QStringLiteral("unknown audio error") : text;
}

// SDL's resampler reads this many frames of history around each one it makes,
// at the lower of the two rates, and works in floats at the output's rate: a
// few bytes at 1 Hz would make it allocate hundreds of megabytes.
constexpr qint64 kResamplerPadding = 512;
// Source frames given to the converter at a time (fewer at a low rate, so
// that each step makes about as many output frames).
constexpr qint64 kConversionStep = 4096;

qint64 conversionStepFrames(int freq) {
    return std::clamp<qint64>(kConversionStep * freq / kRate, 1, kConversionStep);
}

// The most memory one step of the conversion takes, for a source of this rate
// and number of channels.
qint64 conversionStepBytes(int freq, int channels) {
    if (freq <= 0)
        return std::numeric_limits<qint64>::max();
    const qint64 up = (kRate + freq - 1) / freq;    // output frames per source frame, rounded up
    const qint64 down = (freq + kRate - 1) / kRate; // source frames per output frame, rounded up
    return up * (conversionStepFrames(freq) + kResamplerPadding * down) * std::max(channels, kChannels) *
           qint64(sizeof(float));
}

// Converts the whole of `data` with an SDL_AudioStream into the output format,
// a step at a time, so that what the conversion holds does not grow with the sound.
bool convert(const SDL_AudioSpec& spec, const std::uint8_t* data, std::uint32_t len, qint64 frameBytes,
             std::vector<std::uint8_t>& out, QString* error) {
    SDL_AudioStream* stream =
        sdl().SDL_NewAudioStream(spec.format, spec.channels, spec.freq, kFormat, kChannels, kRate);
    if (!stream) {
        *error = sdlError();
        return false;
    }
    const auto drain = [&] {
        const int available = sdl().SDL_AudioStreamAvailable(stream);
        if (available <= 0)
            return true;
        const std::size_t had = out.size();
        out.resize(had + static_cast<std::size_t>(available));
        const int got = sdl().SDL_AudioStreamGet(stream, out.data() + had, available);
        if (got < 0)
            return false;
        out.resize(had + static_cast<std::size_t>(got));
        return true;
    };
    const std::uint32_t step = static_cast<std::uint32_t>(conversionStepFrames(spec.freq) * frameBytes);
    bool ok = true;
    for (std::uint32_t at = 0; ok && at < len; at += step) {
        const std::uint32_t n = std::min(step, len - at);
        ok = sdl().SDL_AudioStreamPut(stream, data + at, static_cast<int>(n)) == 0 && drain();
    }
    ok = ok && sdl().SDL_AudioStreamFlush(stream) == 0 && drain();
    if (ok)
        out.resize(out.size() / kFrameBytes * kFrameBytes);
    else
        *error = sdlError();
    sdl().SDL_FreeAudioStream(stream);
    return ok;
}

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

namespace {

std::shared_ptr<const Sound> readPlainWav(const QByteArray& file) {
    // SDL takes a limit on the chunks it reads from the environment; under a
    // limit, even a plain file may be refused.
    if (qEnvironmentVariableIsSet("SDL_WAVE_CHUNK_LIMIT"))
        return nullptr;
    constexpr qint64 kHeader = 44; // RIFF, "fmt " and "data" headers, and the 16 bytes of the format
    const qint64 size = file.size();
    if (size < kHeader || size > kLargestSoundFile)
        return nullptr;
    const auto* h = reinterpret_cast<const std::uint8_t*>(file.constData());
    const qint64 dataBytes = size - kHeader;
    const int channels = le16(h + 22);
    const int blockAlign = channels * 2;
    // Exact sizes everywhere: SDL, told to be very strict, refuses a file
    // whose sizes disagree, and drops nothing from one whose sizes agree.
    const bool plain = std::memcmp(h, "RIFF", 4) == 0 && le32(h + 4) == std::uint64_t(size - 8) &&
                       std::memcmp(h + 8, "WAVEfmt ", 8) == 0 && le32(h + 16) == 16 &&
                       le16(h + 20) == 1 /* PCM */ && (channels == 1 || channels == 2) &&
                       le32(h + 24) == std::uint32_t(kRate) &&
                       le32(h + 28) == std::uint32_t(kRate * blockAlign) && le16(h + 32) == blockAlign &&
                       le16(h + 34) == 16 && std::memcmp(h + 36, "data", 4) == 0 &&
                       le32(h + 40) == std::uint64_t(dataBytes) && dataBytes % blockAlign == 0;
    if (!plain)
        return nullptr;
    auto sound = std::make_shared<Sound>();
    // As SDL_LoadWAV describes such a file.
    sound->source.freq = kRate;
    sound->source.format = AUDIO_S16LSB;
    sound->source.channels = static_cast<Uint8>(channels);
    sound->source.samples = 4096;
    sound->sourceFrames = dataBytes / blockAlign;
    sound->lengthMs = msFor(sound->sourceFrames);
    // Refused on the SDL path, with its text.
    if (sound->lengthMs > kLongestSoundMs)
        return nullptr;
    sound->pcm.resize(static_cast<std::size_t>(sound->sourceFrames * kFrameBytes));
    std::uint8_t* pcm = sound->pcm.data();
    // Little-endian samples into the machine's order, each mono sample twice.
    const std::uint8_t* samplesIn = h + kHeader;
    const std::size_t samples = static_cast<std::size_t>(dataBytes / 2);
    const std::size_t copies = static_cast<std::size_t>(kChannels / channels);
    for (std::size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<std::int16_t>(le16(samplesIn + 2 * i));
        for (std::size_t c = 0; c < copies; ++c)
            std::memcpy(pcm + 2 * (i * copies + c), &sample, 2);
    }
    return sound;
}

std::shared_ptr<const Sound> loadWavWithSdl(const QByteArray& file, QString* error) {
    if (!sdl().loaded) {
        *error = sdl().error;
        return nullptr;
    }
    sdl().SDL_ClearError();
    SDL_RWops* rw = sdl().SDL_RWFromConstMem(file.constData(), static_cast<int>(file.size()));
    if (!rw) {
        *error = sdlError();
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    std::uint8_t* data = nullptr;
    std::uint32_t len = 0;
    if (!sdl().SDL_LoadWAV_RW(rw, 1, &sound->source, &data, &len)) {
        *error = sdlError();
        return nullptr;
    }
    const int frameBytes =
        static_cast<int>(SDL_AUDIO_BITSIZE(sound->source.format) / 8) * sound->source.channels;
    sound->sourceFrames = frameBytes > 0 ? len / frameBytes : 0;
    sound->lengthMs = sound->source.freq > 0 ? sound->sourceFrames * 1000 / sound->source.freq : 0;
    // A header can make a few bytes stand for minutes at a tiny sample rate,
    // and every millisecond costs the same once converted to the output rate.
    if (sound->lengthMs > kLongestSoundMs) {
        sdl().SDL_FreeWAV(data);
        *error = QStringLiteral("the sound lasts longer than %1 seconds").arg(kLongestSoundMs / 1000);
        return nullptr;
    }
    // SDL's resampler overflows its sizes at rates in the megahertz.
    if (sound->source.freq > kHighestRate) {
        sdl().SDL_FreeWAV(data);
        *error = QStringLiteral("the sample rate of %1 Hz is above %2 Hz")
                     .arg(sound->source.freq)
                     .arg(kHighestRate);
        return nullptr;
    }
    // And a rate far below the output's costs the converter more than the sound.
    if (conversionStepBytes(sound->source.freq, sound->source.channels) > kLargestConversionStep) {
        sdl().SDL_FreeWAV(data);
        *error = QStringLiteral("converting %1 channels at %2 Hz would take more than %3 MB")
                     .arg(sound->source.channels)
                     .arg(sound->source.freq)
                     .arg(kLargestConversionStep >> 20);
        return nullptr;
    }
    sound->pcm.reserve(static_cast<std::size_t>(
        (sound->sourceFrames * kRate / std::max(1, sound->source.freq) + 2 * kResamplerPadding) *
        kFrameBytes));
    const bool ok = convert(sound->source, data, len, frameBytes, sound->pcm, error);
    sdl().SDL_FreeWAV(data);
    if (!ok)
        return nullptr;
    return sound;
}

// The file's bytes, or null with the reason in `error`.
std::optional<QByteArray> readSoundFile(const QString& path, QString* error) {
    FileBytes file = readRegularFile(path, kLargestSoundFile);
    if (!file.ok()) {
        if (error)
            *error = refusalText(file, kLargestSoundFile);
        return std::nullopt;
    }
    return std::move(file.bytes);
}

} // namespace

std::shared_ptr<const Sound> readPlainWav(const QString& path) {
    const auto file = readSoundFile(path, nullptr);
    return file ? readPlainWav(*file) : nullptr;
}

std::shared_ptr<const Sound> loadWav(const QString& path, QString* error) {
    const auto file = readSoundFile(path, error);
    if (!file)
        return nullptr;
    if (auto sound = readPlainWav(*file))
        return sound;
    return loadWavWithSdl(*file, error);
}

std::shared_ptr<const Sound> loadWavWithSdl(const QString& path, QString* error) {
    const auto file = readSoundFile(path, error);
    return file ? loadWavWithSdl(*file, error) : nullptr;
}

// --- Mixer

int Mixer::add(std::shared_ptr<const Sound> sound, qint64 fromFrame) {
    const int id = nextId_++;
    const auto offset = static_cast<std::size_t>(std::max<qint64>(0, fromFrame)) * kFrameBytes;
    if (sound && offset < sound->pcm.size())
        voices_.push_back({id, std::move(sound), offset});
    return id;
}

void Mixer::remove(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::has(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::mix(std::uint8_t* out, int bytes) {
    std::memset(out, 0, static_cast<std::size_t>(bytes));
    for (Voice& v : voices_) {
        const std::size_t left = v.sound->pcm.size() - v.offset;
        const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(bytes));
        // Summed with clipping, as SDL_MixAudioFormat does at full volume.
        const std::uint8_t* from = v.sound->pcm.data() + v.offset;
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            std::int16_t a, b;
            std::memcpy(&a, out + i, 2);
            std::memcpy(&b, from + i, 2);
            const int sum = std::clamp(int(a) + int(b), int(std::numeric_limits<std::int16_t>::min()),
                                       int(std::numeric_limits<std::int16_t>::max()));
            const auto sample = static_cast<std::int16_t>(sum);
            std::memcpy(out + i, &sample, 2);
        }
        v.offset += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.offset >= v.sound->pcm.size(); });
}

// --- Outputs

namespace {
Output* installed = nullptr;
// How long the device stays open after the last sound has ended.
constexpr qint64 kIdleCloseMs = 2000;
} // namespace

Output& Output::current() {
    if (installed)
        return *installed;
    // Never destroyed: SDL's audio thread may still run while the program exits.
    static DeviceOutput* device = new DeviceOutput;
    // But a preparation still under way ends first: the program would
    // otherwise unload what SDL is starting up with.
    static const struct WaitAtExit {
        ~WaitAtExit() { device->finishPreparing(); }
    } waitAtExit;
    return *device;
}

void Output::setCurrent(Output* output) {
    installed = output;
}

DeviceOutput::DeviceOutput() : idleClose_([this] { closeIfSilent(); }) {}

DeviceOutput::~DeviceOutput() {
    idleClose_.disarm();
    finishPreparing();
    if (closer_.joinable())
        closer_.join();
    if (device_)
        sdl().SDL_CloseAudioDevice(device_);
    if (initialized_)
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceOutput::prepare() {
    if (!preparing_.joinable())
        preparing_ = std::jthread([this] { initialize(); });
}

void DeviceOutput::finishPreparing() {
    if (preparing_.joinable())
        preparing_.join();
}

bool DeviceOutput::initialize() {
    // Whoever comes second waits for the first to finish.
    std::call_once(initializing_, [this] {
        if (!sdl().loaded)
            return; // no audio library: silent, as without a device
        // The controllers' start shares SDL's: one start of SDL at a time.
        Gamepad::startSdl();
        // No audio at all: the game stays silent and says nothing.
        initialized_ = sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    });
    return initialized_;
}

bool DeviceOutput::open() {
    if (device_)
        return true;
    if (!initialize())
        return false;
    // A device still closing goes first; it has long been silent.
    if (closer_.joinable())
        closer_.join();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = kFormat;
    want.channels = kChannels;
    // 23 ms a buffer: a cue still starts with its picture, and SDL's
    // audio thread, awake for every buffer even in silence, costs half of
    // what it does at 512.
    want.samples = 1024;
    want.callback = &DeviceOutput::callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes.
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_)
        return false;
    sdl().SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DeviceOutput::callback(void* self, std::uint8_t* stream, int len) {
    auto* out = static_cast<DeviceOutput*>(self);
    const std::lock_guard lock(out->mixLock_);
    out->mixer_.mix(stream, len);
}

int DeviceOutput::start(std::shared_ptr<const Sound> sound, qint64 fromFrame) {
    if (!open())
        return 0;
    // The device closes once every sound has played out, and a little
    // longer: its thread, even paused, would wake for every buffer of silence.
    const qint64 left = sound ? std::max<qint64>(0, sound->frames() - std::max<qint64>(0, fromFrame)) : 0;
    const qint64 due = Clock::current().now() + msFor(left) + 1 + kIdleCloseMs;
    if (!idleClose_.armed() || idleClose_.due() < due)
        idleClose_.arm(due);
    const std::lock_guard lock(mixLock_);
    return mixer_.add(std::move(sound), fromFrame);
}

void DeviceOutput::stop(int voice) {
    if (voice == 0)
        return;
    const std::lock_guard lock(mixLock_);
    mixer_.remove(voice);
}

int DeviceOutput::voiceCount() {
    const std::lock_guard lock(mixLock_);
    return mixer_.voiceCount();
}

void DeviceOutput::closeIfSilent() {
    if (!device_)
        return;
    {
        const std::lock_guard lock(mixLock_);
        mixer_.clear(); // what is left is at most the buffer the device is late by
    }
    // Closing waits for SDL's thread to finish its buffer: not on this one.
    const SDL_AudioDeviceID closing = device_;
    device_ = 0;
    closer_ = std::jthread([closing] { sdl().SDL_CloseAudioDevice(closing); });
}

CaptureOutput::CaptureOutput() : origin_(Clock::current().now()) {}

void CaptureOutput::catchUp() {
    const qint64 target = framesFor(Clock::current().now() - origin_) * kChannels;
    const auto have = static_cast<qint64>(heard_.size());
    if (target <= have)
        return;
    heard_.resize(static_cast<std::size_t>(target));
    mixer_.mix(reinterpret_cast<std::uint8_t*>(heard_.data() + have), static_cast<int>((target - have) * 2));
}

int CaptureOutput::start(std::shared_ptr<const Sound> sound, qint64 fromFrame) {
    catchUp();
    return mixer_.add(std::move(sound), fromFrame);
}

void CaptureOutput::stop(int voice) {
    catchUp();
    mixer_.remove(voice);
}

const std::vector<qint16>& CaptureOutput::heard() {
    catchUp();
    return heard_;
}

int CaptureOutput::voiceCount() {
    catchUp();
    return mixer_.voiceCount();
}

} // namespace tk::audio
