// SPDX-License-Identifier: GPL-3.0-or-later
// The game commands of the main window: every way of pausing, the sound
// switch, the help, the About box with its picture window, and the control
// hint on a click of the field.

#include "flow/AbUnit.h"
#include "flow/LoseUnit.h"
#include "flow/PicUnit.h"
#include "tests/support/game_fixture.h"
#include "toolkit/help.h"
#include "toolkit/menu.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

using gametest::actionKeysLive;
using gametest::game;
using gametest::GameTest;

namespace {

// Runs the real forms of the game through the player's commands and checks the pause, the clock,
// the sound, the help and the message boxes. A test starts a game with startProgram, moves time on
// with advance, in milliseconds, and reads the outcome from fmMain and the global Session. Tests
// that loop over whole games call restart at the end of each round. Remaining time is compared in
// tenths of a second: 1 minute, 2 seconds and 3 tenths make 623, and a running clock loses 10
// during advance(1000).
int tenthsLeft() {
    return Session.TimeMin * 600 + Session.TimeSec * 10 + Session.TimeTenths;
}

// The menu of the bar's n-th visible item: "Игра", "Опции", "Справка".
QMenu* barMenu(int n) {
    // The index counts the bar's actions, so hidden top-level commands do not shift it.
    return fmMain->MainMenu->bar()->actions().at(n)->menu();
}

const QString kHint = QStringLiteral("Управление - клавиши со стрелками и пробел");

} // namespace

class CommandsGameTest : public GameTest {};

TEST_F(CommandsGameTest, EveryWayOfPausingStopsATimedGameAndLeavesAnUntimedOneAlone) {
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"the Pause key", [] { tktest::pressKey(Qt::Key_Pause); }},
        {"\"Игра\" opened by the mouse", [] { barMenu(0)->popup({0, 0}); }},
        {"\"Опции\" opened by the mouse", [] { barMenu(1)->popup({0, 0}); }},
        {"\"Справка\" opened by the mouse", [] { barMenu(2)->popup({0, 0}); }},
        {"the menu bar opened by the keyboard", [] { tktest::pressKey(Qt::Key_F10); }},
        {"F1", [] { tktest::pressKey(Qt::Key_F1); }},
        {"minimizing", [] { fmMain->widget()->showMinimized(); }},
    };
    // Each way is tried in both kinds of game, since the same command has to pause a timed game
    // and leave an untimed one playable.
    for (bool timed : {true, false})
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(timed ? "timed, " : "untimed, ") + way.name);
            startProgram(game(timed));
            TfmMain& m = *fmMain;
            advance(1000);
            // Taken after a second of play and just before the command, so time lost later can
            // only come from a clock that did not stop.
            const int before = tenthsLeft();

            way.act();
            // Some of the ways leave a menu or the help viewer open. Closing them shows that the
            // pause outlasts whatever caused it.
            for (int i = 0; i < 3; ++i)
                if (barMenu(i)->isVisible())
                    barMenu(i)->hide();
            tk::Help::instance().closeViewer();
            advance(3000);

            EXPECT_EQ(m.pnPause->visible(), timed);
            EXPECT_EQ(actionKeysLive(), !timed);
            // Holds in both cases: a pause stops the timer of a timed game, and an untimed game
            // does not run it.
            EXPECT_FALSE(m.tmTime->enabled());
            if (timed) {
                EXPECT_EQ(tenthsLeft(), before) << "the clock stands during the pause";
            }

            // Coming back to the window does not resume; only "Продолжить" does.
            m.widget()->showNormal();
            advance(1000);
            EXPECT_EQ(m.pnPause->visible(), timed);
            if (timed) {
                EXPECT_EQ(tenthsLeft(), before);
                m.btConti->click();
                advance(1000);
                // One second of play after resuming takes exactly 10 tenths, so the four seconds
                // spent paused are not charged afterwards.
                EXPECT_EQ(tenthsLeft(), before - 10);
            }
            EXPECT_FALSE(m.pnPause->visible());
            EXPECT_TRUE(actionKeysLive());
            EXPECT_TRUE(messages().empty());
            restart();
        }
}

