// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/mediaplayer.h"

#include "toolkit/audio.h"
#include "toolkit/clock.h"
#include "toolkit/paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tk {

namespace {

// Plays one wave file and tells its position from the clock, not from the audio output. While
// playing, the position is anchorPos_ plus the time since anchorClock_, capped at the sound's
// length; otherwise it is anchorPos_ alone. open() must succeed before playing, stopping,
// rewinding or asking for length or position, which throw MediaError without a sound. Stream
// properties only set fields, and loaded() then opens the file if AutoOpen is on.
const char* const kNotOpen = "No MCI device open";

[[noreturn]] void fail(const QString& file, const QString& text) {
    throw MediaError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), text).toStdString());
}

qint64 now() {
    return Clock::current().now();
}

} // namespace

MediaPlayer::~MediaPlayer() {
    silence();
}

void MediaPlayer::silence() {
    if (voice_) {
        // The voice is stopped on the output that started it, not on whichever one is current now.
        // A voice_ of 0 means there is nothing to stop.
        voiceOutput_->stop(voice_);
        voice_ = 0;
        voiceOutput_ = nullptr;
    }
}

// Wait holds for one command only, so reading it clears it. The commands in this file call this
// just for the clearing.
bool MediaPlayer::takeWait() {
    const bool w = wait_;
    wait_ = false;
    return w;
}

void MediaPlayer::requireOpen() const {
    if (!sound_)
        throw MediaError(kNotOpen);
}

qint64 MediaPlayer::positionNow(qint64 t) const {
    if (!playing_)
        return anchorPos_;
    // Started from 500 at clock 10000, the position at 10800 is 1300, or 1000 if the sound is only
    // 1000 long. sound_ is set here, as playing_ turns true only in play(), after requireOpen().
    return std::min(sound_->lengthMs, anchorPos_ + (t - anchorClock_));
}

void MediaPlayer::open() {
    takeWait(); // opening always completes before it returns
    // The old sound goes first, so any failure below leaves the player not open rather than with
    // the previous file.
    release();
    if (fileName_.trimmed().isEmpty())
        throw MediaError("No file name given");
    const QString path = resolveInProgramDir(fileName_);
    // The device is chosen by the file's extension; only wave audio is known.
    if (QFileInfo(path).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
        fail(path, QStringLiteral("no sound device plays files of this type"));
    QString error;
    auto sound = audio::loadWav(path, &error);
    if (!sound)
        fail(path, error);
    sound_ = std::move(sound);
    openPath_ = path;
    playing_ = false;
    anchorPos_ = 0;
}

void MediaPlayer::close() {
    takeWait();
    requireOpen();
    release();
}

// Unlike close() this accepts a player with nothing open, which open() depends on.
void MediaPlayer::release() {
    silence();
    sound_.reset();
    openPath_.clear();
    playing_ = false;
    anchorPos_ = 0;
}

void MediaPlayer::play() {
    // A waiting Play would block until the sound ends; the game never asks
    // for that, and blocking the one thread would stall every timer.
    takeWait();
    requireOpen();
    const qint64 t = now();
    qint64 pos = positionNow(t);
    // playing_ stays true when a sound runs out, so the position must be compared too; otherwise a
    // finished sound could not be played again.
    if (playing_ && pos < sound_->lengthMs)
        return; // already sounding: carry on from where it is
    // A finished sound may still hold its voice, which must be given up before voice_ is
    // overwritten.
    silence();
    // With a length of 1000, a player stopped at 400 resumes at 400. At 1000 it restarts from 0
    // with AutoRewind; without it, it stays at the end and starts no voice.
    if (autoRewind_ && pos >= sound_->lengthMs)
        pos = 0;
    anchorPos_ = pos;
    anchorClock_ = t;
    playing_ = pos < sound_->lengthMs;
    if (playing_) {
        // A failed start is silent: the position runs on as if it sounded.
        voiceOutput_ = &audio::Output::current();
        voice_ = voiceOutput_->start(sound_, audio::framesFor(pos));
    }
}

void MediaPlayer::stop() {
    takeWait();
    requireOpen();
    // The position has to be taken while playing_ is still true; afterwards positionNow() would
    // return the old anchor.
    anchorPos_ = positionNow(now());
    playing_ = false;
    silence();
}

void MediaPlayer::rewind() {
    takeWait();
    requireOpen();
    playing_ = false;
    anchorPos_ = 0;
    silence();
}

qint64 MediaPlayer::length() const {
    requireOpen();
    return sound_->lengthMs;
}

qint64 MediaPlayer::position() const {
    requireOpen();
    return positionNow(now());
}

MediaMode MediaPlayer::mode() const {
    if (!sound_)
        return MediaMode::NotOpen;
    // No event marks the end of a sound: it counts as stopped once the clock has passed its
    // length.
    return playing_ && positionNow(now()) < sound_->lengthMs ? MediaMode::Playing : MediaMode::Stopped;
}

void MediaPlayer::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("FileName")) {
        fileName_ = stringValue(path, value);
    } else if (path == QLatin1String("AutoOpen")) {
        autoOpen_ = boolValue(path, value);
    } else if (path == QLatin1String("AutoRewind")) {
        autoRewind_ = boolValue(path, value);
    } else if (path == QLatin1String("Wait")) {
        wait_ = boolValue(path, value);
    } else if (path == QLatin1String("DeviceType")) {
        const QString type = identValue(path, value);
        if (type != QLatin1String("dtAutoSelect") && type != QLatin1String("dtWaveAudio"))
            throw PropertyError(QStringLiteral("unsupported DeviceType %1").arg(type).toStdString());
    } else if (path == QLatin1String("Left") || path == QLatin1String("Top") ||
               path == QLatin1String("Width") || path == QLatin1String("Height") ||
               path == QLatin1String("TabOrder")) {
        // The conversion is called for its check of the value alone; the result is dropped, as it
        // is for the flags below.
        intValue(path, value); // the player is never shown: its place is kept by nobody
    } else if (path == QLatin1String("Visible") || path == QLatin1String("Enabled") ||
               path == QLatin1String("TabStop") || path == QLatin1String("Shareable") ||
               path == QLatin1String("ParentShowHint") || path == QLatin1String("ShowHint") ||
               path == QLatin1String("DoubleBuffered")) {
        boolValue(path, value);
    } else if (path == QLatin1String("VisibleButtons") || path == QLatin1String("EnabledButtons") ||
               path == QLatin1String("ColoredButtons")) {
        if (value.type != stream::ValueType::Set)
            wrongType(path);
    } else {
        Component::setProperty(path, value);
    }
}

void MediaPlayer::loaded() {
    // An exception from open() passes on to the form loader, which adds this component's path to
    // the message.
    if (autoOpen_)
        open();
}

} // namespace tk
