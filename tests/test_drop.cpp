// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping, smashing and column settling: the fall of a let-go item tick by
// tick, the explosion's frames and its count, the slide after a lift.

#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <string>
#include <vector>

using namespace fieldtest;
using gametest::GameTest;

namespace {

tk::ImageView* const* explosionFrames() {
    static tk::ImageView* frames[5];
    frames[0] = fmAnim0->imExpl1;
    frames[1] = fmAnim0->imExpl2;
    frames[2] = fmAnim0->imExpl3;
    frames[3] = fmAnim0->imExpl4;
    frames[4] = fmAnim0->imExpl5;
    return frames;
}

// The field's 64×64 block at (x, y) is exactly the sprite's pixels.
bool fieldShows(int x, int y, const tk::ImageView* sprite) {
    return fmMain->imField->bitmap().image().copy(x, y, 64, 64) == sprite->bitmap().image();
}

} // namespace

class DropTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startProgram();
        ASSERT_TRUE(fmSound->mpExplo->isOpen());
    }

    void expectInvariants(int items) {
        for (const std::string& fault : checkInvariants(items))
            ADD_FAILURE() << fault << "\n" << cellsText();
    }

    // Lets the carried item go the way the pick-up key does when the front
    // cell and the cell under it are free.
    static void letGo() {
        Game.PickUpMode = false;
        fmMain->btDropLeft->click();
    }

    // Advances in 20 ms steps until the falling item is in the field again;
    // answers the number of ticks (0 if it never landed within `maxTicks`).
    int ticksToLand(int maxTicks = 20) {
        for (int tick = 1; tick <= maxTicks; ++tick) {
            advance(20);
            if (!fmMain->tmDrop->enabled())
                return tick;
        }
        return 0;
    }
};

