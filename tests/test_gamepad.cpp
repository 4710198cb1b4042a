// SPDX-License-Identifier: GPL-3.0-or-later
// A game controller plays as the keys do: SDL's virtual controller drives a
// real game on the virtual clock, its buttons and stick arriving as the key
// presses the game already handles.

#include "flow/ExUnit.h"
#include "flow/ExxUnit.h"
#include "flow/NwGmUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/virtual_pad.h"
#include "toolkit/gamepad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using gametest::GameTest;
using padtest::VirtualPad;
using tk::Gamepad;

namespace {

// Every key that reaches one of the game's widgets, in order.
struct Heard {
    // Holds a Qt::Key value as a plain int, the way QKeyEvent::key() returns it.
    int key;
    Qt::KeyboardModifiers modifiers;
    bool press;
    // Qt's auto-repeat mark. A key held down yields releases carrying this mark too, so press
    // alone does not tell a real release from half of a repeat.
    bool repeated;
    // Compares all four fields, so an expected entry matches only if modifiers and the repeat mark
    // agree as well as the key.
    bool operator==(const Heard&) const = default;
};

class KeyLog : public QObject {
public:
    // A filter on the application object sees an event before its receiver does, so a key is
    // logged even if the widget then consumes it or closes its window.
    KeyLog() { qApp->installEventFilter(this); }
    ~KeyLog() override { qApp->removeEventFilter(this); }
    std::vector<Heard> keys;
    // The keys newly pressed, in order; releases and repeats are left out, so the result does not
    // depend on how long an input was held.
    std::vector<int> presses() const {
        std::vector<int> out;
        for (const Heard& k : keys)
            if (k.press && !k.repeated)
                out.push_back(k.key);
        return out;
    }
    // Counts only the press half of each repeat. A repeat arrives as a marked release and a marked
    // press, so counting both would double the number.
    int repeats() const {
        int n = 0;
        for (const Heard& k : keys)
            n += k.press && k.repeated ? 1 : 0;
        return n;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // A key climbs from the focused widget to its window: heard where it lands first.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            receiver == firstReceiver()) {
            auto* key = static_cast<QKeyEvent*>(event);
            keys.push_back(
                {key->key(), key->modifiers(), event->type() == QEvent::KeyPress, key->isAutoRepeat()});
        }
        // False lets the event travel on to its receiver: the log listens and changes nothing in
        // the game.
        return false;
    }
    // Looks in the order in which Qt gives out keys: an open popup comes before the focused
    // widget, and a window hears keys itself when nothing in it has the focus. The main form is
    // the last resort; before it exists the answer is null, which matches no receiver.
    static QObject* firstReceiver() {
        if (QWidget* w = QApplication::activePopupWidget())
            return w->focusWidget() ? w->focusWidget() : w;
        if (QWidget* w = QApplication::focusWidget())
            return w;
        if (QWidget* w = QApplication::activeWindow())
            return w;
        return fmMain ? fmMain->widget() : nullptr;
    }
};

// Twelve columns by eight rows, with the H at index 5 of the last row: five free cells to its left
// and six to its right, room for the long walks below.
constexpr fieldtest::Rows kFloor = "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   ".....H......\n";

} // namespace

class GamepadTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Gamepad::startSdl();
        // A fatal failure in SetUp keeps the test body from running, so no test tries to plug in a
        // controller without SDL.
        ASSERT_TRUE(Gamepad::sdlStarted()) << "SDL's controller layer did not start";
    }
    void TearDown() override {
        // The order matters: the controller has to be gone before the poll can notice its loss,
        // and the poll has to come before the game is torn down. Gamepad::instance() outlives the
        // test, so a controller still attached here would spoil the count of one that plug()
        // expects in the next test.
        pad.reset();
        Gamepad::instance().poll(); // the game lets the controller go
        EXPECT_EQ(Gamepad::instance().attached(), 0);
        GameTest::TearDown();
    }

    void startGame(bool timed) {
        // The lambda answers the difficulty dialog; the time box is set before OK is clicked,
        // because the click ends the dialog with whatever is chosen by then.
        startProgram([timed](TfmSettings& d) {
            d.cbByTime->setChecked(timed);
            d.btOK->click();
        });
        activate(fmMain->widget());
    }
    static void activate(QWidget* window) {
        window->activateWindow();
        // activateWindow() only asks for activation; the events that move the focus have to be
        // processed before a key can be expected in this window.
        QCoreApplication::processEvents();
    }
    // Plugs the controller in: the game sees it at its next look.
    void plug() {
        // On a second plug() the new controller is created before the assignment destroys the old
        // object, and both are done by the time the game polls.
        pad = std::make_unique<VirtualPad>();
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(pad->plugged());
        Gamepad::instance().poll();
        ASSERT_EQ(Gamepad::instance().attached(), 1);
    }
    // Long enough for the game to look at the controller, resting or not:
    // what was set is delivered.
    void look() { advance(Gamepad::kRestPollMs); }
    // To the very look that delivers what was set.
    void lookUntil(const std::function<bool()>& seen) {
        // Stops the clock at the look that delivers the input, where look() would run on to the
        // end of the period. Tests that time repeats start counting from this point.
        ASSERT_TRUE(advanceUntil(Gamepad::kRestPollMs, seen)) << "the game did not look at the controller";
    }
    void advanceTo(qint64 time) { clock.advanceTo(time); }

    // Null until plug() is called, and then owned by the fixture, so TearDown unplugs it even when
    // a test stops early.
    std::unique_ptr<VirtualPad> pad;
};

TEST_F(GamepadTest, EachButtonAndStickPositionGivesItsKeyAndTheStickAtRestNone) {
    startGame(false);
    fieldtest::arrange(kFloor, fieldtest::kFacingLeft);
    plug();
    using Set = std::function<void(VirtualPad&, bool)>;
    // Turns a button into a function that presses it for true and releases it for false, so
    // buttons and stick positions fit in one table.
    auto button = [](SDL_GameControllerButton b) -> Set {
        return [b](VirtualPad& p, bool on) { p.set(b, on); };
    };
    auto stick = [](SDL_GameControllerAxis a, int value) -> Set {
        // Off means the centre of the axis, 0, whatever position the case tested.
        return [a, value](VirtualPad& p, bool on) { p.axis(a, on ? value : 0); };
    };
    // Each input has two expected lists because the same button means different keys by window: A
    // is Space in the game but Return in a dialog, and up is the Up arrow or Backtab. An empty
    // list demands silence.
    const struct {
        const char* name;
        Set set;
        std::vector<int> game;   // the keys the main window hears
        std::vector<int> dialog; // the keys a question hears
    } cases[] = {
        {"d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {Qt::Key_Left}, {Qt::Key_Left}},
        {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {Qt::Key_Right}, {Qt::Key_Right}},
        {"d-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), {Qt::Key_Up}, {Qt::Key_Backtab}},
        {"d-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {Qt::Key_Down}, {Qt::Key_Tab}},
        {"stick left", stick(SDL_CONTROLLER_AXIS_LEFTX, -20000), {Qt::Key_Left}, {Qt::Key_Left}},
        {"stick right", stick(SDL_CONTROLLER_AXIS_LEFTX, 32767), {Qt::Key_Right}, {Qt::Key_Right}},
        {"stick up", stick(SDL_CONTROLLER_AXIS_LEFTY, -32768), {Qt::Key_Up}, {Qt::Key_Backtab}},
        {"stick down", stick(SDL_CONTROLLER_AXIS_LEFTY, 20000), {Qt::Key_Down}, {Qt::Key_Tab}},
        {"stick inside the dead zone, across", stick(SDL_CONTROLLER_AXIS_LEFTX, 16000), {}, {}},
        {"stick inside the dead zone, up", stick(SDL_CONTROLLER_AXIS_LEFTY, -12000), {}, {}},
        {"the right stick", stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767), {}, {}},
        {"A", button(SDL_CONTROLLER_BUTTON_A), {Qt::Key_Space}, {Qt::Key_Return}},
        {"B", button(SDL_CONTROLLER_BUTTON_B), {Qt::Key_Escape}, {Qt::Key_Escape}},
        {"X", button(SDL_CONTROLLER_BUTTON_X), {Qt::Key_Space}, {Qt::Key_Space}},
        {"Y", button(SDL_CONTROLLER_BUTTON_Y), {}, {}},
        {"a shoulder button", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), {}, {}},
        {"Start", button(SDL_CONTROLLER_BUTTON_START), {Qt::Key_Pause}, {Qt::Key_Pause}},
        {"Back", button(SDL_CONTROLLER_BUTTON_BACK), {Qt::Key_F2}, {Qt::Key_F2}},
    };
    for (const auto& c : cases) {
        for (bool inDialog : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inDialog ? " in a dialog" : " in the game"));
            // Any window but the main one is a dialog to the controller.
            QWidget other;
            if (inDialog)
                other.show();
            activate(inDialog ? &other : fmMain->widget());
            // Created after the activation, so it holds only what this case causes, and anew for
            // each pass, so no key carries over.
            KeyLog log;
            c.set(*pad, true);
            // A full rest period after each change makes sure a look falls between press and
            // release; without it the two could cancel out unseen.
            look();
            c.set(*pad, false);
            look();
            EXPECT_EQ(log.presses(), inDialog ? c.dialog : c.game);
            // Each press is followed by its release.
            int balance = 0;
            // A press adds one and a release takes one away, so a repeat pair adds nothing and a
            // silent case passes with 0. Anything else means a key left down or released twice.
            for (const Heard& k : log.keys)
                balance += k.press ? 1 : -1;
            EXPECT_EQ(balance, 0);
            if (!log.keys.empty() && log.keys.front().key == Qt::Key_Backtab) {
                EXPECT_EQ(log.keys.front().modifiers, Qt::ShiftModifier)
                    << "Shift+Tab, as the keyboard gives it";
            }
            // Left open, the question would still be there when the next case activates its
            // window.
            if (fmNewGm->visible()) // asked by Back
                fmNewGm->bbNo->click();
            advance(2000); // whatever the key started has ended
        }
    }
}

