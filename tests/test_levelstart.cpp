// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the program and of every level: the forms in order, the
// modal difficulty dialog, the hero's reset and the random fill.

#include "Program.h"
#include "flow/ExxUnit.h"
#include "flow/NewUnit.h"
#include "flow/PicUnit.h"
#include "game/AnimUnit.h"
#include "media/DLLFrm.h"
#include "tests/support/game_fixture.h"
#include "toolkit/screen.h"

#include <QPointer>

using gametest::GameTest;

namespace {

// Every item stands on the floor or on another item.
bool settled() {
    for (int c = 1; c <= kCols; ++c)
        for (int r = 1; r < kRows; ++r)
            if (Cells(r, c) != kEmpty && Cells(r + 1, c) == kEmpty)
                return false;
    return true;
}

bool kindsValid() {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if (Cells(r, c) > 4)
                return false;
    return true;
}

// A dialog answer that lets the dialog confirm, then asks for `count` items
// (also counts the dialog itself cannot offer).
gametest::SettingsAnswer withItems(int count) {
    return [count](TfmSettings& d) {
        d.btOK->click();
        BeginCount = Byte(count);
    };
}

} // namespace

class LevelStartTest : public GameTest {
protected:
    // What holds after every level start.
    void expectFreshLevel(int items) {
        EXPECT_EQ(Cells.count(), items);
        EXPECT_TRUE(settled()) << fieldText();
        EXPECT_TRUE(kindsValid()) << fieldText();
        EXPECT_EQ(ManCol, 11);
        EXPECT_EQ(ManRow, 8);
        EXPECT_EQ(Facing, 0);
        EXPECT_EQ(WalkPhase, 1);
        EXPECT_FALSE(PickUpMode);
        EXPECT_FALSE(NoshaHeld);
        EXPECT_EQ(ManLayer->location(), (tk::FloatRect{625, 385, 717, 518}));
        EXPECT_EQ(ManLayer->bitmap().image(), fmMain->picimMan->bitmap().image());
        EXPECT_TRUE(ManLayer->visible());
        EXPECT_FALSE(NoshaLayer->visible());
        EXPECT_FALSE(ExploLayer->visible());
        EXPECT_FALSE(fmMain->imNoshax->visible());
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->imYouWintxt->visible());
        EXPECT_FALSE(fmMain->pnPause->visible());
        EXPECT_EQ(fmMain->tmMove->interval(), 70);
        EXPECT_TRUE(fmMain->mmEnabler->checked());
        for (tk::MenuItem* item :
             {fmMain->mmPickUp, fmMain->mmUp, fmMain->mmBTLeft, fmMain->mmBTRight, fmMain->mmDown})
            EXPECT_TRUE(item->enabled()) << item->name().toStdString();
        EXPECT_EQ(fmMain->pbDestruct->max(), DestroyGoal);
        EXPECT_EQ(fmMain->pbDestruct->position(), 0);
        EXPECT_TRUE(fmMain->visible());
    }
};