// Every drop: from which row, into what, and what is left.
TEST_F(DropTest, AFallingItemLandsOnTheStackOrTheFloorAndSmashesFromThreeRowsUp) {
    struct Fall {
        Byte facing;
        int frontCol, fromRow, toRow, ticks;
        bool smashes;
    };
    struct Case {
        const char* name;
        Fall fall;
        Rows field;
    };
    const Case cases[] = {
        {"row 6 to the floor, two rows",
         {kFacingLeft, 5, 6, 8, 4, false},
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         ".....1......\n"
         ".....1......\n"},
        {"row 5 to the floor, three rows",
         {kFacingRight, 7, 5, 8, 6, true},
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         ".....1......\n"
         ".....1......\n"
         ".....1......\n"},
        {"row 1 to the floor",
         {kFacingRight, 2, 1, 8, 14, true},
         "H...........\n"
         "2...........\n"
         "2...........\n"
         "2...........\n"
         "2...........\n"
         "2...........\n"
         "2...........\n"
         "2...........\n"},
        {"row 3 onto a stack two rows down",
         {kFacingRight, 5, 3, 5, 4, false},
         "............\n"
         "............\n"
         "...H........\n"
         "...3........\n"
         "...3........\n"
         "...34.......\n"
         "...34.......\n"
         "...34.......\n"},
        {"row 2 onto a stack three rows down, at the right edge",
         {kFacingRight, 12, 2, 5, 6, true},
         "............\n"
         "..........H.\n"
         "..........3.\n"
         "..........3.\n"
         "..........3.\n"
         "..........34\n"
         "..........34\n"
         "..........34\n"},
        {"row 4 by one row onto a stack, at the left edge",
         {kFacingLeft, 1, 4, 5, 2, false},
         "............\n"
         "............\n"
         "............\n"
         ".H..........\n"
         ".3..........\n"
         "43..........\n"
         "43..........\n"
         "43..........\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Fall& c = test.fall;
        restart();
        startProgram();
        const Byte kind = 2;
        arrange(test.field, c.facing, kind);
        const int before = Game.Cells.count();
        ButtonClicks smashes(fmMain->btExplode, true);

        letGo();
        EXPECT_FALSE(Game.PickUpMode);
        EXPECT_FALSE(Game.NoshaHeld);
        EXPECT_FALSE(NoshaLayer->visible());
        EXPECT_EQ(fmMain->tmMove->interval(), kWalkTick);
        EXPECT_TRUE(shows(*ManLayer, c.facing == kFacingLeft ? fmAnim0->imLeftDn : fmAnim0->imRightDn));
        EXPECT_EQ(Game.DropCol, c.frontCol);
        EXPECT_EQ(Game.DropFromRow, c.fromRow);
        EXPECT_TRUE(fmMain->imNoshax->visible());
        EXPECT_EQ(fmMain->imNoshax->bitmap().image(), itemSprite(kind)->bitmap().image());
        EXPECT_EQ(fmMain->imNoshax->left(), (c.frontCol - 1) * 64 + 1);
        const int startTop = (c.fromRow - 1) * 64 + 1;
        EXPECT_EQ(fmMain->imNoshax->top(), startTop);
        expectInvariants(before + 1);

        // 32 pixels a tick; still in the air until the last one.
        for (int tick = 1; tick < c.ticks; ++tick) {
            advance(20);
            ASSERT_TRUE(fmMain->tmDrop->enabled()) << "landed early, tick " << tick;
            EXPECT_EQ(fmMain->imNoshax->top(), startTop + 32 * tick);
            EXPECT_TRUE(fmMain->imNoshax->visible());
            EXPECT_EQ(Game.Cells(c.toRow, c.frontCol), kEmpty);
            expectInvariants(before + 1);
        }
        advance(20);
        EXPECT_FALSE(fmMain->tmDrop->enabled());
        EXPECT_FALSE(fmMain->imNoshax->visible());
        EXPECT_EQ(fmMain->imNoshax->top(), (c.toRow - 1) * 64 + 1);
        EXPECT_EQ(Game.DropToRow, c.toRow);
        EXPECT_EQ(smashes.count(), c.smashes ? 1 : 0);
        EXPECT_EQ(Game.Cells(c.toRow, c.frontCol), c.smashes ? kEmpty : kind);
        EXPECT_EQ(ExploLayer->visible(), c.smashes);
        EXPECT_TRUE(fieldShows((c.frontCol - 1) * 64, (c.toRow - 1) * 64,
                               c.smashes ? fmMain->imEmpty : itemSprite(kind)));
        expectInvariants(c.smashes ? before : before + 1);
    }
}

TEST_F(DropTest, TheExplosionPlaysFiveFramesOverTheLandingCellAndCountsTheItemAtItsEnd) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            ".....H......\n"
            ".....1......\n"
            ".....1......\n"
            ".....1......\n",
            kFacingLeft, 3);
    ButtonClicks says(fmMain->btSay, true);
    const int counted = fmMain->pbDestruct->position();
    letGo();
    ASSERT_EQ(ticksToLand(), 6);

    // Landed on row 8 of column 5: imNoshax stood at 257, 449.
    EXPECT_EQ(ExploLayer->location(), (tk::FloatRect{253, 431, 324, 531}));
    EXPECT_TRUE(ExploLayer->visible());
    EXPECT_EQ(Game.ExploPhase, 1);
    EXPECT_EQ(fmSound->mpExplo->mode(), tk::MediaMode::Playing);

    // Time after the landing and the frame shown then.
    const struct {
        int at;
        int frame; // 0 hidden
    } timeline[] = {{0, 1},   {139, 1}, {140, 1}, {279, 1}, {280, 2},
                    {420, 3}, {560, 4}, {700, 5}, {839, 5}, {840, 0}};
    int now = 0;
    for (const auto& point : timeline) {
        SCOPED_TRACE(point.at);
        advance(point.at - now);
        now = point.at;
        if (point.frame == 0) {
            EXPECT_FALSE(ExploLayer->visible());
        } else {
            EXPECT_TRUE(ExploLayer->visible());
            EXPECT_TRUE(shows(*ExploLayer, explosionFrames()[point.frame - 1]));
        }
        EXPECT_EQ(says.count(), point.frame == 0 ? 1 : 0);
    }
    EXPECT_FALSE(fmMain->tmExplo->enabled());
    EXPECT_EQ(fmMain->pbDestruct->position(), counted + 1);
    advance(2000);
    EXPECT_EQ(says.count(), 1);
}

