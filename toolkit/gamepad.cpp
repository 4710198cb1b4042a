// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/gamepad.h"

#include "toolkit/application.h"
#include "toolkit/form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace tk {

namespace {

// SDL is loaded here on its own, as the sound loads it: the same library,
// mapped once whoever asks first.
#define KRSHLN_PAD_FUNCTIONS(X)                                                                              \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_GameControllerUpdate)                                                                              \
    X(SDL_PeepEvents)                                                                                        \
    X(SDL_FlushEvents)                                                                                       \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetJoystick)                                                                         \
    X(SDL_JoystickInstanceID)

struct PadSdl {
#define KRSHLN_PAD_POINTER(f) decltype(&::f) f = nullptr;
    KRSHLN_PAD_FUNCTIONS(KRSHLN_PAD_POINTER)
#undef KRSHLN_PAD_POINTER
};

PadSdl* sdl = nullptr; // set once, under sdlOnce, and never unloaded
// Read by the game's thread while SDL may still be starting on another.
std::atomic<bool> sdlUp = false;
std::once_flag sdlOnce;

bool loadAndStart() {
    void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    auto* s = new PadSdl;
    bool all = true;
#define KRSHLN_PAD_RESOLVE(f)                                                                                \
    s->f = reinterpret_cast<decltype(s->f)>(::dlsym(lib, #f));                                               \
    all = all && s->f;
    KRSHLN_PAD_FUNCTIONS(KRSHLN_PAD_RESOLVE)
#undef KRSHLN_PAD_RESOLVE
    if (!all) {
        delete s;
        return false;
    }
    // SDL would otherwise take SIGINT and SIGTERM, and they would no longer end the program.
    s->SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (s->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        delete s;
        return false;
    }
    sdl = s;
    return true;
}

// A joystick the system has named, by the nodes udev and the joystick
// driver make for it; a look costs one or two directory reads, no SDL.
bool controllerPluggedIn(const QString& devices) {
    const QDir input(devices);
    if (!input.entryList({QStringLiteral("js*")}, QDir::System).isEmpty())
        return true;
    const QDir byId(devices + QStringLiteral("/by-id"));
    return !byId.entryList({QStringLiteral("*joystick")}, QDir::System | QDir::Files).isEmpty();
}

QString textOf(int key) {
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return {};
    }
}

void send(QWidget* target, QEvent::Type type, const KeyStroke& stroke, bool autoRepeat) {
    QKeyEvent event(type, stroke.key, stroke.modifiers, textOf(stroke.key), autoRepeat);
    QApplication::sendEvent(target, &event);
}

std::optional<PadInput> inputOfButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadInput::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadInput::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadInput::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadInput::Down;
    case SDL_CONTROLLER_BUTTON_A:
        return PadInput::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadInput::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadInput::X;
    case SDL_CONTROLLER_BUTTON_START:
        return PadInput::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadInput::Back;
    default:
        return std::nullopt;
    }
}

// One axis of the stick: -1, 0 or +1, with hysteresis.
int stickSide(int side, int value) {
    if (value >= Gamepad::kStickPress)
        return 1;
    if (value <= -Gamepad::kStickPress)
        return -1;
    if (side > 0 && value >= Gamepad::kStickRelease)
        return 1;
    if (side < 0 && value <= -Gamepad::kStickRelease)
        return -1;
    return 0;
}

constexpr std::size_t index(PadInput input) {
    return static_cast<std::size_t>(input);
}

} // namespace

KeyStroke keyFor(PadInput input, PadContext context) {
    const bool game = context == PadContext::Game;
    switch (input) {
    case PadInput::Left:
        return {Qt::Key_Left};
    case PadInput::Right:
        return {Qt::Key_Right};
    // In a dialog up and down walk the controls, as Tab and Shift+Tab do;
    // left and right stay arrows, which choose within a group or move a slider.
    case PadInput::Up:
        return context == PadContext::Dialog ? KeyStroke{Qt::Key_Backtab, Qt::ShiftModifier}
                                             : KeyStroke{Qt::Key_Up};
    case PadInput::Down:
        return context == PadContext::Dialog ? KeyStroke{Qt::Key_Tab} : KeyStroke{Qt::Key_Down};
    case PadInput::A:
        return {game ? Qt::Key_Space : Qt::Key_Return};
    case PadInput::B:
        return {Qt::Key_Escape};
    case PadInput::X:
        return {Qt::Key_Space};
    case PadInput::Start:
        return {Qt::Key_Pause};
    case PadInput::Back:
        return {Qt::Key_F2};
    }
    return {};
}

struct Gamepad::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, kPadInputs> buttons{};
    int stickX = 0, stickY = 0; // -1, 0, +1
};

