// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of a timed game: its countdown and colours, its place beside the
// hero, the time-up with the lose dialog, and the buttons of both outcome dialogs.

#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "game/AnimUnit.h"
#include "media/DLLFrm.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <QPointer>

using gametest::GameTest;

namespace {

// The clock is green until its first tick and red from then on; the colour does not depend on how
// much time is left.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// "Игра" in custom mode with a limit of `minutes`:`seconds`.
gametest::SettingsAnswer timed(int minutes, int seconds) {
    // The limits are captured by value because the answer runs later, when the settings dialog
    // opens, and by then the arguments of this function are gone.
    return [minutes, seconds](TfmSettings& d) {
        d.rbCustom->click();
        d.seMin->setText(QString::number(minutes));
        d.seSec->setText(QString::number(seconds));
        d.btOK->click();
    };
}

gametest::SettingsAnswer untimed() {
    return [](TfmSettings& d) {
        // A toggle flips the box rather than clearing it, so this answer gives an untimed game
        // only if the dialog opens with the box checked.
        d.cbByTime->toggle();
        d.btOK->click();
    };
}

} // namespace

// A base for tests that start a game through the settings dialog and then move the clock by hand.
// The game's clock ticks every 100 ms, so most waits here are multiples of 100, or one millisecond
// short to show that nothing happens early.
class ClockTest : public GameTest {
protected:
    QString clockText() const { return fmMain->lbTime->caption(); }
    bool lost() const { return fmLoser->visible(); }
};

TEST_F(ClockTest, CountsDownByTenthsAndRunsOutOnTheLastTick) {
    struct Checkpoint {
        // Counted from the start of the game, not from the checkpoint before.
        int ticks;
        const char* text;
    };
    struct Case {
        int minutes, seconds;
        const char* start;
        std::vector<Checkpoint> checkpoints; // in order; the last tick is the time-up
    };
    // The checkpoints sit where a digit borrows from the next: from 05:00.0 one tick gives
    // 04:59.9, changing minutes, seconds and tenths at once, the tenth gives 04:59.0 and the
    // eleventh 04:58.9.
    const Case cases[] = {
        {0, 1, "00:01.0", {{1, "00:00.9"}, {9, "00:00.1"}}},
        {5,
         0,
         "05:00.0",
         {{1, "04:59.9"}, {10, "04:59.0"}, {11, "04:58.9"}, {600, "04:00.0"}, {2999, "00:00.1"}}},
        {1, 0, "01:00.0", {{1, "00:59.9"}, {599, "00:00.1"}}},
        {99, 59, "99:59.0", {{1, "99:58.9"}, {600, "98:59.0"}, {6000, "89:59.0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min " << c.seconds << " s");
        restart();
        startProgram(timed(c.minutes, c.seconds));
        // Ten ticks a second: 1 s makes 10 ticks, 5 min make 3000, and 99 min 59 s make 5999 * 10
        // = 59990, which is the one that exceeds the bound further down.
        const int limitTicks = (c.minutes * 60 + c.seconds) * 10;
        EXPECT_EQ(clockText(), c.start);
        int done = 0;
        for (const Checkpoint& point : c.checkpoints) {
            // Only the difference to the last checkpoint is waited for: going from tick 1 to tick
            // 10 takes 9 * 100 = 900 ms. The points must therefore be in rising order.
            advance(qint64(point.ticks - done) * 100);
            done = point.ticks;
            EXPECT_EQ(clockText(), point.text) << "after " << point.ticks << " ticks";
            EXPECT_FALSE(lost());
        }
        if (limitTicks > 10000)
            continue; // the largest limit is not run to its end
        // For five minutes the last checkpoint is tick 2999, so this waits 99 ms and the next
        // advance supplies the final one. Zero and the lose dialog arrive on the same tick; there
        // is no extra tick spent at 00:00.0.
        advance(qint64(limitTicks - done) * 100 - 1);
        EXPECT_FALSE(lost()) << "a millisecond before the end";
        advance(1);
        EXPECT_TRUE(lost());
        EXPECT_EQ(clockText(), "00:00.0");
    }
}

TEST_F(ClockTest, TurnsFromGreenToRedOnTheFirstTick) {
    startProgram(timed(2, 0));
    EXPECT_EQ(fmMain->lbTime->fontColor(), kGreen);
    EXPECT_TRUE(Session.ClockFresh);
    advance(99);
    EXPECT_EQ(fmMain->lbTime->fontColor(), kGreen);
    EXPECT_EQ(clockText(), "02:00.0");
    advance(1);
    EXPECT_EQ(fmMain->lbTime->fontColor(), kRed);
    EXPECT_FALSE(Session.ClockFresh);
    advance(1000);
    EXPECT_EQ(fmMain->lbTime->fontColor(), kRed);
    // The next game's clock starts green again.
    startLevel(timed(1, 0));
    // Green again after the first game had left it red, so the colour is reset when a level starts
    // and not just once per program run.
    EXPECT_EQ(fmMain->lbTime->fontColor(), kGreen);
    advance(100);
    EXPECT_EQ(fmMain->lbTime->fontColor(), kRed);
}

TEST_F(ClockTest, LeavesTheTopRightCornerToTheHeroAtTheNextTick) {
    struct Case {
        int col, row;
        int left;
    };
    // The corner is columns 10 to 12 on rows 1 and 2, and there the clock moves to 10. Column 9 on
    // row 2 and row 3 in column 10 lie just outside it, and the clock is back at 632.
    const Case cases[] = {
        {10, 2, 10}, {12, 1, 10}, {11, 2, 10}, {9, 2, 632}, {10, 3, 632}, {12, 8, 632}, {1, 1, 632},
    };
    startProgram(timed(5, 0));
    EXPECT_EQ(fmMain->lbTime->left(), 632);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << ", row " << c.row);
        // The cases run on in one game, so the clock starts each where the last one left it. The
        // early check at 99 ms has most to say when the side changes, as in the first case (632 to
        // 10) and the fourth (10 to 632).
        const int before = fmMain->lbTime->left();
        fieldtest::placeHero(c.col, c.row, fieldtest::kFacingLeft);
        advance(99);
        EXPECT_EQ(fmMain->lbTime->left(), before) << "only a tick moves the clock";
        advance(1);
        EXPECT_EQ(fmMain->lbTime->left(), c.left);
        EXPECT_EQ(fmMain->lbTime->top(), 24);
    }
}

