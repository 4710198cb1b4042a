// SPDX-License-Identifier: GPL-3.0-or-later
// Two actions at once, as a player gets them by pressing a key at the wrong
// moment: each case here once left the hero or the game in a state that
// neither action allows alone.

#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"
#include "tests/support/overlap_fixture.h"

#include <string>
#include <vector>

using namespace fieldtest;
using overlaptest::OverlapTest;

// Space pressed during a climb would lift the very item he climbs onto.
TEST_F(OverlapTest, ALiftDuringAClimbLeavesHimOnWhatHeClimbs) {
    struct Case {
        const char* name;
        Rows field;
    };
    const std::vector<Case> cases = {
        {"onto a single item", "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "....1H......\n"},
        {"onto the lowest of two", "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "....2.......\n"
                                   "....1H......\n"},
    };
    for (const Case& c : cases)
        for (int at : {0, 150, 350, 550, 750, 950}) {
            context = std::string(c.name) + ", Space " + std::to_string(at) + " ms into the climb";
            SCOPED_TRACE(context);
            arrange(c.field, kFacingLeft);
            const std::string before = cellsText();
            tktest::pressKey(Qt::Key_Up);
            ASSERT_TRUE(run(at));
            tktest::pressKey(Qt::Key_Space);
            ASSERT_TRUE(holds());
            ASSERT_TRUE(run(3000));
            EXPECT_EQ(Game.ManCol, 5);
            EXPECT_EQ(Game.ManRow, 7);
            EXPECT_FALSE(Game.NoshaHeld);
            EXPECT_EQ(cellsText(), before);
        }
}

// The word after a smash, said while the hero climbs, steps down or floats
// down: the move keeps its pictures, the word still counts and shows.
TEST_F(OverlapTest, ASmashEndingDuringAMoveLeavesTheMoveItsPictures) {
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       ".....H1.....\n"
                       ".....11.....\n"
                       ".....11.....\n"
                       ".....11.....\n"
                       ".....11.....\n";
    struct Case {
        const char* name;
        Byte facing;
        int key;
        int lasts; // ms until the move is over
        int colAfter, rowAfter;
    };
    const std::vector<Case> cases = {
        {"a fall", kFacingLeft, Qt::Key_Left, 560 + 16 * 140, 5, 8},
        {"a step-down", kFacingRight, Qt::Key_Down, 750, 6, 5},
        {"a climb", kFacingRight, Qt::Key_Up, 1000, 7, 3},
    };
    for (const Case& c : cases)
        for (int at = 10; at < c.lasts; at += 130) {
            context = std::string(c.name) + ", the word " + std::to_string(at) + " ms in";
            SCOPED_TRACE(context);
            arrange(field, c.facing);
            tktest::pressKey(c.key);
            ASSERT_TRUE(run(at));
            if (fmMain->tmMove->enabled())
                continue; // still walking towards the edge
            sayWord();
            EXPECT_TRUE(fmMain->imWord->visible());
            EXPECT_EQ(fmMain->pbDestruct->position(), 1);
            ASSERT_TRUE(holds());
            ASSERT_TRUE(run(c.lasts + 2000));
            EXPECT_EQ(Game.ManCol, c.colAfter);
            EXPECT_EQ(Game.ManRow, c.rowAfter);
            EXPECT_TRUE(shows(*ManLayer, standingSprite(c.facing, false)))
                << "shows " << overlaptest::heroPictureName();
            fmMain->tmLookAtMe->setEnabled(false);
        }
}

// A word lengthens the return to standing; whatever stops the return early
// leaves the next pose its 400 ms.
TEST_F(OverlapTest, AWordCutShortLeavesTheNextPoseItsOwnLength) {
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "..........H.\n";
    struct Case {
        const char* name;
        std::function<void()> stop;
    };
    const std::vector<Case> cases = {
        {"an arrow key", [] { tktest::pressKey(Qt::Key_Right); }},
        {"a new level", [this, &field] { arrange(field, kFacingLeft); }},
    };
    for (const Case& c : cases) {
        context = c.name;
        SCOPED_TRACE(context);
        arrange(field, kFacingLeft);
        sayWord();
        ASSERT_TRUE(fmMain->tmReturn->enabled());
        ASSERT_GT(fmMain->tmReturn->interval(), 400);
        ASSERT_TRUE(run(100));
        c.stop();
        EXPECT_FALSE(fmMain->tmReturn->enabled());

        // In the same level: set down in front, then the carrying picture for 400 ms.
        rearrange(field, kFacingLeft, 3);
        tktest::pressKey(Qt::Key_Space);
        ASSERT_FALSE(Game.NoshaHeld);
        ASSERT_TRUE(run(399));
        EXPECT_TRUE(shows(*ManLayer, fmAnim->CarryLeftFrame2)) << overlaptest::heroPictureName();
        ASSERT_TRUE(run(1));
        EXPECT_TRUE(shows(*ManLayer, fmAnim->imLeftB)) << overlaptest::heroPictureName();
    }
}

namespace {

// The column on the field's picture is what Cells hold, cell by cell.
std::string columnDrawn(int col) {
    std::string faults;
    for (int row = 1; row <= kRows; ++row) {
        const Byte value = Game.Cells(row, col);
        const tk::ImageView* sprite = value == kEmpty ? fmMain->imEmpty : itemSprite(value);
        if (fmMain->imField->bitmap().image().copy((col - 1) * 64, (row - 1) * 64, 64, 64) !=
            sprite->bitmap().image())
            faults += " row " + std::to_string(row);
    }
    return faults;
}

// No empty cell below an item in the column.
bool columnSettled(int col) {
    for (int row = 2; row <= kRows; ++row)
        if (Game.Cells(row, col) == kEmpty && Game.Cells(row - 1, col) != kEmpty)
            return false;
    return true;
}

} // namespace

// A set-down or a landing repaints the whole field while a column slides: the
// slide's last ticks must not draw that column shifted once more.
TEST_F(OverlapTest, AColumnSettledDuringItsSlideIsDrawnOnce) {
    struct Case {
        const char* name;
        Rows field;
        Byte carried;
        std::vector<int> keys; // pressed at once, the lift last
        int slidingCol;
        std::vector<int> thenKeys; // 30 ms after the lift
    };
    const std::vector<Case> cases = {
        {"a set-down on the other side",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....2.......\n"
         "....3.......\n"
         "....1H......\n",
         0,
         {Qt::Key_Space},
         5,
         {Qt::Key_Right, Qt::Key_Space}},
        {"the landing of an item thrown the other way",
         "............\n"
         "............\n"
         "............\n"
         "......4.....\n"
         "......3.....\n"
         ".....H2.....\n"
         ".....11.....\n"
         ".....11.....\n",
         4,
         {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space},
         7,
         {}},
    };
    for (const Case& c : cases) {
        context = c.name;
        SCOPED_TRACE(context);
        arrange(c.field, kFacingLeft, c.carried);
        for (int key : c.keys)
            tktest::pressKey(key);
        ASSERT_TRUE(fmMain->tmRebuild->enabled());
        ASSERT_TRUE(run(30));
        for (int key : c.thenKeys)
            tktest::pressKey(key);
        bool settled = false;
        while (clock.fireNext(clock.now() + 200)) {
            ASSERT_TRUE(holds());
            settled = settled || (fmMain->tmRebuild->enabled() && columnSettled(c.slidingCol));
            if (settled) {
                EXPECT_EQ(columnDrawn(c.slidingCol), "") << "at " << clock.now() << " ms";
            }
        }
        EXPECT_FALSE(fmMain->tmRebuild->enabled());
        EXPECT_EQ(columnDrawn(c.slidingCol), "");
        EXPECT_TRUE(settled) << "the column was never settled during its slide";
    }
}

// The winning item thrown, then F2 at once: the explosion ends while the
// question or the difficulty dialog is up. A smash under the question still
// counts, since "Нет" goes back to the game; one under the difficulty dialog
// belongs to a game already given up and is dropped. Either way the new game
// starts clean and no win dialog of the old one turns up.
TEST_F(OverlapTest, AWinThenANewGameLeavesNothingOfTheWonGame) {
    // On a tower of three beside an empty column, the item in his hands.
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       ".....H......\n"
                       ".....1......\n"
                       ".....1......\n"
                       ".....1......\n";
    struct Case {
        const char* name;
        int question;  // ms with the question up (the smash ends 960 ms after the throw)
        bool yes;      // the answer
        int dialog;    // ms with the difficulty dialog up
        bool wonFirst; // the win show had begun when the answer came
    };
    const std::vector<Case> cases = {
        {"answered at once, the smash ends under the difficulty dialog", 50, true, 3000, false},
        {"the smash ends under the question, then Да", 1500, true, 500, true},
        {"the win dialog is up under the question, then Да", 7000, true, 500, true},
        {"the smash ends under the question, then Нет", 1500, false, 0, true},
    };
    for (const Case& c : cases) {
        context = c.name;
        SCOPED_TRACE(context);
        arrange(field, kFacingLeft, 2);
        Session.DestroyGoal = 1;
        fmMain->pbDestruct->setMax(1);
        tktest::pressKey(Qt::Key_Space); // thrown: it falls three rows
        ASSERT_TRUE(run(20));
        tktest::pressKey(Qt::Key_F2);
        ASSERT_TRUE(fmNewGm->visible());
        ASSERT_TRUE(run(c.question));
        EXPECT_EQ(fmMain->imYouWintxt->visible(), c.wonFirst);

        if (!c.yes) {
            fmNewGm->bbNo->click();
            ASSERT_TRUE(holds());
            EXPECT_FALSE(fmMain->enabled()) << "the win show goes on";
            ASSERT_TRUE(run(6000));
            EXPECT_TRUE(fmWinner->visible());
            EXPECT_TRUE(shows(*ManLayer, DLLForm->imYouWin));
            answerSettings([](TfmSettings& d) { overlaptest::untimedGame(d); });
            fmWinner->bbYes->click();
        } else {
            answerSettings([this, &c](TfmSettings& d) {
                advance(c.dialog); // the dialog's loop delivers the ticks
                overlaptest::untimedGame(d);
            });
            fmNewGm->bbYes->click();
        }

        // A fresh game that takes keys at once; nothing of the old one follows.
        countAfresh();
        ASSERT_TRUE(holds());
        EXPECT_TRUE(fmMain->enabled());
        EXPECT_FALSE(fmMain->imYouWintxt->visible());
        EXPECT_FALSE(fmWinner->visible());
        EXPECT_FALSE(fmNewGm->visible());
        EXPECT_EQ(fmMain->pbDestruct->position(), 0);
        EXPECT_TRUE(fmMain->mmEnabler->checked());
        EXPECT_TRUE(fmMain->mmBTRight->enabled());
        tktest::pressKey(Qt::Key_Right);
        EXPECT_EQ(Game.Facing, kFacingRight) << "the keys reach the new game";
        ASSERT_TRUE(run(8000));
        EXPECT_FALSE(fmWinner->visible());
        EXPECT_TRUE(fmMain->enabled());
    }
}
