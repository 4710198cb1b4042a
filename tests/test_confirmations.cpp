// SPDX-License-Identifier: GPL-3.0-or-later
// The new-game and exit confirmations of the main window, the close request,
// and how the input lock and the pause share the five action commands.

#include "flow/ExUnit.h"
#include "flow/NwGmUnit.h"
#include "game/AnimUnit.h"
#include "media/DLLFrm.h"
#include "tests/support/game_fixture.h"

#include <QPointer>

using gametest::actionKeysLive;
using gametest::game;
using gametest::GameTest;

namespace {

enum class Answer { YesButton, NoButton, Enter, Esc };

const char* answerName(Answer a) {
    switch (a) {
    case Answer::YesButton:
        return "Да";
    case Answer::NoButton:
        return "Нет";
    case Answer::Enter:
        return "Enter";
    case Answer::Esc:
        return "Esc";
    }
    return "?";
}

bool meansYes(Answer a) {
    return a == Answer::YesButton || a == Answer::Enter;
}

// The player answers a confirmation by its buttons or its keys.
template <class Dialog> void answer(Dialog& dialog, Answer a) {
    switch (a) {
    case Answer::YesButton:
        dialog.bbYes->click();
        break;
    case Answer::NoButton:
        dialog.bbNo->click();
        break;
    case Answer::Enter:
        tktest::pressKey(Qt::Key_Return, Qt::NoModifier, dialog.widget());
        break;
    case Answer::Esc:
        tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, dialog.widget());
        break;
    }
}

} // namespace

class ConfirmationTest : public GameTest {
protected:
    // What holds while a confirmation is up, the game timed or not.
    void expectAsking(const tk::Form& dialog, bool timed) {
        TfmMain& m = *fmMain;
        EXPECT_TRUE(dialog.visible());
        EXPECT_FALSE(dialog.isModal());
        EXPECT_FALSE(m.enabled());
        EXPECT_FALSE(actionKeysLive());
        // A timed game is paused behind the question; an untimed one is locked.
        EXPECT_EQ(m.pnPause->visible(), timed);
        EXPECT_FALSE(m.tmTime->enabled());
        EXPECT_EQ(m.mmEnabler->checked(), timed);
        EXPECT_EQ(m.lbTime->visible(), timed);
    }
};

TEST_F(ConfirmationTest, NewGameAskedByF2AndAnsweredByButtonsAndKeys) {
    for (bool timed : {false, true})
        for (Answer a : {Answer::YesButton, Answer::NoButton, Answer::Enter, Answer::Esc}) {
            SCOPED_TRACE(std::string(timed ? "timed, " : "untimed, ") + answerName(a));
            startProgram(game(timed));
            TfmMain& m = *fmMain;
            ASSERT_TRUE(actionKeysLive());
            ASSERT_EQ(m.tmTime->enabled(), timed);

            tktest::pressKey(Qt::Key_F2);
            expectAsking(*fmNewGm, timed);
            // The main window takes no keys while asking: a second F2 must
            // not click the lock once more.
            tktest::pressKey(Qt::Key_F2);
            tktest::pressKey(Qt::Key_Pause);
            expectAsking(*fmNewGm, timed);

            bool nextGame = false;
            if (meansYes(a))
                answerSettings([&](TfmSettings& d) {
                    nextGame = true;
                    // The question is gone and the main window hidden behind the dialog.
                    EXPECT_FALSE(fmNewGm->visible());
                    EXPECT_FALSE(m.visible());
                    game(timed)(d);
                });
            answer(*fmNewGm, a);

            EXPECT_FALSE(fmNewGm->visible());
            EXPECT_TRUE(m.enabled());
            EXPECT_EQ(nextGame, meansYes(a));
            EXPECT_TRUE(m.mmEnabler->checked());
            EXPECT_FALSE(tk::Application::instance().terminating());
            if (meansYes(a) || !timed) {
                // A new game, or the untimed game given back at once.
                EXPECT_FALSE(m.pnPause->visible());
                EXPECT_TRUE(actionKeysLive());
                EXPECT_EQ(m.tmTime->enabled(), timed);
            } else {
                // "Нет" in a timed game: paused until "Продолжить".
                EXPECT_TRUE(m.pnPause->visible());
                EXPECT_FALSE(m.tmTime->enabled());
                EXPECT_FALSE(actionKeysLive());
                m.btConti->click();
                EXPECT_TRUE(actionKeysLive());
                EXPECT_TRUE(m.tmTime->enabled());
            }
            EXPECT_TRUE(answers.empty());
            restart();
        }
}

TEST_F(ConfirmationTest, ExitAskedFromTheMenuEndsTheProgramOnlyOnYes) {
    for (bool timed : {false, true})
        for (Answer a : {Answer::YesButton, Answer::NoButton, Answer::Enter, Answer::Esc}) {
            SCOPED_TRACE(std::string(timed ? "timed, " : "untimed, ") + answerName(a));
            startProgram(game(timed));
            TfmMain& m = *fmMain;
            QPointer<QWidget> sheet = DLLForm->widget();

            // "Выход" is reached through its menu, which pauses first.
            m.mmGame->click();
            m.mmExit->click();
            expectAsking(*fmExit, timed);

            answer(*fmExit, a);
            auto& app = tk::Application::instance();
            EXPECT_EQ(app.terminating(), meansYes(a));
            if (meansYes(a)) {
                app.destroyReleased();
                EXPECT_TRUE(sheet.isNull()) << "the sprite sheet goes before the end";
                EXPECT_EQ(DLLForm, nullptr);
            } else {
                EXPECT_FALSE(fmExit->visible());
                EXPECT_TRUE(m.enabled());
                EXPECT_TRUE(m.mmEnabler->checked());
                EXPECT_EQ(m.pnPause->visible(), timed);
                EXPECT_EQ(actionKeysLive(), !timed);
                EXPECT_FALSE(sheet.isNull());
            }
            restart();
        }
}