TEST_F(ClockTest, ReturnsToTheRightOnceTheHeroStepsOutOfTheCorner) {
    startProgram(timed(5, 0));
    // Columns 9 to 11 are filled up to row 3, so the step from column 10 to column 9 keeps him on
    // row 2. Without an item under column 9 he would fall, and the clock would move because of the
    // row instead of the column.
    fieldtest::arrange("............\n"
                       ".........H..\n"
                       "........111.\n"
                       "........111.\n"
                       "........111.\n"
                       "........111.\n"
                       "........111.\n"
                       "........111.\n",
                       fieldtest::kFacingRight);
    advance(100);
    ASSERT_EQ(fmMain->lbTime->left(), 10);
    tktest::pressKey(Qt::Key_Left); // turns him
    // A turn leaves him in column 10, so the clock has to stay at the left for these ten ticks.
    advance(1000);
    ASSERT_EQ(Game.ManCol, 10);
    EXPECT_EQ(fmMain->lbTime->left(), 10);
    tktest::pressKey(Qt::Key_Left); // one step to column 9
    advance(1000);
    ASSERT_EQ(Game.ManCol, 9);
    ASSERT_EQ(Game.ManRow, 2);
    EXPECT_EQ(fmMain->lbTime->left(), 632);
}

TEST_F(ClockTest, AnUntimedGameHasNoClockAndIsNeverLost) {
    startProgram(untimed());
    EXPECT_FALSE(fmMain->lbTime->visible());
    EXPECT_FALSE(fmMain->tmTime->enabled());
    // 100 minutes, a little more than the 99:59 used above as the largest limit.
    advance(100 * 60 * 1000);
    EXPECT_FALSE(lost());
    EXPECT_TRUE(fmMain->enabled());
}