TEST_F(DropTest, TheExplosionSoundFollowsTheSoundSwitchAndIsRewoundOnWindows9x) {
    const struct {
        bool soundOn;
        bool win9x;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("sound ") + (c.soundOn ? "on" : "off") + (c.win9x ? ", 9x" : ""));
        restart();
        startProgram();
        Session.SoundOn = c.soundOn;
        Session.IsWin9x = c.win9x;
        arrange("H...........\n"
                "1...........\n"
                "1...........\n"
                "1...........\n"
                "1...........\n"
                "1...........\n"
                "1...........\n"
                "1...........\n",
                kFacingRight, 4);
        ButtonClicks says(fmMain->btSay, false);
        letGo();
        ASSERT_EQ(ticksToLand(), 14);
        EXPECT_EQ(fmSound->mpExplo->mode(), c.soundOn ? tk::MediaMode::Playing : tk::MediaMode::Stopped);
        if (!c.soundOn) {
            EXPECT_EQ(fmSound->mpExplo->position(), 0);
        }
        advance(840);
        ASSERT_EQ(says.count(), 1);
        if (c.win9x) {
            EXPECT_EQ(fmSound->mpExplo->mode(), tk::MediaMode::Stopped);
            EXPECT_EQ(fmSound->mpExplo->position(), 0);
        } else if (c.soundOn) {
            EXPECT_GT(fmSound->mpExplo->position(), 0);
        }
    }
}

// Two smashes within one explosion: the first one's count must not be lost
// when the second moves the explosion away.
TEST_F(DropTest, EverySmashedItemIsCountedOnceAlsoWhenTheNextSmashCutsItsExplosionShort) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            ".....H......\n"
            ".....1......\n"
            ".....1......\n"
            ".....1......\n",
            kFacingLeft, 3);
    ButtonClicks says(fmMain->btSay, true);
    ButtonClicks smashes(fmMain->btExplode, true);
    const int counted = fmMain->pbDestruct->position();
    const int before = Game.Cells.count();
    letGo();
    ASSERT_EQ(ticksToLand(), 6);
    advance(300); // the first explosion shows its second frame

    // He has another item at hand and lets it go on the other side.
    placeHero(6, 5, kFacingRight, 4);
    letGo();
    ASSERT_EQ(ticksToLand(), 6);
    EXPECT_EQ(smashes.count(), 2);
    EXPECT_EQ(says.count(), 1) << "the interrupted explosion's item is counted when it is cut short";
    // The explosion stands over the second landing cell now.
    EXPECT_EQ(ExploLayer->location(), (tk::FloatRect{381, 431, 452, 531}));
    EXPECT_TRUE(shows(*ExploLayer, fmAnim0->imExpl1));
    expectInvariants(before);

    advance(1000);
    EXPECT_FALSE(ExploLayer->visible());
    EXPECT_EQ(says.count(), 2);
    EXPECT_EQ(fmMain->pbDestruct->position(), counted + 2);
}

// A lift during the fall writes DropCol and NoshaLayer's Tag; the falling
// item must land in its own column as its own kind.
TEST_F(DropTest, AnItemLiftedWhileAnotherFallsLeavesTheFallingItemsColumnAndKindAlone) {
    arrange("............\n"
            "............\n"
            ".....H4.....\n"
            ".....34.....\n"
            ".....34.....\n"
            "....134.....\n"
            "....134.....\n"
            "....134.....\n",
            kFacingLeft, 2);
    const int placed = Game.Cells.count() + 1;
    letGo(); // falls from row 3 onto column 5's stack, two rows down
    advance(20);
    ASSERT_TRUE(fmMain->tmDrop->enabled());

    // He turns round, empty-handed, and lifts the top of column 7.
    placeHero(6, 3, kFacingRight);
    fmMain->mmPickUp->click();
    ASSERT_TRUE(Game.NoshaHeld);
    ASSERT_EQ(NoshaLayer->tag(), 4);
    EXPECT_EQ(Game.DropCol, 7);
    expectInvariants(placed);

    ASSERT_EQ(ticksToLand(), 3);
    advance(200); // and the slide of column 7 ends
    EXPECT_EQ(Game.Cells(5, 5), 2) << cellsText();
    EXPECT_EQ(Game.Cells(4, 5), kEmpty);
    EXPECT_EQ(Game.Cells(3, 7), kEmpty) << cellsText();
    EXPECT_EQ(Game.Cells(4, 7), 4);
    EXPECT_TRUE(Game.NoshaHeld);
    expectInvariants(placed);
}