Gamepad& Gamepad::instance() {
    static Gamepad* pad = new Gamepad;
    // A start still under way ends first: the program would otherwise
    // unload what SDL is starting up with.
    static const struct WaitAtExit {
        ~WaitAtExit() {
            if (pad->starting_.joinable())
                pad->starting_.join();
        }
    } waitAtExit;
    return *pad;
}

Gamepad::Gamepad() : poll_([this] { poll(); }), repeat_([this] { repeat(); }) {}

void Gamepad::startSdl() {
    bool started = false;
    std::call_once(sdlOnce, [&started] {
        started = loadAndStart();
        sdlUp = started;
    });
    // The controllers already plugged in are taken on the game's thread.
    if (started && qApp)
        QMetaObject::invokeMethod(qApp, [] { instance().sdlReady(); }, Qt::QueuedConnection);
}

bool Gamepad::sdlStarted() {
    return sdlUp;
}

void Gamepad::startSdlAside() {
    if (!starting_.joinable())
        starting_ = std::jthread([] { startSdl(); });
}

void Gamepad::watch(const QString& devices) {
    if (!qApp)
        return;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(qApp);
        QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, [this] { devicesChanged(); });
    }
    devices_ = devices;
    devicesChanged();
}

void Gamepad::devicesChanged() {
    // The folder comes and goes with the first and the last input device
    // on some systems; its parent is watched meanwhile. The names udev gives
    // a joystick may come a moment after its device: they are watched too.
    QStringList folders;
    if (QDir(devices_).exists()) {
        folders << devices_;
        if (const QString byId = devices_ + QStringLiteral("/by-id"); QDir(byId).exists())
            folders << byId;
    } else {
        folders << QFileInfo(devices_).absolutePath();
    }
    for (const QString& gone : watcher_->directories())
        if (!folders.contains(gone))
            watcher_->removePath(gone);
    for (const QString& folder : folders)
        if (!watcher_->directories().contains(folder))
            watcher_->addPath(folder);
    if (!sdlStarted()) {
        if (controllerPluggedIn(devices_))
            startSdlAside();
        return;
    }
    lookFor(kLookAfterChangeMs);
}

void Gamepad::sdlReady() {
    if (ready_)
        return;
    ready_ = true;
    poll();
}

void Gamepad::lookFor(qint64 ms) {
    looksLeft_ = std::max(looksLeft_, static_cast<int>(ms / kRestPollMs));
    if (!poll_.armed())
        armPoll();
}

bool Gamepad::polling() const {
    return poll_.armed();
}

qint64 Gamepad::nextLook() const {
    return poll_.armed() ? poll_.due() : -1;
}

void Gamepad::armPoll() {
    const bool held = std::find(down_.begin(), down_.end(), true) != down_.end();
    const bool brisk = !pads_.empty() && (held || briskLeft_ > 0);
    poll_.arm(Clock::current().now() + (brisk ? kPollMs : kRestPollMs));
}

void Gamepad::poll() {
    if (!sdlUp)
        return;
    looksLeft_ = std::max(looksLeft_ - 1, 0);
    briskLeft_ = std::max(briskLeft_ - 1, 0);
    sdl->SDL_GameControllerUpdate();
    SDL_Event events[32];
    for (;;) {
        const int got = sdl->SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                            SDL_CONTROLLERDEVICEREMAPPED);
        if (got > 0)
            briskLeft_ = kBriskMs / kPollMs;
        for (int i = 0; i < got; ++i)
            handle(&events[i]);
        if (got < 32)
            break;
    }
    // Nobody else reads SDL's queue: what the controller layer does not need
    // (the raw joystick's events, the sound devices') goes.
    sdl->SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The next look is set before any key is delivered: a key may open a
    // modal window, whose loop runs until it closes and must hear the
    // controller. What came in sets the pace.
    if (!pads_.empty() || looksLeft_ > 0)
        armPoll();
    else
        poll_.disarm();
    flush();
}