TEST_F(ConfirmationTest, TheCloseBoxAsksTheExitQuestionAndNoKeepsTheWindow) {
    for (bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "timed" : "untimed");
        startProgram(game(timed));
        TfmMain& m = *fmMain;
        // The window system's close request, as the close box or Alt+F4 send it.
        m.widget()->close();
        expectAsking(*fmExit, timed);
        EXPECT_TRUE(m.widget()->isVisible());
        EXPECT_FALSE(tk::Application::instance().terminating());

        // A disabled window drops a second request: one question only.
        m.widget()->close();
        expectAsking(*fmExit, timed);

        fmExit->bbNo->click();
        EXPECT_TRUE(m.widget()->isVisible());
        EXPECT_FALSE(tk::Application::instance().terminating());
        EXPECT_EQ(m.pnPause->visible(), timed);
        EXPECT_EQ(actionKeysLive(), !timed);
        restart();
    }
}

// An action that locks the five commands (the step down, the fall) and a
// pause can overlap either way round; the keys come back only when both are over.
TEST_F(ConfirmationTest, ControlsStayLockedUntilBothTheActionAndThePauseAreOver) {
    enum Event { LockOn, LockOff, Pause, Resume };
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> liveAfter;
    } cases[] = {
        {"the action ends during the pause", {LockOn, Pause, LockOff, Resume}, {false, false, false, true}},
        {"resumed while the action runs", {LockOn, Pause, Resume, LockOff}, {false, false, false, true}},
        {"paused, then an action", {Pause, LockOn, LockOff, Resume}, {false, false, false, true}},
        {"plain pause", {Pause, Resume}, {false, true}},
        {"plain action", {LockOn, LockOff}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram(game(true));
        TfmMain& m = *fmMain;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            switch (c.events[i]) {
            case LockOn:
            case LockOff:
                m.mmEnabler->click();
                break;
            case Pause:
                m.mmPause->click();
                break;
            case Resume:
                m.btConti->click();
                break;
            }
            EXPECT_EQ(actionKeysLive(), c.liveAfter[i]) << "after event " << i;
        }
        restart();
    }
}

// "Новая" then "Да" in a paused game clicks the lock off; the level start
// must still hand over the keys.
TEST_F(ConfirmationTest, ANewGameFromAPausedGameStartsWithLiveKeys) {
    startProgram(game(true));
    TfmMain& m = *fmMain;
    m.mmPause->click();
    m.mmGame->click();
    m.mmNewGame->click();
    answerSettings(game(true));
    fmNewGm->bbYes->click();
    EXPECT_TRUE(actionKeysLive());
    EXPECT_TRUE(m.mmEnabler->checked());
    EXPECT_FALSE(m.pnPause->visible());
    // The keys really reach the hero's commands.
    int lefts = 0;
    m.mmBTLeft->onClick = [&](tk::Component*) { ++lefts; };
    tktest::pressKey(Qt::Key_Left);
    EXPECT_EQ(lefts, 1);
}

// In an untimed game the question clicks the lock too; an action that holds
// the lock (a step down, a fall) before or during the question must end with
// the keys locked exactly while it still runs.
TEST_F(ConfirmationTest, AnActionsLockAndTheQuestionsLockInterleaveInAnUntimedGame) {
    enum Event { ActionStarts, ActionEnds, Ask, No };
    const struct {
        const char* name;
        std::vector<Event> events;
    } cases[] = {
        {"the action ends during the question", {ActionStarts, Ask, ActionEnds, No}},
        {"the action outlasts the question", {ActionStarts, Ask, No, ActionEnds}},
        {"the action starts during the question", {Ask, ActionStarts, ActionEnds, No}},
        {"the action starts and outlasts it", {Ask, ActionStarts, No, ActionEnds}},
        {"asked twice", {Ask, No, Ask, No}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram(game(false));
        TfmMain& m = *fmMain;
        bool acting = false, asking = false;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            switch (c.events[i]) {
            case ActionStarts:
            case ActionEnds:
                acting = c.events[i] == ActionStarts;
                m.mmEnabler->click();
                break;
            case Ask:
                asking = true;
                m.mmGame->click();
                m.mmNewGame->click();
                break;
            case No:
                asking = false;
                fmNewGm->bbNo->click();
                break;
            }
            EXPECT_EQ(m.enabled(), !asking) << "after event " << i;
            if (!asking) {
                EXPECT_EQ(actionKeysLive(), !acting) << "after event " << i;
            }
        }
        EXPECT_TRUE(actionKeysLive());
        EXPECT_TRUE(m.mmEnabler->checked());
        restart();
    }
}