TEST_F(ClockTest, TheTimeUpTurnsTheHeroAndShowsTheLoseDialog) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        restart();
        startProgram(timed(0, 2));
        Session.SoundOn = sound;
        fieldtest::placeHero(5, 8, fieldtest::kFacingRight);
        // A return to the standing pose is pending when the time runs out.
        fmMain->tmReturn->setInterval(400);
        fmMain->tmReturn->setEnabled(true);
        // At 1900 ms of the 2000 ms limit one tick is left, and the return timer is started over
        // at this point so that it is surely pending at the time-up.
        advance(1900);
        fmMain->tmReturn->setInterval(400); // restarted: it would fire 300 ms after the time-up
        fmMain->tmReturn->setEnabled(false);
        fmMain->tmReturn->setEnabled(true);
        advance(100);

        EXPECT_EQ(clockText(), "00:00.0");
        EXPECT_FALSE(fmMain->tmTime->enabled());
        // The lose dialog is not modal, so it is the disabled main window that keeps the player
        // out of the game. Both must hold together.
        EXPECT_FALSE(fmMain->enabled());
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_EQ(ManLayer->bitmap().image(), DLLForm->imBackSide1->bitmap().image());
        EXPECT_TRUE(fmLoser->visible());
        EXPECT_FALSE(fmLoser->isModal());
        EXPECT_EQ(fmLoser->mpMeep->mode(), sound ? tk::MediaMode::Playing : tk::MediaMode::Stopped);

        // Nothing moves any more: the back stays, the clock stays at zero.
        advance(5000);
        EXPECT_EQ(ManLayer->bitmap().image(), DLLForm->imBackSide1->bitmap().image());
        EXPECT_EQ(clockText(), "00:00.0");
        // The three fields stop at zero as well; a further tick would have to borrow and leave
        // them at other values.
        EXPECT_EQ(Session.TimeMin, 0);
        EXPECT_EQ(Session.TimeSec, 0);
        EXPECT_EQ(Session.TimeTenths, 0);
    }
}

// The three buttons behave the same in both dialogs.
class OutcomeDialogTest : public ClockTest {
protected:
    // The members are functions and not pointers to the forms, because the table is built before
    // the loop calls restart(). Each call reads the global form pointer at the moment of use.
    struct Dialog {
        const char* name;
        tk::Form* (*form)();
        tk::BitBtn* (*yes)();
        tk::BitBtn* (*no)();
        tk::BitBtn* (*dunno)();
    };
    static std::vector<Dialog> dialogs() {
        return {
            {"fmWinner", [] { return static_cast<tk::Form*>(fmWinner); }, [] { return fmWinner->bbYes; },
             [] { return fmWinner->bbNo; }, [] { return fmWinner->bbDunno; }},
            {"fmLoser", [] { return static_cast<tk::Form*>(fmLoser); }, [] { return fmLoser->bbYes; },
             [] { return fmLoser->bbNo; }, [] { return fmLoser->bbDunno; }},
        };
    }
    // Shows the dialog over the disabled main window, as the game does.
    void showOver(const Dialog& dialog) {
        // Disabled first, so that the tests can see whether a button gives the main window back.
        fmMain->setEnabled(false);
        dialog.form()->show();
    }
};

TEST_F(OutcomeDialogTest, YesStartsTheNextGameFromTheDifficultyDialog) {
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        restart();
        startProgram(timed(1, 0));
        // A nonzero count and bar position are put in beforehand; otherwise the later check for 0
        // would hold without any reset.
        Game.Smashed = 3;
        fmMain->pbDestruct->setPosition(Game.Smashed);
        showOver(dialog);
        bool mainEnabledInDialog = false;
        bool dialogHiddenInDialog = false;
        // The answer runs while the difficulty dialog is open and notes the state at that moment:
        // the main window must be enabled and the outcome dialog hidden by then, not just after
        // the new game has begun.
        answerSettings([&](TfmSettings& d) {
            mainEnabledInDialog = fmMain->enabled();
            dialogHiddenInDialog = !dialog.form()->visible();
            d.btOK->click();
        });
        dialog.yes()->click();
        EXPECT_TRUE(answers.empty()) << "the difficulty dialog was shown";
        EXPECT_TRUE(mainEnabledInDialog);
        EXPECT_TRUE(dialogHiddenInDialog);
        EXPECT_FALSE(dialog.form()->visible());
        EXPECT_TRUE(fmMain->enabled());
        EXPECT_EQ(fmMain->pbDestruct->position(), 0);
        EXPECT_FALSE(tk::Application::instance().terminating());
    }
}