TEST_F(LevelStartTest, TheFirstLevelStartsInsideTheCreationOfTheDifficultyDialog) {
    bool asked = false;
    startProgram([&](TfmSettings& d) {
        asked = true;
        // Only the first six forms exist, and the main window is hidden.
        EXPECT_NE(fmExxit, nullptr);
        EXPECT_EQ(fmWinner, nullptr);
        EXPECT_FALSE(fmMain->visible());
        EXPECT_NE(SpriteSheet, nullptr);
        d.btOK->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(tk::Application::instance().mainForm(), fmMain);
    EXPECT_NE(fmPictura, nullptr);
    EXPECT_FALSE(tk::Application::instance().terminating());
    // The dialog as it first comes: an easy game of 10 items, goal 5, five minutes.
    EXPECT_EQ(BeginCount, 10);
    EXPECT_EQ(DestroyGoal, 5);
    expectFreshLevel(10);
    EXPECT_TRUE(fmMain->lbTime->visible());
}

TEST_F(LevelStartTest, TheSoundDeviceGetsReadyWhenALevelBeginsNotWhileTheDialogIsUp) {
    // Under way on a thread long before the first key can ask for a sound;
    // a start-up for a dialog that plays nothing loads no audio library.
    struct Counting : tk::audio::SilentOutput {
        void prepare() override { ++prepared; }
        int prepared = 0;
    } output;
    tk::audio::Output::setCurrent(&output);
    startProgram([&](TfmSettings& d) {
        advance(5000); // the dialog's loop runs the clock
        EXPECT_EQ(output.prepared, 0) << "while the first dialog is up";
        d.btOK->click();
    });
    EXPECT_GE(output.prepared, 1) << "the level has begun";

    // Nor for a program that ends from its first dialog.
    restart();
    tk::audio::Output::setCurrent(&output);
    output.prepared = 0;
    startProgram([](TfmSettings&) { tk::Application::instance().terminate(); });
    EXPECT_TRUE(tk::Application::instance().terminating());
    EXPECT_EQ(output.prepared, 0);
    tk::audio::Output::setCurrent(audio.get());
}

TEST_F(LevelStartTest, FillsHoldExactlyTheItemsAskedForAllResting) {
    for (int items : {1, 6, 47, 92, 96}) {
        restart();
        startProgram(withItems(items));
        SCOPED_TRACE(items);
        expectFreshLevel(items);
    }
}

TEST_F(LevelStartTest, TheFillDrawsRowColumnAndAKindOnlyForAnEmptyCell) {
    // The same draws made by hand must give the same field.
    constexpr std::uint32_t seed = 77;
    RandSeed(seed);
    TCells expected;
    for (int placed = 0; placed < 40;) {
        const int r = Random(kRows) + 1;
        const int c = Random(kCols) + 1;
        if (expected(r, c) == kEmpty) {
            expected(r, c) = Byte(Random(4) + 1);
            ++placed;
        }
    }
    Cells = expected;
    SettleCells();
    expected = Cells;

    startProgram(withItems(40));
    startLevel([&](TfmSettings& d) {
        d.btOK->click();
        BeginCount = 40;
        RandSeed(seed);
    });
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            ASSERT_EQ(Cells(r, c), expected(r, c)) << "row " << r << ", column " << c;
}

TEST_F(LevelStartTest, TheHeroStartsAfreshAlsoWhenTheLastLevelEndedWhileHeCarried) {
    startProgram();
    // Carrying a monitor, facing right, two cells up and to the left.
    PickUpMode = NoshaHeld = true;
    NoshaLayer->setTag(4);
    NoshaLayer->setVisible(true);
    Facing = 1;
    ManCol = 6;
    ManRow = 6;
    WalkPhase = 4;
    ManLayer->setLocation({305, 257, 397, 390});
    ManLayer->setBitmap(fmAnim->CarryRightFrame2->bitmap());
    fmMain->tmMove->setInterval(110);
    fmMain->imWord->setVisible(true);
    fmMain->imNoshax->setVisible(true);
    fmMain->imYouWintxt->setVisible(true);

    startLevel();
    expectFreshLevel(BeginCount);
}

TEST_F(LevelStartTest, ANewGameStartedWhilePausedIsNotPaused) {
    startProgram();
    fmMain->btPause->click();
    ASSERT_TRUE(fmMain->pnPause->visible());
    ASSERT_FALSE(fmMain->mmBTLeft->enabled());

    startLevel();
    expectFreshLevel(BeginCount);
    EXPECT_TRUE(fmMain->tmTime->enabled());
}

TEST_F(LevelStartTest, ANewLevelStopsEveryActionThatWasStillRunning) {
    startProgram();
    TfmMain& m = *fmMain;
    tk::Timer* actions[] = {m.tmMove, m.tmClimbL,  m.tmClimbR, m.tmDown,   m.tmFly,
                            m.tmDrop, m.tmRebuild, m.tmExplo,  m.tmReturn, m.tmLookAtMe};
    for (tk::Timer* action : actions) {
        SCOPED_TRACE(action->name().toStdString());
        // An action under way: its timer runs, the lock is on for a step down
        // or a fall, an explosion shows.
        action->setEnabled(true);
        m.mmEnabler->click();
        ExploLayer->setVisible(true);
        int ticksAfterStart = 0;
        bool started = false;
        action->onTimer = [&](tk::Component*) { ticksAfterStart += started ? 1 : 0; };

        startLevel([&](TfmSettings& d) {
            advance(1000); // the dialog's loop delivers the ticks
            d.btOK->click();
        });
        started = true;
        EXPECT_FALSE(action->enabled());
        advance(5000);
        EXPECT_EQ(ticksAfterStart, 0);
        expectFreshLevel(BeginCount);
        action->onTimer = nullptr;
    }
}

TEST_F(LevelStartTest, ANarrowScreenEndsTheProgramWithoutWaitingForTheDialog) {
    tk::Screen::instance().overrideSize(799, 600);
    // No answer is queued: the difficulty dialog must not wait for one.
    CreateForms();
    auto& app = tk::Application::instance();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Вы не сможете играть при разрешении, меньшем, чем 800x600");
    EXPECT_EQ(messages()[0].caption, "Крушилон");
    EXPECT_TRUE(app.terminating());
    EXPECT_NE(app.exitStatus(), 0) << "a refused start is no success";
    // The forms after the dialog are never made; the level was still built
    // from the values the globals hold at start.
    EXPECT_EQ(fmWinner, nullptr);
    EXPECT_EQ(Cells.count(), 5);
    // The sheet goes once the queued events are handled.
    ASSERT_NE(DLLForm, nullptr);
    QPointer<QWidget> sheet = DLLForm->widget();
    app.destroyReleased();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(LevelStartTest, AScreenOf800PixelsIsEnough) {
    tk::Screen::instance().overrideSize(800, 600);
    startProgram();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(tk::Application::instance().terminating());
    expectFreshLevel(10);
}
