// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game controller plays as the keyboard does: its buttons and its left
// stick become the key presses the game already handles, delivered where Qt
// delivers a real key (the focused widget of the active window), and a held
// button repeats as a held key does. It goes through SDL's game-controller
// layer (its database of pads, and SDL_GAMECONTROLLERCONFIG for the player's
// own), loaded at run time as the sound is. Without a controller, without the
// layer or without SDL the game plays by the keys alone and says nothing.
//
// Nothing runs while no controller is attached: plugging one in is noticed
// through the input devices' folder, and only then is SDL asked to look. While
// one is attached SDL is asked what it did every kPollMs as long as it is in
// use, and every kRestPollMs once it has rested for kBriskMs: each look wakes
// the program, and sixty wakes a second cost more than the game standing.

#include "toolkit/clock.h"

#include <QString>
#include <Qt>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QFileSystemWatcher;
class QWidget;

namespace tk {

// What a controller gives, whatever pad it is.
enum class PadInput { Left, Right, Up, Down, A, B, X, Start, Back };
constexpr int kPadInputs = 9;

// Where the key of an input goes decides which key it is.
enum class PadContext {
    Game,   // the main window takes the player's keys
    Menu,   // a menu is open or the menu bar is being walked
    Dialog, // any other window of the game: dialogs, questions, message boxes, the help
};

struct KeyStroke {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool operator==(const KeyStroke&) const = default;
};

// The key each input stands for.
KeyStroke keyFor(PadInput input, PadContext context);

class Gamepad {
public:
    // How often SDL is asked while a controller is attached and in use, and
    // while it rests.
    static constexpr int kPollMs = 16;
    static constexpr int kRestPollMs = 100;
    static constexpr int kBriskMs = 1000;
    // After the input devices' folder has changed, SDL is asked for this long
    // even without a controller: the system may take a moment to let the
    // game open a new device.
    static constexpr int kLookAfterChangeMs = 3000;
    // A held button repeats as a held key does.
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatMs = 33;
    // The stick presses a direction beyond half way and lets it go only when
    // back within a quarter: a stick at rest, or trembling around the
    // threshold, gives nothing.
    static constexpr int kStickPress = 16384;
    static constexpr int kStickRelease = 8192;

    static Gamepad& instance();

    // Starts SDL's controller layer unless it has been started; returns once
    // it is up (or has failed). Any thread: the sound's start-up calls it
    // before starting SDL's audio, so the two never start SDL at once.
    static void startSdl();
    static bool sdlStarted();

    // At the program's start: watches the input devices' folder and, when a
    // controller seems plugged in already, starts SDL at once on a thread of
    // its own (else SDL starts with the sound). A test may watch another folder.
    void watch(const QString& devices = QStringLiteral("/dev/input"));

    // Reads what the controllers did since the last look and delivers their
    // keys. The poll timer calls it; tests call it too.
    void poll();

    int attached() const { return static_cast<int>(pads_.size()); }
    bool polling() const;
    // When the next look is due on the clock, or -1 while none is.
    qint64 nextLook() const;

private:
    Gamepad();
    ~Gamepad() = delete; // never destroyed: SDL may still be starting as the program ends

    struct Pad;
    enum class Step { Press, Release, Tap };
    struct Pending {
        Step step;
        PadInput input;
        KeyStroke tap; // for Tap
    };

    void startSdlAside();
    void sdlReady();
    void devicesChanged();
    void lookFor(qint64 ms);
    void armPoll();
    void handle(const void* sdlEvent);
    void reconcile();
    void flush();
    void repeat();
    std::optional<PadContext> contextOf(QWidget*& target) const;

    std::vector<std::unique_ptr<Pad>> pads_;
    std::array<bool, kPadInputs> down_{};                     // what the controllers hold together
    std::array<std::optional<KeyStroke>, kPadInputs> sent_{}; // the key each held input pressed
    std::optional<PadInput> repeating_;
    std::deque<Pending> pending_;
    Alarm poll_;
    Alarm repeat_;
    // Counted in looks, not as times: the clock may be another by then (a test's).
    int looksLeft_ = 0; // while no controller is attached
    int briskLeft_ = 0; // after a controller last did something
    bool ready_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    QString devices_;
    std::jthread starting_;
};

} // namespace tk
