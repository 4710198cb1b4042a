// SPDX-License-Identifier: GPL-3.0-or-later
// Walking and turning: the arrow keys, the step of eight sub-steps, the edges,
// the carrying hero at a ledge.

#include "tests/support/hero_fixture.h"

#include <string>
#include <vector>

using namespace fieldtest;

namespace {

// The tests set up a field and a hero, press an arrow and check the layers, the game state and the
// step timer tmMove as virtual time passes. A field is drawn as eight rows of twelve cells, row 1
// on top, where digits are items and H marks the hero. An arrow pointing the other way only turns
// him; one pointing the way he faces starts a step of eight ticks, unless an edge or a ledge
// forbids it. The last tick settles him in the next column and, over a gap, clicks btDown to start
// the fall. Many tests loop over cases on one form, so they place the hero anew and stop the
// timers they started.
constexpr Rows kFloorOnly = "............\n"
                            "............\n"
                            "............\n"
                            "............\n"
                            "............\n"
                            "............\n"
                            "............\n"
                            "............\n";

} // namespace

class WalkTest : public HeroTest {
protected:
    // What one tick left behind: the hero's left edge, the picture on show, compared by pointer,
    // and whether a beep came since the sub-step before.
    struct SubStep {
        float left;
        tk::ImageView* shown;
        bool beep;
    };

    // Presses the arrow and records the eight sub-steps tick by tick; the
    // step must end on the eighth tick, not earlier.
    std::vector<SubStep> walkOneStep(tk::MenuItem* arrow, int interval) {
        silenceBeep();
        arrow->click();
        EXPECT_TRUE(fmMain->tmMove->enabled());
        std::vector<SubStep> steps;
        for (int i = 1; i <= 8; ++i) {
            // Stopping one millisecond short of the tick and then adding the last one proves the
            // exact moment of each sub-step, not just their number.
            advance(interval - 1);
            EXPECT_EQ(Game.StepCount, i - 1) << "sub-step " << i << " came early";
            advance(1);
            EXPECT_EQ(Game.StepCount, i);
            steps.push_back({ManLayer->location().left, shownPicture(), beeped()});
            // The beep is cleared after each record, so that one beep is not counted again for the
            // next sub-step.
            silenceBeep();
        }
        EXPECT_FALSE(fmMain->tmMove->enabled());
        return steps;
    }
};

TEST_F(WalkTest, FixturePlacesTheHeroAndTheInvariantsHold) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "..3.........\n"
            "..1H...24...\n",
            kFacingRight, 2);
    EXPECT_EQ(Game.ManCol, 4);
    EXPECT_EQ(Game.ManRow, 8);
    // Cells takes the row first and the column second, while placeHero and heroRect take the
    // column first.
    EXPECT_EQ(Game.Cells(7, 3), 3);
    // Columns are 64 apart and column 1 has its left edge at -15, so column 4 starts at -15 + 3 *
    // 64 = 177. The hero is 92 wide and therefore reaches over into the next column.
    EXPECT_EQ(ManLayer->location(), (tk::FloatRect{177, 385, 269, 518}));
    EXPECT_TRUE(shows(*ManLayer, fmAnim->CarryRightFrame2));
    EXPECT_EQ(NoshaLayer->location(), (tk::FloatRect{246, 440, 316, 510}));
    EXPECT_EQ(NoshaLayer->tag(), 2);
    EXPECT_EQ(fmMain->tmMove->interval(), kCarryTick);
    // The five items are the four in the grid and the one in the hero's hands.
    EXPECT_TRUE(checkInvariants(5).empty());
    // A floating extra item and a misplaced hero (his item left behind) are
    // four faults: the count, the column, the hero's layer, the carried item.
    Game.Cells(5, 9) = 1;
    PlaceMan(heroRect(5, 8));
    EXPECT_EQ(checkInvariants(5).size(), 4u);
}