TEST_F(DropTest, ASecondLetGoWhileAnItemFallsIsRefusedAndTheHeroKeepsHisItem) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            ".....H......\n"
            ".....1......\n"
            ".....1......\n"
            ".....1......\n",
            kFacingLeft, 2);
    const int placed = Game.Cells.count() + 2;
    letGo();
    advance(40);
    const int fallingTop = fmMain->imNoshax->top();

    placeHero(6, 5, kFacingRight, 3);
    letGo();
    EXPECT_TRUE(Game.PickUpMode);
    EXPECT_TRUE(Game.NoshaHeld);
    EXPECT_TRUE(NoshaLayer->visible());
    EXPECT_EQ(NoshaLayer->tag(), 3);
    EXPECT_EQ(fmMain->imNoshax->top(), fallingTop);
    EXPECT_EQ(fmMain->imNoshax->bitmap().image(), itemSprite(2)->bitmap().image());
    expectInvariants(placed);

    ButtonClicks says(fmMain->btSay, false);
    ASSERT_EQ(ticksToLand(), 4);
    EXPECT_EQ(Game.DropCol, 5);
    EXPECT_EQ(Game.Cells(8, 7), kEmpty);
    advance(1000);
    EXPECT_EQ(says.count(), 1);
    expectInvariants(placed - 1);
}

// Nothing the hero does can fill the column under a falling item, but should
// anything, the item must neither overwrite an item nor leave the grid.
TEST_F(DropTest, AnItemWhoseLandingCellIsTakenRestsAboveItOrSmashesWhenTheColumnIsFull) {
    const struct {
        const char* name;
        int filledFrom; // rows filledFrom … 8 of column 5 are set meanwhile
        int restsOn;    // 0: nowhere, it smashes
    } cases[] = {{"the landing cell", 8, 7}, {"the whole column", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startProgram();
        arrange("............\n"
                "............\n"
                "............\n"
                "............\n"
                ".....H......\n"
                ".....1......\n"
                ".....1......\n"
                ".....1......\n",
                kFacingLeft, 2);
        ButtonClicks smashes(fmMain->btExplode, true);
        const int placed = Game.Cells.count() + 1;
        letGo();
        advance(20 * 5); // one tick before landing on row 8, the cell under it tested free
        ASSERT_TRUE(fmMain->tmDrop->enabled());
        for (int r = c.filledFrom; r <= kRows; ++r)
            Game.Cells(r, 5) = 4;
        const int added = kRows - c.filledFrom + 1;
        ASSERT_EQ(ticksToLand(), 1);
        for (int r = c.filledFrom; r <= kRows; ++r)
            EXPECT_EQ(Game.Cells(r, 5), 4) << r;
        if (c.restsOn != 0) {
            EXPECT_EQ(Game.Cells(c.restsOn, 5), 2);
            EXPECT_EQ(Game.DropToRow, c.restsOn);
        }
        EXPECT_EQ(smashes.count(), c.restsOn == 0 ? 1 : 0);
        expectInvariants(placed + added - smashes.count());
    }
}

// After a lift the items above the gap are drawn 16 pixels lower each tick.
TEST_F(DropTest, TheSlideDrawsTheColumnAboveTheGapLowerOnFiveTicksThenSettles) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "....2.......\n"
            "....3.......\n"
            "....4H......\n",
            kFacingLeft);
    fmMain->mmPickUp->click();
    ASSERT_TRUE(Game.NoshaHeld);
    ASSERT_EQ(NoshaLayer->tag(), 4);
    EXPECT_EQ(Game.DropCol, 5);
    const int x = 4 * 64;
    for (int tick = 1; tick <= 5; ++tick) {
        SCOPED_TRACE(tick);
        advance(20);
        const int shift = 16 * (tick - 1);
        EXPECT_TRUE(fieldShows(x, 5 * 64 + shift, itemSprite(2)));
        EXPECT_TRUE(fieldShows(x, 6 * 64 + shift, itemSprite(3)));
        EXPECT_TRUE(fieldShows(x, 4 * 64 + shift, fmMain->imEmpty));
        EXPECT_EQ(fmMain->tmRebuild->enabled(), tick < 5);
        // A lift between two ticks hands these pictures to the carried item.
        for (int kind = 1; kind <= kItemKindCount; ++kind)
            EXPECT_EQ(itemSprite(Byte(kind))->bitmap().drawMode(), tk::DrawMode::Blend);
    }
    EXPECT_EQ(Game.RebuildOffset, 80);
    EXPECT_EQ(fieldText(), "............\n............\n............\n............\n"
                           "............\n............\n....2.......\n....3.......\n");
    expectInvariants(3);
}