void Gamepad::handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto padOf = [this](SDL_JoystickID id) -> Pad* {
        for (auto& pad : pads_)
            if (pad->id == id)
                return pad.get();
        return nullptr;
    };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = sdl->SDL_GameControllerOpen(e.cdevice.which);
        if (!c)
            return;
        const SDL_JoystickID id = sdl->SDL_JoystickInstanceID(sdl->SDL_GameControllerGetJoystick(c));
        if (padOf(id)) { // told twice (SDL counts its openings)
            sdl->SDL_GameControllerClose(c);
            return;
        }
        auto pad = std::make_unique<Pad>();
        pad->controller = c;
        pad->id = id;
        pads_.push_back(std::move(pad));
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        Pad* pad = padOf(e.cdevice.which);
        if (!pad)
            return;
        sdl->SDL_GameControllerClose(pad->controller);
        std::erase_if(pads_, [pad](const auto& p) { return p.get() == pad; });
        // What it held is let go, and a game against the clock pauses, as
        // when the window loses the keyboard: the player has lost his hands.
        reconcile();
        pending_.push_back({Step::Tap, PadInput::Start, keyFor(PadInput::Start, PadContext::Game)});
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = padOf(e.cbutton.which))
            if (const auto input = inputOfButton(e.cbutton.button)) {
                pad->buttons[index(*input)] = e.cbutton.state == SDL_PRESSED;
                reconcile();
            }
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = padOf(e.caxis.which)) {
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad->stickX = stickSide(pad->stickX, e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad->stickY = stickSide(pad->stickY, e.caxis.value);
            else
                return;
            reconcile();
        }
        return;
    default:
        return;
    }
}

// What every controller holds together, compared with what was held: each
// change becomes a press or a release, in the order the controllers made them.
void Gamepad::reconcile() {
    std::array<bool, kPadInputs> now{};
    for (const auto& pad : pads_) {
        for (std::size_t i = 0; i < now.size(); ++i)
            now[i] = now[i] || pad->buttons[i];
        now[index(PadInput::Left)] = now[index(PadInput::Left)] || pad->stickX < 0;
        now[index(PadInput::Right)] = now[index(PadInput::Right)] || pad->stickX > 0;
        now[index(PadInput::Up)] = now[index(PadInput::Up)] || pad->stickY < 0;
        now[index(PadInput::Down)] = now[index(PadInput::Down)] || pad->stickY > 0;
    }
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != down_[i]) {
            down_[i] = now[i];
            pending_.push_back({now[i] ? Step::Press : Step::Release, static_cast<PadInput>(i), {}});
        }
}

// The window the key goes to, as Qt would send a real one, and so which key it is.
std::optional<PadContext> Gamepad::contextOf(QWidget*& target) const {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        target = popup->focusWidget() ? popup->focusWidget() : popup;
        return PadContext::Menu;
    }
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return std::nullopt; // another program has the keyboard
    QWidget* focus = QApplication::focusWidget();
    target = focus ? focus : active;
    if (auto* bar = qobject_cast<QMenuBar*>(focus); bar && bar->activeAction())
        return PadContext::Menu;
    Application& app = Application::instance();
    const Form* main = app.mainForm();
    if (main && Form::ofWindow(active) == main && app.mainWindowTakesInput())
        return PadContext::Game;
    return PadContext::Dialog;
}

// Delivers the presses and releases in order. A key may open a modal window
// whose loop polls again: those keys join the same queue, so nothing is
// delivered out of turn.
void Gamepad::flush() {
    while (!pending_.empty()) {
        const Pending p = pending_.front();
        pending_.pop_front();
        const std::size_t i = index(p.input);
        QWidget* target = nullptr;
        const std::optional<PadContext> context = contextOf(target);
        switch (p.step) {
        case Step::Press:
            if (!context) {
                sent_[i].reset();
                break;
            }
            sent_[i] = keyFor(p.input, *context);
            repeating_ = p.input; // the newest held key is the one that repeats
            repeat_.arm(Clock::current().now() + kRepeatDelayMs);
            send(target, QEvent::KeyPress, *sent_[i], false);
            break;
        case Step::Release:
            if (repeating_ == p.input) {
                repeating_.reset();
                repeat_.disarm();
            }
            if (sent_[i]) {
                const KeyStroke stroke = *sent_[i];
                sent_[i].reset();
                if (context)
                    send(target, QEvent::KeyRelease, stroke, false);
            }
            break;
        case Step::Tap: {
            // The main window hears it even when no window of the game is active.
            if (!context) {
                const Form* main = Application::instance().mainForm();
                target = main ? main->widget() : nullptr;
            }
            if (target) {
                const QPointer<QWidget> guard(target);
                send(target, QEvent::KeyPress, p.tap, false);
                if (guard)
                    send(guard, QEvent::KeyRelease, p.tap, false);
            }
            break;
        }
        }
    }
}

// A held key repeats as the keyboard repeats it here: a release and a press,
// both marked as repeated, to whatever has the keyboard now.
void Gamepad::repeat() {
    if (!repeating_ || !sent_[index(*repeating_)])
        return;
    const KeyStroke stroke = *sent_[index(*repeating_)];
    repeat_.arm(repeat_.due() + kRepeatMs);
    QWidget* target = nullptr;
    if (!contextOf(target))
        return;
    const QPointer<QWidget> guard(target);
    send(target, QEvent::KeyRelease, stroke, true);
    if (guard)
        send(guard, QEvent::KeyPress, stroke, true);
}

} // namespace tk