TEST_F(GamepadTest, TheStickLetsGoOnlyBackNearTheMiddleAndATrembleAtTheEdgeIsOnePress) {
    startGame(false);
    fieldtest::arrange(kFloor, fieldtest::kFacingRight);
    plug();
    KeyLog log;
    // Traced: 20000 presses; 15000, 17000, 9000, 16000 and 20000 all keep the key down, although
    // 16000 would not press it from rest; 5000 releases it; 8191 and 0 do not press it again.
    // Pressing and releasing thus have separate limits.
    for (int value : {20000, 15000, 17000, 9000, 16000, 20000, 5000, 8191, 0}) {
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, value);
        look();
    }
    std::vector<Heard> edges;
    // The stick stays over through several looks, in which repeats may come; only real presses and
    // releases count as edges.
    for (const Heard& k : log.keys)
        if (!k.repeated)
            edges.push_back(k);
    const std::vector<Heard> expected = {{Qt::Key_Right, Qt::NoModifier, true, false},
                                         {Qt::Key_Right, Qt::NoModifier, false, false}};
    EXPECT_EQ(edges, expected) << "pressed at 20000, let go only at 5000";
}

TEST_F(GamepadTest, AHeldButtonRepeatsAsAHeldKeyAndTheHeroWalksOn) {
    startGame(false);
    fieldtest::arrange(kFloor, fieldtest::kFacingRight);
    plug();
    KeyLog log;
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    // The clock now stands at the press itself, so the delay below can be checked to the
    // millisecond.
    lookUntil([&] { return !log.keys.empty(); });
    advance(Gamepad::kRepeatDelayMs - 1);
    EXPECT_EQ(log.repeats(), 0) << "no repeat before the keyboard's delay";
    // The one missing millisecond completes the delay and brings the first repeat; ten more
    // intervals bring ten more, 11 in all.
    advance(1 + 10 * Gamepad::kRepeatMs);
    EXPECT_EQ(log.repeats(), 11);
    // Each repeat is a release and a press, both marked, as the keyboard sends them.
    ASSERT_GE(log.keys.size(), 3u);
    EXPECT_EQ(log.keys[1], (Heard{Qt::Key_Right, Qt::NoModifier, false, true}));
    EXPECT_EQ(log.keys[2], (Heard{Qt::Key_Right, Qt::NoModifier, true, true}));
    advance(2000);
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    look();
    // Taken after the look that notices the release, since the key may go on repeating until then.
    const int repeats = log.repeats();
    advance(1000);
    EXPECT_EQ(log.repeats(), repeats) << "nothing repeats once let go";
    // Held for three seconds the hero walked on, step after step, as under a held key.
    EXPECT_GE(Game.ManCol, 9);
    EXPECT_EQ(Game.Facing, fieldtest::kFacingRight);
}