TEST_F(CommandsGameTest, ThePauseKeyTwiceKeepsTheGamePausedUntilContinue) {
    startProgram(game(true));
    TfmMain& m = *fmMain;
    tktest::pressKey(Qt::Key_Pause);
    const int before = tenthsLeft();
    // The key does not toggle: a second press leaves the panel up and the clock where it was.
    tktest::pressKey(Qt::Key_Pause);
    advance(2000);
    EXPECT_TRUE(m.pnPause->visible());
    EXPECT_FALSE(actionKeysLive());
    EXPECT_EQ(tenthsLeft(), before);

    QTest::mouseClick(m.btConti->widget(), Qt::LeftButton);
    EXPECT_FALSE(m.pnPause->visible());
    EXPECT_TRUE(actionKeysLive());
    advance(500);
    // Half a second is 5 tenths, counted from the value read during the pause.
    EXPECT_EQ(tenthsLeft(), before - 5);
}

// Not every keyboard has a Pause key: "Продолжить" takes the focus, so Enter
// and Space resume.
TEST_F(CommandsGameTest, TheKeyboardResumesAPause) {
    const struct {
        const char* how;
        Qt::Key key;
    } resumes[] = {{"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}};
    for (const auto& r : resumes) {
        SCOPED_TRACE(r.how);
        startProgram(game(true));
        TfmMain& m = *fmMain;
        tktest::pressKey(Qt::Key_Pause);
        ASSERT_TRUE(m.pnPause->visible());
        // The focus matters here because pressKey is called without a target, so Enter or Space
        // has to find the button by itself.
        EXPECT_TRUE(m.btConti->widget()->hasFocus());
        const int before = tenthsLeft();
        advance(2000);
        EXPECT_EQ(tenthsLeft(), before);
        // The keys of the hero are dead during the pause.
        int lefts = 0;
        // Replaces the hero's command with a counter, so the test sees whether the key gets
        // through without moving the hero. The handler refers to a local variable of this round
        // and must not be called after the round ends.
        m.mmBTLeft->onClick = [&](tk::Component*) { ++lefts; };
        tktest::pressKey(Qt::Key_Left);
        EXPECT_EQ(lefts, 0);

        tktest::pressKey(r.key);
        EXPECT_FALSE(m.pnPause->visible());
        EXPECT_TRUE(actionKeysLive());
        tktest::pressKey(Qt::Key_Left);
        EXPECT_EQ(lefts, 1);
        advance(500);
        EXPECT_EQ(tenthsLeft(), before - 5);
        restart();
    }
}

TEST_F(CommandsGameTest, AClickOnTheFieldTheBannerOrTheClockShowsTheHintWhileTheClockRuns) {
    startProgram(game(true));
    TfmMain& m = *fmMain;
    // The banner is shown by hand, so that it can be clicked without winning a level.
    m.imYouWintxt->setVisible(true);
    const tk::Control* targets[] = {m.imField, m.imYouWintxt, m.lbTime};
    for (const tk::Control* target : targets) {
        SCOPED_TRACE(target->name().toStdString());
        int before = 0, during = 0;
        // Called while the hint box is up. Advancing the time here and comparing the clock before
        // and after shows that the box does not pause the game: 1000 ms must take 10 tenths.
        tk::Application::instance().setMessageAnswerer([&](const tk::ShownMessage&) {
            // The player reads the box for a second.
            before = tenthsLeft();
            advance(1000);
            during = before - tenthsLeft();
        });
        // Leaves only the box from this click in the list, so the count of one holds for each
        // target.
        tk::Application::instance().clearMessages();
        QTest::mouseClick(target->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, kHint);
        EXPECT_EQ(messages()[0].caption, "Крушилон");
        EXPECT_EQ(during, 10) << "the clock goes on behind the box";
        EXPECT_FALSE(m.pnPause->visible());
        EXPECT_TRUE(actionKeysLive());
    }
    // The answerer refers to variables of the loop body that no longer exist, so it is removed
    // before anything else can show a message.
    tk::Application::instance().setMessageAnswerer(nullptr);
}

TEST_F(CommandsGameTest, AClickOnThePausePanelOrTheBalloonShowsNoHint) {
    startProgram(game(true));
    TfmMain& m = *fmMain;
    // Pausing brings up the panel that two of the three targets need; the balloon is made visible
    // by hand.
    m.btPause->click();
    m.imWord->setVisible(true);
    const tk::Control* targets[] = {m.pnPause, m.Label1, m.imWord};
    for (const tk::Control* target : targets) {
        SCOPED_TRACE(target->name().toStdString());
        tk::Application::instance().clearMessages();
        QTest::mouseClick(target->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(CommandsGameTest, TheSoundSwitchFlipsItsMarkAndSilencesTheEffects) {
    // An untimed game is used because opening the menu would pause a timed one.
    startProgram(game(false));
    TfmMain& m = *fmMain;
    ASSERT_TRUE(m.mmSound->checked());
    ASSERT_TRUE(Session.SoundOn);
    // The sound starts on, so three choices give off, on, off. Ending on off lets the last check
    // tell a kept choice from a reset to the starting state.
    for (bool expectOn : {false, true, false}) {
        SCOPED_TRACE(expectOn ? "on" : "off");
        // Chosen from its menu, as the player does.
        barMenu(1)->popup({0, 0});
        barMenu(1)->actions().at(0)->trigger();
        barMenu(1)->hide();
        EXPECT_EQ(m.mmSound->checked(), expectOn);
        EXPECT_EQ(Session.SoundOn, expectOn);
        // The next effect follows the switch: the lose dialog's sound.
        fmLoser->show();
        EXPECT_EQ(fmLoser->mpMeep->mode() == tk::MediaMode::Playing, expectOn);
        fmLoser->hide();
        // Stops the sound before the next round; otherwise one started with the switch on could
        // still be playing when the off round checks for silence.
        fmLoser->mpMeep->stop();
    }
    // A new game keeps the choice.
    startLevel(game(false));
    EXPECT_FALSE(Session.SoundOn);
    EXPECT_FALSE(m.mmSound->checked());
}

TEST_F(CommandsGameTest, F1OpensTheHelpContentsAndTheTimedGameStaysPaused) {
    for (bool timed : {true, false}) {
        SCOPED_TRACE(timed ? "timed" : "untimed");
        startProgram(game(timed));
        tktest::pressKey(Qt::Key_F1);
        // A single request is expected in each round, naming the help file under the program's
        // directory.
        ASSERT_EQ(tk::Help::instance().requests().size(), 1u);
        EXPECT_EQ(tk::Help::instance().requests()[0],
                  (tk::HelpRequest{Session.ExeDir + QStringLiteral("\\Hlp\\Krshhelp.hlp"), 0}));
        EXPECT_NE(tk::Help::instance().viewer(), nullptr);
        EXPECT_TRUE(messages().empty()) << "the help file is there";
        tk::Help::instance().closeViewer();
        // Closing the viewer does not resume the timed game, even after two more seconds.
        advance(2000);
        EXPECT_EQ(fmMain->pnPause->visible(), timed);
        restart();
    }
}

TEST_F(CommandsGameTest, TheAboutBoxOpensThePictureWindowFromItsLinkAndClosesOnPlay) {
    startProgram(game(true));
    TfmMain& m = *fmMain;
    std::vector<tk::Form*> shown;
    // Registered before the About box opens, since its modal loop holds up the code that opened
    // it. The inner handler is registered in the same way, just before the click on the link that
    // opens the picture window.
    answerModal([&](tk::Form& f) {
        shown.push_back(&f);
        EXPECT_TRUE(fmAbout->stayOnTop());
        EXPECT_EQ(fmAbout->borderStyle(), tk::BorderStyle::ToolWindow);
        answerModal([&](tk::Form& p) {
            shown.push_back(&p);
            EXPECT_TRUE(fmAbout->visible()) << "the sketch opens over the box";
            tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, p.widget());
        });
        // The link, clicked as the player does.
        QTest::mouseClick(fmAbout->Label2->widget(), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(fmPictura->visible());
        EXPECT_TRUE(fmAbout->visible());
        // Reached only after the picture window has closed, because the click on the link returns
        // at that point. This click then closes the About box.
        fmAbout->Button1->click();
    });
    // "О программе" from its menu, which pauses the timed game.
    m.mmHelp->click();
    m.N4->click();
    // The order of the pointers shows that the About box came first and the picture window second,
    // with each opened once.
    EXPECT_EQ(shown, (std::vector<tk::Form*>{fmAbout, fmPictura}));
    EXPECT_FALSE(fmAbout->visible());
    EXPECT_FALSE(fmPictura->visible());
    EXPECT_TRUE(m.pnPause->visible());
    // No prepared answer is left over, so both dialogs really opened and used theirs.
    EXPECT_TRUE(answers.empty());
}
