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
        {"onto a single item",
         {"............", "............", "............", "............", "............", "............",
          "............", "....1H......"}},
        {"onto the lowest of two",
         {"............", "............", "............", "............", "............", "............",
          "....2.......", "....1H......"}},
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
            EXPECT_EQ(ManCol, 5);
            EXPECT_EQ(ManRow, 7);
            EXPECT_FALSE(NoshaHeld);
            EXPECT_EQ(cellsText(), before);
        }
}

// The word after a smash, said while the hero climbs, steps down or floats
// down: the move keeps its pictures, the word still counts and shows.
TEST_F(OverlapTest, ASmashEndingDuringAMoveLeavesTheMoveItsPictures) {
    const Rows field = {"............", "............", "............", ".....H1.....",
                        ".....11.....", ".....11.....", ".....11.....", ".....11....."};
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
            EXPECT_EQ(ManCol, c.colAfter);
            EXPECT_EQ(ManRow, c.rowAfter);
            EXPECT_TRUE(shows(*ManLayer, standingSprite(c.facing, false)))
                << "shows " << overlaptest::heroPictureName();
            fmMain->tmLookAtMe->setEnabled(false);
        }
}

// A word lengthens the return to standing; whatever stops the return early
// leaves the next pose its 400 ms.
TEST_F(OverlapTest, AWordCutShortLeavesTheNextPoseItsOwnLength) {
    const Rows field = {"............", "............", "............", "............",
                        "............", "............", "............", "..........H."};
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
        ASSERT_FALSE(NoshaHeld);
        ASSERT_TRUE(run(399));
        EXPECT_TRUE(shows(*ManLayer, fmAnim->CarryLeftFrame2)) << overlaptest::heroPictureName();
        ASSERT_TRUE(run(1));
        EXPECT_TRUE(shows(*ManLayer, fmAnim->imLeftB)) << overlaptest::heroPictureName();
    }
}