TEST_F(WalkTest, TheEightSubStepsOfAStep) {
    struct Case {
        const char* name;
        int fromCol;
        Byte facing;
        Byte carried;
        std::vector<float> lefts;
        std::vector<tk::ImageView*> frames;
        std::vector<bool> beeps;
    };
    const bool n = false, y = true;
    auto* a = fmAnim;
    // Each sub-step moves him 8 pixels, so eight of them make one column of 64: from 49 in column
    // 2 down to -15 in column 1. Empty-handed he runs twice through the pictures A, B, C, B,
    // except where the edge picture takes over. That picture and the beep come together, at -7 and
    // -15 on the left but only at 689 on the right. With an item two pictures alternate, and the
    // edge changes nothing.
    const std::vector<Case> cases = {
        {"to column 1",
         2,
         kFacingLeft,
         0,
         {41, 33, 25, 17, 9, 1, -7, -15},
         {a->imLeftA, a->imLeftB, a->imLeftC, a->imLeftB, a->imLeftA, a->imLeftB, a->imLe, a->imLe},
         {n, n, n, n, n, n, y, y}},
        {"to column 12",
         11,
         kFacingRight,
         0,
         {633, 641, 649, 657, 665, 673, 681, 689},
         {a->imRightA, a->imRightB, a->imRightC, a->imRightB, a->imRightA, a->imRightB, a->imRightC, a->imRi},
         {n, n, n, n, n, n, n, y}},
        {"to column 1 carrying: no edge picture, no beep",
         2,
         kFacingLeft,
         3,
         {41, 33, 25, 17, 9, 1, -7, -15},
         {a->CarryLeftFrame1, a->CarryLeftFrame2, a->CarryLeftFrame1, a->CarryLeftFrame2, a->CarryLeftFrame1,
          a->CarryLeftFrame2, a->CarryLeftFrame1, a->CarryLeftFrame2},
         {n, n, n, n, n, n, n, n}},
        {"to column 12 carrying",
         11,
         kFacingRight,
         4,
         {633, 641, 649, 657, 665, 673, 681, 689},
         {a->CarryRightFrame1, a->CarryRightFrame2, a->CarryRightFrame1, a->CarryRightFrame2,
          a->CarryRightFrame1, a->CarryRightFrame2, a->CarryRightFrame1, a->CarryRightFrame2},
         {n, n, n, n, n, n, n, n}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeCells(kFloorOnly);
        placeHero(c.fromCol, 8, c.facing, c.carried);
        // The phase carries over from step to step, so it is set here to make every case begin
        // with the first picture.
        Game.WalkPhase = 1;
        const int interval = c.carried ? kCarryTick : kWalkTick;
        const auto steps =
            walkOneStep(c.facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight, interval);
        ASSERT_EQ(steps.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE("sub-step " + std::to_string(i + 1));
            EXPECT_EQ(steps[i].left, c.lefts[i]);
            EXPECT_EQ(steps[i].shown, c.frames[i]);
            EXPECT_EQ(steps[i].beep, c.beeps[i]);
        }
        EXPECT_EQ(Game.ManCol, c.fromCol + (c.facing == kFacingLeft ? -1 : 1));
        EXPECT_EQ(Game.WalkPhase, 5);
        // The grid is empty in these cases, so the item he carries is the only one there can be.
        expectInvariants(c.carried ? 1 : 0);
    }
}

TEST_F(WalkTest, TheCarriedItemKeepsItsPlaceBesideTheHeroOnEverySubStep) {
    for (Byte facing : {kFacingLeft, kFacingRight}) {
        SCOPED_TRACE(facing == kFacingLeft ? "left" : "right");
        arrangeCells(kFloorOnly);
        placeHero(6, 8, facing, 1);
        // An arrow is ignored while tmMove runs, so the timer must be off for the click to start a
        // step.
        fmMain->tmMove->setEnabled(false);
        (facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        for (int i = 1; i <= 8; ++i) {
            advance(kCarryTick);
            // The expected place is worked out from where the hero is now. An item that trailed
            // him by one sub-step would be 8 pixels off and fail at once.
            EXPECT_EQ(NoshaLayer->location(), carryRect(ManLayer->location(), facing)) << "sub-step " << i;
        }
        EXPECT_EQ(Game.ManCol, facing == kFacingLeft ? 5 : 7);
        EXPECT_TRUE(NoshaLayer->visible());
        expectInvariants(1);
    }
}

TEST_F(WalkTest, TheWalkCycleRunsOnAcrossStepsAndTurns) {
    arrangeCells(kFloorOnly);
    placeHero(6, 8, kFacingLeft);
    Game.WalkPhase = 1;
    walkOneStep(fmMain->mmBTLeft, kWalkTick);
    fmMain->mmBTRight->click(); // a turn leaves the phase alone
    // Phases 1 and 5 are both followed by picture A, so the pictures below could not tell a turn
    // that resets the phase to 1 from one that keeps it. This check can.
    EXPECT_EQ(Game.WalkPhase, 5);
    EXPECT_TRUE(shows(*ManLayer, fmAnim->imRightB));
    const auto steps = walkOneStep(fmMain->mmBTRight, kWalkTick);
    EXPECT_EQ(steps.front().shown, fmAnim->imRightA);
    EXPECT_EQ(steps.back().shown, fmAnim->imRightB);
    // The left step went from 6 to 5, the turn kept him there, and the right step brought him
    // back.
    EXPECT_EQ(Game.ManCol, 6);
}

TEST_F(WalkTest, TurningAndRefusingAtTheEdges) {
    struct Case {
        const char* name;
        int col;
        Byte facing;
        Byte carried;
        bool pressLeft;
        Byte facingAfter;
        tk::ImageView* shown;
        bool beep;
    };
    auto* a = fmAnim;
    // The edge picture and the beep belong to turning towards the wall in the edge column with
    // empty hands. Turning away from it, or turning with an item, gives the plain standing picture
    // in silence. Pressing towards the wall once more is refused and leaves the picture that
    // placeHero has set, so there is no edge picture in those cases.
    const std::vector<Case> cases = {
        {"turn left at column 1", 1, kFacingRight, 0, true, kFacingLeft, a->imLe, true},
        {"turn left at column 1 carrying", 1, kFacingRight, 2, true, kFacingLeft, a->CarryLeftFrame2, false},
        {"turn right at column 12", 12, kFacingLeft, 0, false, kFacingRight, a->imRi, true},
        {"turn right at column 12 carrying", 12, kFacingLeft, 2, false, kFacingRight, a->CarryRightFrame2,
         false},
        {"turn left mid-field", 6, kFacingRight, 0, true, kFacingLeft, a->imLeftB, false},
        {"turn right mid-field", 6, kFacingLeft, 0, false, kFacingRight, a->imRightB, false},
        {"turn right at column 1", 1, kFacingLeft, 0, false, kFacingRight, a->imRightB, false},
        {"left again at column 1", 1, kFacingLeft, 0, true, kFacingLeft, a->imLeftB, false},
        {"right again at column 12", 12, kFacingRight, 0, false, kFacingRight, a->imRightB, false},
        {"left again at column 1 carrying", 1, kFacingLeft, 1, true, kFacingLeft, a->CarryLeftFrame2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeCells(kFloorOnly);
        placeHero(c.col, 8, c.facing, c.carried);
        // Cleared after the hero is placed, so that a beep found below can come only from the
        // click.
        silenceBeep();
        (c.pressLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        // Neither a turn nor a refusal starts the step timer, so the column stays as it was.
        EXPECT_FALSE(fmMain->tmMove->enabled());
        EXPECT_EQ(Game.Facing, c.facingAfter);
        EXPECT_EQ(Game.ManCol, c.col);
        EXPECT_TRUE(shows(*ManLayer, c.shown));
        EXPECT_EQ(beeped(), c.beep);
        expectInvariants(c.carried ? 1 : 0);
    }
}

// The carrying hero refuses to walk off a ledge on rows 1 to 7; the cell
// below the front is tested through Cells.at, which makes the wall beside an
// edge column count as occupied.
TEST_F(WalkTest, TheCarryingHeroAtALedge) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        Byte carried;
        bool walks;
    };
    // Only the cell diagonally below the front decides. From row 4, column 8, facing left, that is
    // row 5, column 7: it is empty, so he refuses, although a stack waits two cells further down.
    // On row 7 a single item in row 8 of the next column is enough to let him go. On row 8 there
    // is no row below to ask about, and he walks. Facing the wall, the cell counts as occupied,
    // and it is the edge that stops him.
    const std::vector<Case> cases = {
        {"row 8 walks on",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....H.......\n",
         kFacingLeft, 1, true},
        {"row 7 over a gap",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         ".....1......\n",
         kFacingLeft, 1, false},
        {"row 7 over a gap, empty-handed",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         ".....1......\n",
         kFacingLeft, 0, true},
        {"row 7 onto a one-high stack",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "......H.....\n"
         "......12....\n",
         kFacingRight, 4, true},
        {"row 4 over a two-high drop",
         "............\n"
         "............\n"
         "............\n"
         ".......H....\n"
         ".......1....\n"
         ".......2....\n"
         "......31....\n"
         "......24....\n",
         kFacingLeft, 2, false},
        {"row 1 over a gap",
         "..H.........\n"
         "..1.........\n"
         "..2.........\n"
         "..3.........\n"
         "..4.........\n"
         "..1.........\n"
         "..2.........\n"
         "..3.........\n",
         kFacingRight, 3, false},
        {"row 5 at column 1 facing the wall",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "H...........\n"
         "1...........\n"
         "2...........\n"
         "3...........\n",
         kFacingLeft, 1, false},
        {"row 5 at column 12 facing the wall",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...........H\n"
         "...........1\n"
         "...........2\n"
         "...........3\n",
         kFacingRight, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cell hero = arrangeCells(c.field);
        placeHero(hero.col, hero.row, c.facing, c.carried);
        // Counted before the click, with the carried item added because it is not in the grid. The
        // same number must still hold at the end of the case.
        const int items = Game.Cells.count() + (c.carried ? 1 : 0);
        const tk::FloatRect before = ManLayer->location();
        (c.facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        EXPECT_EQ(fmMain->tmMove->enabled(), c.walks);
        // This holds for the walking cases too, since the first sub-step comes a whole tick after
        // the click.
        EXPECT_EQ(ManLayer->location(), before);
        if (!c.walks) {
            // The opposite arrow still turns him.
            (c.facing == kFacingLeft ? fmMain->mmBTRight : fmMain->mmBTLeft)->click();
            // The two facings are 0 and 1, so 1 - facing is the opposite one.
            EXPECT_EQ(Game.Facing, 1 - c.facing);
            EXPECT_TRUE(shows(*ManLayer, standingSprite(Game.Facing, c.carried != 0)));
        }
        // A step may have begun and a refused hero has been turned, so the timer is stopped and he
        // is put back before the invariants are checked.
        fmMain->tmMove->setEnabled(false);
        placeHero(hero.col, hero.row, c.facing, c.carried);
        expectInvariants(items);
    }
    // Nothing was read outside the grid: such a read fails inside the
    // handler, which the toolkit reports in a message box.
    EXPECT_TRUE(messages().empty());
}

// On every row above the floor, a carrying hero on a column of his own
// refuses to step over the gap beside it, both ways.
TEST_F(WalkTest, TheCarryingHeroRefusesEveryLedgeAboveTheFloor) {
    for (int row = 1; row < kRows; ++row) {
        for (Byte facing : {kFacingLeft, kFacingRight}) {
            SCOPED_TRACE("row " + std::to_string(row) + (facing == kFacingLeft ? ", left" : ", right"));
            // The column gets shorter with each row. Without clearing, row 2 would find the item
            // left in cell (2, 6) by row 1, just where the hero is to stand.
            Game.Cells.clear();
            // The column is filled from below the hero down to the floor with values from 1 to 4,
            // neighbours always differing: row 8 gets 1 + 8 % 4 = 1, row 7 gets 4. Columns 5 and 7
            // stay empty, so there is a gap on both sides.
            for (int r = row + 1; r <= kRows; ++r)
                Game.Cells(r, 6) = Byte(1 + r % 4);
            placeHero(6, row, facing, 2);
            (facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
            EXPECT_FALSE(fmMain->tmMove->enabled());
            // Empty-handed he walks off.
            placeHero(6, row, facing);
            (facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
            EXPECT_TRUE(fmMain->tmMove->enabled());
            // The step is cut off before its first tick. Were it left running, the next facing's
            // click would be ignored and its check for a refusal would fail.
            fmMain->tmMove->setEnabled(false);
        }
    }
}

TEST_F(WalkTest, AStepEndingOverAGapHandsOverToTheFall) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        int falls;
    };
    // He walks from column 5 to 6 in the first two cases, and the cell below his new place
    // decides: empty means one click on btDown, an item means none. On row 8 there is nothing to
    // fall to.
    const std::vector<Case> cases = {
        {"off a stack",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....H.......\n"
         "....1.......\n",
         kFacingRight, 1},
        {"onto an equal stack",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....H.......\n"
         "....12......\n",
         kFacingRight, 0},
        {"on the floor",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....H.......\n",
         kFacingLeft, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.field, c.facing);
        // The fall is seen through the clicks on btDown, counted from before the arrow is pressed.
        ButtonClicks down(fmMain->btDown);
        (c.facing == kFacingLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        // A step with empty hands takes eight ticks of 70 ms, 560 in all. At 559 the eighth is
        // still to come, so a click by then would mean that the fall began in mid-step.
        advance(559);
        EXPECT_EQ(down.count(), 0);
        advance(1);
        EXPECT_EQ(down.count(), c.falls);
        // Leave whatever the fall started.
        for (tk::Timer* t : {fmMain->tmDown, fmMain->tmFly})
            t->setEnabled(false);
        fmMain->mmEnabler->setChecked(true);
        fmMain->setActionCommandsEnabled(true);
    }
}

TEST_F(WalkTest, ArrowsDuringAStepOrAClimbChangeNothing) {
    struct Case {
        const char* name;
        tk::Timer* busy;
        bool pressLeft;
    };
    const std::vector<Case> cases = {
        {"left during a step", fmMain->tmMove, true},
        {"right during a step", fmMain->tmMove, false},
        {"left during a left climb", fmMain->tmClimbL, true},
        {"right during a left climb", fmMain->tmClimbL, false},
        {"left during a right climb", fmMain->tmClimbR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeCells(kFloorOnly);
        placeHero(6, 8, kFacingLeft);
        // A real step is started and run for three ticks, so he stands between two columns with a
        // count of 3. For a climb it is enough to switch its timer on, because no time passes
        // before the arrow is pressed.
        if (c.busy == fmMain->tmMove) {
            fmMain->mmBTLeft->click();
            advance(3 * kWalkTick);
        } else {
            c.busy->setEnabled(true);
        }
        // He faces left here, so if the press were not ignored, the left arrow would start a step
        // and the right one would turn him. Either would show in these values or in his place.
        const Byte count = Game.StepCount, phase = Game.WalkPhase, facing = Game.Facing;
        const tk::FloatRect at = ManLayer->location();
        (c.pressLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        EXPECT_EQ(Game.StepCount, count);
        EXPECT_EQ(Game.WalkPhase, phase);
        EXPECT_EQ(Game.Facing, facing);
        EXPECT_EQ(ManLayer->location(), at);
        c.busy->setEnabled(false);
    }
    // A step pressed again mid-way still ends on its own eighth tick.
    placeHero(6, 8, kFacingLeft);
    fmMain->mmBTLeft->click();
    // 280 ms are four ticks. The second press must not set the count back, or the step would still
    // be running after the other four.
    advance(280);
    fmMain->mmBTLeft->click();
    advance(280);
    EXPECT_FALSE(fmMain->tmMove->enabled());
    EXPECT_EQ(Game.ManCol, 5);
    expectInvariants(0);
}

// Every arrow press, acted on or refused, hides the word and cancels a
// pending return to the standing pose.
TEST_F(WalkTest, AnArrowHidesTheWordAndCancelsTheReturn) {
    struct Case {
        const char* name;
        bool stepping;
        bool pressLeft;
    };
    // He faces left, so the right arrow is the turn and the left one the step.
    const std::vector<Case> cases = {
        {"a turn", false, false}, {"a step", false, true}, {"refused mid-step", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeCells(kFloorOnly);
        placeHero(6, 8, kFacingLeft);
        if (c.stepping)
            fmMain->mmBTLeft->click();
        // The word and the return are switched on after the first click of the stepping case.
        // Whatever clears them can then only be the second, refused press.
        fmMain->imWord->setVisible(true);
        fmMain->tmReturn->setEnabled(true);
        (c.pressLeft ? fmMain->mmBTLeft : fmMain->mmBTRight)->click();
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        fmMain->tmMove->setEnabled(false);
    }
}

TEST_F(WalkTest, TheArrowKeysWalkAndTheLockStopsThem) {
    arrangeCells(kFloorOnly);
    placeHero(6, 8, kFacingLeft);
    tktest::pressKey(Qt::Key_Left);
    EXPECT_TRUE(fmMain->tmMove->enabled());
    advance(560);
    EXPECT_EQ(Game.ManCol, 5);
    // This first press only turns him. From here on he faces right, so a further press would start
    // a step, and tmMove staying off while locked is due to the lock.
    tktest::pressKey(Qt::Key_Right);
    EXPECT_EQ(Game.Facing, kFacingRight);
    fmMain->mmEnabler->click();
    tktest::pressKey(Qt::Key_Right);
    EXPECT_FALSE(fmMain->tmMove->enabled());
    fmMain->mmEnabler->click();
    // Unlocked, the same key walks him from column 5 back to 6, so the press made during the lock
    // was dropped and not kept for later.
    tktest::pressKey(Qt::Key_Right);
    advance(560);
    EXPECT_EQ(Game.ManCol, 6);
    expectInvariants(0);
}

TEST_F(WalkTest, NoBeepWithTheSoundOff) {
    Session.SoundOn = false;
    arrangeCells(kFloorOnly);
    placeHero(2, 8, kFacingRight);
    silenceBeep();
    // The first click turns him in column 2, away from the edge, and so shows the plain picture.
    // The second walks him into column 1.
    fmMain->mmBTLeft->click();
    EXPECT_TRUE(shows(*ManLayer, fmAnim->imLeftB));
    fmMain->mmBTLeft->click();
    advance(560);
    // The edge picture still appears with the sound off; only the beep that goes with it is left
    // out.
    EXPECT_TRUE(shows(*ManLayer, fmAnim->imLe));
    EXPECT_FALSE(beeped());
}