TEST_F(OutcomeDialogTest, NoEndsTheProgramWithoutAQuestion) {
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        restart();
        startProgram();
        showOver(dialog);
        // A QPointer turns null when its widget is destroyed. It is taken before the click, while
        // DLLForm still points to the form, and the destruction itself comes with
        // destroyReleased().
        QPointer<QWidget> sheet(DLLForm->widget());
        dialog.no()->click();
        EXPECT_TRUE(tk::Application::instance().terminating());
        EXPECT_TRUE(messages().empty());
        tk::Application::instance().destroyReleased();
        EXPECT_TRUE(sheet.isNull()) << "the sprite sheet is released";
        EXPECT_EQ(DLLForm, nullptr) << "and nothing points to it any more";
    }
}

TEST_F(OutcomeDialogTest, DunnoTossesAFairCoinAndSaysWhichWayFirst) {
    const QString leave = QStringLiteral("Тогда валите отсюда на хрен, пожалуйста!");
    const QString play = QStringLiteral("Тогда играйте!");
    constexpr int kTries = 60;
    int left = 0, played = 0;
    for (const Dialog& dialog : dialogs()) {
        restart();
        startProgram();
        for (int i = 0; i < kTries / 2; ++i) {
            SCOPED_TRACE(testing::Message() << dialog.name << ", try " << i);
            showOver(dialog);
            tk::Application::instance().clearMessages();
            bool answeredAfterMessage = false;
            // An answer is queued before each toss, since the outcome is not known yet. It also
            // notes whether the message was already there when the dialog opened.
            answerSettings([&](TfmSettings& d) {
                answeredAfterMessage = messages().size() == 1 && messages()[0].text == play;
                d.btOK->click();
            });
            dialog.dunno()->click();
            // An ASSERT, because the lines below read the first message and must not run on an
            // empty list.
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].caption, "Крушилон");
            if (messages()[0].text == leave) {
                ++left;
                EXPECT_TRUE(tk::Application::instance().terminating());
                // The program ends; the next try needs a new run, with the
                // generator going on where it stopped.
                const int next = Random(1 << 30);
                // When he leaves, no difficulty dialog opens and the queued answer stays unused.
                // It is dropped here so that it cannot answer the dialog of the new start.
                answers.clear();
                restart();
                startProgram();
                // Seeded after the restart and the start, so the tosses that follow depend on the
                // number drawn from the old run, whatever those two calls do to the generator.
                RandSeed(std::uint32_t(next));
            } else {
                ++played;
                EXPECT_EQ(messages()[0].text, play);
                EXPECT_TRUE(answeredAfterMessage) << "the message comes before the next game";
                EXPECT_FALSE(tk::Application::instance().terminating());
                EXPECT_FALSE(dialog.form()->visible());
                EXPECT_TRUE(fmMain->enabled());
            }
        }
    }
    EXPECT_EQ(left + played, kTries);
    // With 60 tries, 30 for each dialog, a fair coin gives about 30 of each outcome. Requiring 15
    // leaves wide room for chance and still catches a coin that nearly always falls one way.
    EXPECT_GE(left, kTries / 4);
    EXPECT_GE(played, kTries / 4);
}

TEST_F(OutcomeDialogTest, EnterMeansYesAndEscMeansNo) {
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        restart();
        startProgram();
        showOver(dialog);
        // Queued before the key press, because Enter opens the difficulty dialog at once.
        answerSettings(gametest::confirmSettings);
        tktest::pressKey(Qt::Key_Return, Qt::NoModifier, dialog.form()->widget());
        EXPECT_TRUE(answers.empty()) << "Enter starts the next game";
        EXPECT_FALSE(dialog.form()->visible());
        EXPECT_TRUE(fmMain->enabled());

        // The same dialog is shown again over the new game. Esc has to come second, since it ends
        // the program; the next pass of the loop begins with a restart.
        showOver(dialog);
        tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, dialog.form()->widget());
        EXPECT_TRUE(tk::Application::instance().terminating()) << "Esc ends the program";
    }
}
