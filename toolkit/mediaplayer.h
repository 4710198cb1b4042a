// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound player of the forms ("TMediaPlayer"): holds one wave file and
// plays it on the shared audio output without waiting. Its position runs on
// tk::Clock, so a player behaves the same with a sound device, without one,
// and under a test's virtual clock.

#include "toolkit/component.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace tk {

namespace audio {
struct Sound;
class Output;
} // namespace audio

// A player command that failed: the text names the file, or says that no
// file is open.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MediaMode { NotOpen, Stopped, Playing };

class MediaPlayer : public Component {
public:
    MediaPlayer() = default;
    ~MediaPlayer() override;

    // The file as the form or the game names it: backslashes are separators,
    // a relative name lies in the program's folder.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    bool autoOpen() const { return autoOpen_; }
    void setAutoOpen(bool on) { autoOpen_ = on; }
    // Play first rewinds a sound that stands at its end (on by default).
    bool autoRewind() const { return autoRewind_; }
    void setAutoRewind(bool on) { autoRewind_ = on; }
    // Makes the next command, and only that one, complete before it returns.
    // Every command but Play completes at once anyway; a waiting Play still
    // returns at once, since blocking the one thread would stall every timer.
    bool wait() const { return wait_; }
    void setWait(bool on) { wait_ = on; }

    // Closes an open file, then opens fileName() by its extension (".wav").
    // Throws MediaError with the audio library's text and the file's name;
    // the player is then closed.
    void open();
    // Cuts off the sound and lets the file go.
    void close();
    bool isOpen() const { return sound_ != nullptr; }

    // Plays from the current position and returns at once; a sound already
    // playing goes on undisturbed.
    void play();
    void stop();
    // Seeks to the start; a playing sound stops.
    void rewind();

    // In milliseconds. These and the commands above but open() throw
    // MediaError "No MCI device open" when no file is open.
    qint64 length() const;
    qint64 position() const;
    MediaMode mode() const;

    // The file the player has open, resolved (empty when closed).
    const QString& openPath() const { return openPath_; }

    void setProperty(const QString& path, const stream::Value& value) override;
    // AutoOpen opens the file here, once the form's stream is read; a failure
    // propagates out of the form's creation.
    void loaded() override;

private:
    void requireOpen() const;
    bool takeWait();
    void silence();
    void release();
    qint64 positionNow(qint64 now) const;

    QString fileName_;
    bool autoOpen_ = false;
    bool autoRewind_ = true;
    bool wait_ = false;

    std::shared_ptr<const audio::Sound> sound_;
    QString openPath_;
    bool playing_ = false;
    qint64 anchorPos_ = 0;   // position when playing last started or stopped
    qint64 anchorClock_ = 0; // clock time when playing last started
    int voice_ = 0;          // the sounding voice on voiceOutput_, 0 when none
    audio::Output* voiceOutput_ = nullptr;
};

} // namespace tk