TEST_F(GamepadTest, TheNewestHeldInputRepeatsAndLettingItGoEndsTheRepeat) {
    startGame(false);
    fieldtest::arrange(kFloor, fieldtest::kFacingRight);
    plug();
    KeyLog log;
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    lookUntil([&] { return !log.keys.empty(); });
    advance(300);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 30000); // down, while right is still held
    // Exactly two entries, the press of right and the press of down: this holds only while 300 ms
    // plus the wait for the look stay under the repeat delay. A repeat of right in that time would
    // make the count jump past 2.
    lookUntil([&] { return log.keys.size() == 2; });
    // Counted from the press of down: one repeat at the end of the delay and one an interval
    // later, the 2 expected below.
    advance(Gamepad::kRepeatDelayMs + Gamepad::kRepeatMs);
    int right = 0, down = 0;
    for (const Heard& k : log.keys)
        if (k.press && k.repeated)
            (k.key == Qt::Key_Right ? right : down) += 1;
    EXPECT_EQ(right, 0) << "the older key stops repeating";
    EXPECT_EQ(down, 2);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    look();
    const std::size_t heard = log.keys.size();
    advance(1000);
    EXPECT_EQ(log.keys.size(), heard) << "right, still held, does not start repeating again";
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
}

TEST_F(GamepadTest, PluggedInAndOutMidWalkTheGameTakesAndLetsGoSilentlyAndPollsOnlyMeanwhile) {
    startGame(false);
    fieldtest::arrange(kFloor, fieldtest::kFacingRight);
    EXPECT_FALSE(Gamepad::instance().polling()) << "nothing runs without a controller";
    plug();
    EXPECT_TRUE(Gamepad::instance().polling());
    KeyLog log;
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    look();
    // The delay and three more intervals hold the key long enough for the hero to be in mid-walk
    // when the controller goes.
    advance(Gamepad::kRepeatDelayMs + 3 * Gamepad::kRepeatMs);
    ASSERT_TRUE(fmMain->tmMove->enabled()) << "the hero is walking";
    pad->unplug();
    look();
    EXPECT_EQ(Gamepad::instance().attached(), 0);
    ASSERT_FALSE(log.keys.empty());
    EXPECT_EQ(log.keys.back().key, Qt::Key_Pause) << "an untimed game hears the pause and goes on";
    // Marked as not repeated on purpose: the walk has already produced releases that belong to
    // repeats, and those must not pass for the final one.
    const Heard released{Qt::Key_Right, Qt::NoModifier, false, false};
    EXPECT_NE(std::find(log.keys.begin(), log.keys.end(), released), log.keys.end())
        << "the held key is let go";
    look();
    EXPECT_FALSE(Gamepad::instance().polling()) << "the poll stops with the last controller";
    const std::size_t heard = log.keys.size();
    ASSERT_TRUE(advanceUntil(2000, [] { return !fmMain->tmMove->enabled(); })) << "the step under way ends";
    EXPECT_EQ(log.keys.size(), heard) << "nothing repeats after the unplug";
    EXPECT_FALSE(fmMain->pnPause->visible());
    EXPECT_TRUE(messages().empty());
    // Read once the last step has ended, so any change in the next second would be a new step
    // nobody asked for.
    const int col = Game.ManCol;
    advance(1000);
    EXPECT_EQ(Game.ManCol, col);
    // Plugged in again, it plays on.
    plug();
    // The hero has faced right until now, so facing left can only come from the controller plugged
    // in again.
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    look();
    pad->set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    look();
    EXPECT_EQ(Game.Facing, fieldtest::kFacingLeft);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GamepadTest, UnpluggedDuringATimedGameThePausesAndPluggedInAgainItResumesWithA) {
    startGame(true);
    fieldtest::arrange(kFloor, fieldtest::kFacingRight);
    plug();
    advance(1000);
    // Without a running timer beforehand, finding it stopped after the unplug would prove nothing.
    ASSERT_TRUE(fmMain->tmTime->enabled());
    pad->unplug();
    look();
    EXPECT_TRUE(fmMain->pnPause->visible());
    EXPECT_FALSE(fmMain->tmTime->enabled());
    EXPECT_TRUE(messages().empty());
    plug();
    activate(fmMain->widget());
    pad->set(SDL_CONTROLLER_BUTTON_A, true); // "Продолжить" has the focus
    look();
    pad->set(SDL_CONTROLLER_BUTTON_A, false);
    // In the main window A arrives as Space, and a Qt button clicks when Space is released, so the
    // release is delivered before the checks.
    look();
    EXPECT_FALSE(fmMain->pnPause->visible());
    EXPECT_TRUE(fmMain->tmTime->enabled());
}