TEST_F(DropTest, ASlideOnRowOneDrawsNothingAndSettlesAfterFiveTicks) {
    arrange("H3..........\n"
            "33..........\n"
            "33..........\n"
            "33..........\n"
            "33..........\n"
            "33..........\n"
            "33..........\n"
            "33..........\n",
            kFacingRight);
    fmMain->mmPickUp->click();
    ASSERT_TRUE(Game.NoshaHeld);
    const QImage field = fmMain->imField->bitmap().image();
    advance(80);
    EXPECT_TRUE(fmMain->tmRebuild->enabled());
    EXPECT_EQ(fmMain->imField->bitmap().image(), field);
    advance(20);
    EXPECT_FALSE(fmMain->tmRebuild->enabled());
    EXPECT_EQ(Game.Cells(1, 2), kEmpty);
    EXPECT_EQ(Game.Cells.count(), 14);
}

// The whole road from the key: Space over an empty column lets the item go,
// the hero shows his drop picture until he stands again, the item smashes and
// the progress bar counts it once the explosion is over.
TEST_F(DropTest, SpaceOverAnEmptyColumnThrowsTheItemDownAndItsSmashIsCounted) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "......H.....\n"
            "......4.....\n"
            "......4.....\n"
            "......4.....\n",
            kFacingRight, 1);
    const int counted = fmMain->pbDestruct->position();
    const int placed = Game.Cells.count() + 1;
    tktest::pressKey(Qt::Key_Space);
    ASSERT_TRUE(fmMain->tmDrop->enabled());
    EXPECT_FALSE(Game.NoshaHeld);
    expectInvariants(placed);

    // Pictures of the hero by time since the key.
    const struct {
        int at;
        const tk::ImageView* hero;
    } timeline[] = {{0, fmAnim0->imRightDn}, {399, fmAnim0->imRightDn}, {400, fmAnim->imRightB}};
    int now = 0;
    for (const auto& point : timeline) {
        advance(point.at - now);
        now = point.at;
        EXPECT_TRUE(shows(*ManLayer, point.hero)) << point.at << " ms";
    }
    // Landed after 120 ms; the explosion ends 840 ms later.
    advance(120 + 839 - now);
    EXPECT_EQ(fmMain->pbDestruct->position(), counted);
    EXPECT_TRUE(ExploLayer->visible());
    advance(1);
    EXPECT_FALSE(ExploLayer->visible());
    EXPECT_EQ(fmMain->pbDestruct->position(), counted + 1);
    EXPECT_EQ(Game.Cells(8, 8), kEmpty);
    expectInvariants(placed - 1);
}