TEST_F(GamepadTest, TheQuestionsAndTheDifficultyDialogAreAnsweredWithAAndB) {
    startGame(false);
    plug();
    // When a press opens a modal window, the first look() does not return until that window
    // closes; the second half of the tap then runs late, after letGo has already released the
    // button.
    auto tap = [this](SDL_GameControllerButton b) {
        pad->set(b, true);
        look();
        pad->set(b, false);
        look();
    };
    // A window opened by a press comes up while the button is still down.
    auto letGo = [this](SDL_GameControllerButton b) {
        pad->set(b, false);
        look();
    };
    // Back asks for a new game; B is "Нет".
    tap(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(fmNewGm->visible());
    // Keys go to the active window, so each window is activated as it appears, before the next
    // button is tapped.
    activate(fmNewGm->widget());
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(fmNewGm->visible());
    EXPECT_TRUE(fmMain->enabled());
    // A is "Да": the difficulty dialog comes, where the d-pad picks
    // "Экспресс-игра", B asks whether to quit, B again stays, and A plays.
    activate(fmMain->widget());
    tap(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(fmNewGm->visible());
    activate(fmNewGm->widget());
    bool askedToQuit = false;
    // The answer is set up before the tap that brings the dialog, and it runs inside that tap
    // while A is still down. It therefore begins by letting A go; otherwise the later tap of A
    // would be no new press.
    answerSettings([&](TfmSettings& d) {
        letGo(SDL_CONTROLLER_BUTTON_A);
        activate(d.widget());
        d.rbEasy->widget()->setFocus();
        tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT); // the level above, as the arrow gives it
        EXPECT_TRUE(d.rbXpress->checked());
        // Nested in the same way: the question opens during the tap of B below, so its answer has
        // to be in place first and has to release B before tapping it again.
        answerModal([&](tk::Form& question) {
            askedToQuit = &question == fmExxit;
            letGo(SDL_CONTROLLER_BUTTON_B);
            activate(question.widget());
            tap(SDL_CONTROLLER_BUTTON_B);
        });
        tap(SDL_CONTROLLER_BUTTON_B);
        activate(d.widget());
        tap(SDL_CONTROLLER_BUTTON_A);
    });
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(askedToQuit);
    EXPECT_FALSE(tk::Application::instance().terminating());
    EXPECT_FALSE(fmNewGm->visible());
    EXPECT_EQ(Session.DestroyGoal, 1) << "the new game is an \"Экспресс-игра\"";
}

TEST_F(GamepadTest, AControllerInUseIsLookedAtBrisklyAndOneAtRestTenTimesASecond) {
    startGame(false);
    plug();
    Gamepad& game = Gamepad::instance();
    // The pace of the looks: the time from one look to the next.
    auto pace = [&] {
        // Running to the scheduled look makes it happen and choose the time of the next one; the
        // difference is the pace that this look decided on.
        advanceTo(game.nextLook());
        return game.nextLook() - clock.now();
    };
    EXPECT_EQ(pace(), Gamepad::kPollMs) << "just plugged in";
    advance(Gamepad::kBriskMs);
    EXPECT_EQ(pace(), Gamepad::kRestPollMs) << "at rest";
    pad->set(SDL_CONTROLLER_BUTTON_X, true);
    // The look already scheduled at the slow pace is the one that finds the button, and from there
    // on the pace is brisk.
    EXPECT_EQ(pace(), Gamepad::kPollMs) << "a button pressed";
    advance(5000);
    EXPECT_EQ(pace(), Gamepad::kPollMs) << "a button held, however long";
    pad->set(SDL_CONTROLLER_BUTTON_X, false);
    // Half the brisk period, so the check falls inside it; the full period added afterwards takes
    // the clock safely past its end.
    advance(Gamepad::kBriskMs / 2);
    EXPECT_EQ(pace(), Gamepad::kPollMs) << "let go just now";
    advance(Gamepad::kBriskMs);
    EXPECT_EQ(pace(), Gamepad::kRestPollMs) << "at rest again";
}

TEST_F(GamepadTest, ADeviceAppearingMakesTheGameLookForAWhileAndNothingRunsAfter) {
    startGame(false);
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    const QString input = dev.filePath(QStringLiteral("input"));
    Gamepad& game = Gamepad::instance();
    game.watch(input);                    // not there yet: its parent is watched
    advance(Gamepad::kLookAfterChangeMs); // the first look, as at every start of watching
    EXPECT_FALSE(game.polling());
    // The system's notice comes through the event loop; it is waited for, boundedly.
    auto noticed = [&] {
        for (int i = 0; i < 200 && !game.polling(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return game.polling();
    };
    ASSERT_TRUE(QDir().mkdir(input));
    EXPECT_TRUE(noticed()) << "the devices' folder appearing";
    advance(Gamepad::kLookAfterChangeMs);
    EXPECT_FALSE(game.polling()) << "no controller came: the looks stop";
    QFile node(input + QStringLiteral("/event7"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    EXPECT_TRUE(noticed()) << "a device in it";
    // Checks the length from both sides: one rest period before the end the game is still looking,
    // and after that last period it has stopped.
    advance(Gamepad::kLookAfterChangeMs - Gamepad::kRestPollMs);
    EXPECT_TRUE(game.polling());
    advance(Gamepad::kRestPollMs);
    EXPECT_FALSE(game.polling());
    // udev's names for it, a moment later.
    ASSERT_TRUE(QDir().mkdir(input + QStringLiteral("/by-id")));
    EXPECT_TRUE(noticed()) << "the names' folder appearing";
    // Runs the looks out first: noticed() returns true at once while polling is on, so the link
    // below would otherwise seem noticed without any notice.
    advance(Gamepad::kLookAfterChangeMs);
    ASSERT_TRUE(QFile::link(node.fileName(), input + QStringLiteral("/by-id/usb-Pad-event-joystick")));
    EXPECT_TRUE(noticed()) << "a name in it";
    advance(Gamepad::kLookAfterChangeMs);
    EXPECT_FALSE(game.polling());
    // The temporary folder is let go before it is removed, and the look
    // that the change of folder starts ends within this test.
    game.watch(QStringLiteral("/nonexistent/input"));
    // Switching the folder starts a round of looks of its own, which has to be over before the
    // next test finds the shared Gamepad.
    advance(Gamepad::kLookAfterChangeMs);
    EXPECT_FALSE(game.polling());
}

TEST_F(GamepadTest, InAnOpenMenuTheDPadWalksItsItemsAndAChoosesOne) {
    startGame(false);
    plug();
    auto tap = [this](SDL_GameControllerButton b) {
        pad->set(b, true);
        look();
        pad->set(b, false);
        look();
    };
    QMenu* game = fmMain->MainMenu->bar()->actions().at(0)->menu(); // "Игра"
    // popup() returns at once, unlike exec(), so the test itself can go on to work the menu.
    game->popup({0, 0});
    QCoreApplication::processEvents();
    // Both the choice of keys and the log depend on the menu being the active popup, so there is
    // no point in going on without it.
    ASSERT_EQ(QApplication::activePopupWidget(), game);
    KeyLog log;
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // "Новая"
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // over the line, "Выход"
    tap(SDL_CONTROLLER_BUTTON_A);
    // Down stays Down here, though in a dialog it would be Tab, and A is Return, though in the
    // main window it would be Space.
    EXPECT_EQ(log.presses(), (std::vector<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}))
        << "a menu's own keys";
    EXPECT_FALSE(game->isVisible());
    EXPECT_TRUE(fmExit->visible()) << "\"Выход\" asks whether to quit";
    EXPECT_FALSE(fmNewGm->visible());
    fmExit->bbNo->click();
}
