// SPDX-License-Identifier: GPL-3.0-or-later
// Climbing, stepping down and falling: the five-tick climb, the three-tick
// step-down, the umbrella fall, their edges, their lock and their keys.

#include "tests/support/hero_fixture.h"

#include <string>
#include <vector>

using namespace fieldtest;

namespace {

// Pictures are compared by the name of their image view, so a failed check prints two readable
// names. Each expected value goes through this function and is set against the string from
// shownName().
std::string nameOf(const tk::ImageView* sprite) {
    return sprite->name().toStdString();
}

// The lock is read from the enabler item itself: input counts as locked while that item is
// unchecked. The five commands it governs are checked separately in the step-down test.
bool locked() {
    return !fmMain->mmEnabler->checked();
}

} // namespace

// The tests share one pattern: lay out a field as text, press a menu item or button, move the
// clock by exact amounts and compare sprite position, picture and cell. Rows of text run from row
// 1 at the top to row 8 at the bottom, characters from column 1 to column 12, and H marks the
// hero. Most tests loop over cases inside one fixture, so a case must set whatever the one before
// may have changed.
class ClimbTest : public HeroTest {
protected:
    // One tick of `interval` ms: nothing may change a millisecond early.
    void tick(int interval) {
        // The state is taken on entry and compared one millisecond before the interval ends, so
        // tick(200) checks at 199 ms and returns at 200 ms. This works only if the call starts
        // exactly where the timer began or last fired. What the tick itself did is left to the
        // caller to check.
        const tk::FloatRect before = ManLayer->location();
        const Byte row = Game.ManRow, col = Game.ManCol;
        advance(interval - 1);
        EXPECT_EQ(ManLayer->location(), before) << "a tick came early";
        EXPECT_EQ(Game.ManRow, row);
        EXPECT_EQ(Game.ManCol, col);
        advance(1);
    }
};

// A climb goes 0, 64 up, 25 up, 64 across and 25 down, the cell changes on
// the fifth tick; the carried item has gone ahead at the key press.
TEST_F(ClimbTest, AClimbTickByTick) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        Byte carried;
        // The column comes before the row here. In the first case H stands in column 6 on row 8
        // and climbs left, so 5, 7 means column 5, row 7. The column there is three items high, on
        // rows 6 to 8, and he still rises by a single row.
        int colAfter, rowAfter;
    };
    const std::vector<Case> cases = {
        {"left onto a three-high column, in front of the second item",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....1.......\n"
         "....2.......\n"
         "....3H......\n",
         kFacingLeft, 0, 5, 7},
        {"right from a stack top onto a higher one",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "......4.....\n"
         "......4.....\n"
         ".....H1.....\n"
         ".....33.....\n",
         kFacingRight, 0, 7, 6},
        {"left carrying",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...1H.......\n",
         kFacingLeft, 2, 4, 7},
        {"right carrying, onto row 1",
         "............\n"
         ".....H1.....\n"
         ".....11.....\n"
         ".....11.....\n"
         ".....11.....\n"
         ".....11.....\n"
         ".....11.....\n"
         ".....11.....\n",
         kFacingRight, 4, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int items = setUp(c.field, c.facing, c.carried);
        const bool left = c.facing == kFacingLeft;
        // One cell is 64 pixels wide, and left is negative. The same dx serves the carried item at
        // the key press and the hero's fourth frame.
        const float dx = left ? -64 : 64;
        const tk::FloatRect start = ManLayer->location();
        const tk::FloatRect carryStart = NoshaLayer->location();
        fmMain->mmUp->click();
        // Without the running timer none of the tick checks below would mean anything, so this is
        // an ASSERT. It leaves the whole test, not just this case.
        ASSERT_TRUE((left ? fmMain->tmClimbL : fmMain->tmClimbR)->enabled());
        EXPECT_FALSE((left ? fmMain->tmClimbR : fmMain->tmClimbL)->enabled());
        // These checks run before the clock has moved at all: the throw picture and the item's
        // jump belong to the key press itself. The first tick then replaces the throw picture with
        // the first climbing one.
        if (c.carried) {
            EXPECT_EQ(shownName(), nameOf(left ? fmAnim0->imThrowL : fmAnim0->imThrowR));
            tk::FloatRect ahead = carryStart;
            ahead.offset(dx, -64);
            EXPECT_EQ(NoshaLayer->location(), ahead);
        }
        // Taken after the press, whether or not he carries something. With empty hands it is
        // simply where the item layer happens to be, and the loop then shows that the climb leaves
        // that layer alone.
        const tk::FloatRect ahead = NoshaLayer->location();

        struct Frame {
            // Both offsets count from the starting position, not from the previous tick. The third
            // frame is 64 + 25 = 89 up, and the fourth is 89 - 25 = 64 up and one cell across,
            // which is already the place of the new cell.
            float dx, dy;
            tk::ImageView* shown;
        };
        auto* z = fmAnim0;
        const std::vector<Frame> frames = {
            {0, 0, left ? z->imKlimbL1 : z->imKlimbR1},
            {0, -64, left ? z->imKlimbL2 : z->imKlimbR2},
            {0, -89, left ? z->imKlimbL3 : z->imKlimbR3},
            {dx, -64, left ? z->imKlimbL4 : z->imKlimbR4},
        };
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            tick(200);
            tk::FloatRect want = start;
            want.offset(frames[i].dx, frames[i].dy);
            EXPECT_EQ(ManLayer->location(), want);
            EXPECT_EQ(shownName(), nameOf(frames[i].shown));
            EXPECT_EQ(NoshaLayer->location(), ahead) << "the carried item waits where it went";
        }
        // The fifth tick falls 5 * 200 = 1000 ms after the key press. It changes the cell, stops
        // the timer and brings back the standing picture; the sprite has been in place since the
        // fourth tick.
        tick(200);
        EXPECT_EQ(Game.ManCol, c.colAfter);
        EXPECT_EQ(Game.ManRow, c.rowAfter);
        EXPECT_EQ(Game.ClimbPhase, 6);
        EXPECT_FALSE(fmMain->tmClimbL->enabled() || fmMain->tmClimbR->enabled());
        EXPECT_EQ(shownName(), nameOf(standingSprite(c.facing, c.carried != 0)));
        if (c.carried) {
            EXPECT_EQ(NoshaLayer->tag(), c.carried);
            EXPECT_TRUE(NoshaLayer->visible());
        }
        EXPECT_FALSE(beeped());
        expectInvariants(items);
        // A climb that ends on row 1 starts this timer, as the idle animation test below shows. It
        // is switched off here so that it cannot fire during a later case.
        fmMain->tmLookAtMe->setEnabled(false);
    }
}

// Three conditions refuse a climb: no item in the next cell, no row above, and no column in front.
// Each is tried with empty hands and with an item. The fields isolate the reason: on row 1 there
// is an item right in front, so the missing row alone refuses, and in the first case the item is
// two cells away, in column 4 with the hero in column 6.
TEST_F(ClimbTest, RefusedClimbsChangeNothing) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        Byte carried;
    };
    const std::vector<Case> cases = {
        {"nothing in front",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...1.H......\n",
         kFacingLeft, 0},
        {"nothing in front, carrying: the item stays in the hands",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H.2....\n",
         kFacingRight, 3},
        {"on row 1",
         "....1H......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n",
         kFacingLeft, 0},
        {"on row 1 carrying",
         "......H1....\n"
         "......11....\n"
         "......11....\n"
         "......11....\n"
         "......11....\n"
         "......11....\n"
         "......11....\n"
         "......11....\n",
         kFacingRight, 2},
        {"facing the left edge",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "H1..........\n",
         kFacingLeft, 0},
        {"facing the right edge, carrying",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "..........1H\n",
         kFacingRight, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int items = setUp(c.field, c.facing, c.carried);
        const tk::FloatRect man = ManLayer->location(), nosha = NoshaLayer->location();
        const std::string shown = shownName();
        // The word is made visible first so that the next check has something to detect: the key
        // hides it even when the climb is refused.
        fmMain->imWord->setVisible(true);
        fmMain->mmUp->click();
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->tmClimbL->enabled() || fmMain->tmClimbR->enabled());
        // A full climb lasts 1000 ms, so 1200 ms would also expose one that started late.
        advance(1200);
        EXPECT_EQ(ManLayer->location(), man);
        EXPECT_EQ(NoshaLayer->location(), nosha);
        EXPECT_EQ(shownName(), shown);
        expectInvariants(items);
    }
}

// The climb key refuses while a walk step or another climb is under way; the
// running move ends exactly as it would have.
TEST_F(ClimbTest, UpDuringAStepOrAClimbIsIgnored) {
    // He stands in column 6 between items in columns 5 and 7, so he has something to climb on
    // either side. The step goes left and pushes the item in column 5 ahead of him, while the
    // climb goes right.
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "....1H1.....\n";
    struct Case {
        const char* name;
        tk::MenuItem* start;
        int pressAt;
        int endsAt;
        int colAfter, rowAfter;
    };
    const std::vector<Case> cases = {
        // Facing an item all the way: only the guard keeps the climb out.
        {"during a step", fmMain->mmBTLeft, 280, 560, 5, 8},
        {"during a climb", fmMain->mmUp, 600, 1000, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The facing follows from the starting command: right for the climb, which ends in column
        // 7, and left for the step, so that the step moves him at once instead of turning him.
        const int items = setUp(field, c.start == fmMain->mmUp ? kFacingRight : kFacingLeft);
        c.start->click();
        advance(c.pressAt);
        fmMain->mmUp->click();
        EXPECT_FALSE(fmMain->tmClimbL->enabled());
        // The two advances add up to the normal duration whatever the press time: 280 + 279 + 1 =
        // 560 ms for the step and 600 + 399 + 1 = 1000 ms for the climb. A second press that
        // restarted the move would leave him in column 6 at the end.
        advance(c.endsAt - c.pressAt - 1);
        EXPECT_EQ(Game.ManCol, 6);
        advance(1);
        EXPECT_EQ(Game.ManCol, c.colAfter);
        EXPECT_EQ(Game.ManRow, c.rowAfter);
        EXPECT_FALSE(fmMain->tmMove->enabled() || fmMain->tmClimbL->enabled() || fmMain->tmClimbR->enabled());
        expectInvariants(items);
    }
}

// Ending in column 1 or 12 with empty hands shows the edge picture and beeps if the sound is on.
// With an item in his hands he shows a carrying picture and there is no beep, even with the sound
// on.
TEST_F(ClimbTest, AClimbEndingAtAnEdge) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        Byte carried;
        bool sound;
        tk::ImageView* shown;
        bool beep;
    };
    auto* a = fmAnim;
    const Rows leftEdge = "............\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "............\n"
                          "1H..........\n";
    const Rows rightEdge = "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "..........H1\n";
    const std::vector<Case> cases = {
        {"column 1", leftEdge, kFacingLeft, 0, true, a->imLe, true},
        {"column 1, sound off", leftEdge, kFacingLeft, 0, false, a->imLe, false},
        {"column 1 carrying", leftEdge, kFacingLeft, 3, true, a->CarryLeftFrame2, false},
        {"column 12", rightEdge, kFacingRight, 0, true, a->imRi, true},
        {"column 12 carrying", rightEdge, kFacingRight, 4, true, a->CarryRightFrame2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the second one turns the sound off and the following
        // cases need it on again.
        Session.SoundOn = c.sound;
        const int items = setUp(c.field, c.facing, c.carried);
        fmMain->mmUp->click();
        // Stopping at 999 ms ties the beep to the fifth tick, the moment he takes the edge cell,
        // and not to the key press or an earlier frame.
        advance(999);
        EXPECT_FALSE(beeped());
        advance(1);
        EXPECT_EQ(Game.ManCol, c.facing == kFacingLeft ? 1 : 12);
        EXPECT_EQ(Game.ManRow, 7);
        EXPECT_EQ(shownName(), nameOf(c.shown));
        EXPECT_EQ(beeped(), c.beep);
        expectInvariants(items);
    }
}

// The two fields differ by one row: from row 2 he ends on row 1 and the timer starts, from row 3
// he ends on row 2 and it stays off.
TEST_F(ClimbTest, OnlyAClimbOntoRowOneStartsTheIdleAnimation) {
    struct Case {
        const char* name;
        Rows field;
        bool looks;
    };
    const std::vector<Case> cases = {
        {"onto row 1",
         "............\n"
         "....1H......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n",
         true},
        {"onto row 2",
         "............\n"
         "............\n"
         "....1H......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n"
         "....11......\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.field, kFacingLeft);
        // Switched off after the layout and before the key press, so that an enabled timer at 1000
        // ms can only have been started by the climb.
        fmMain->tmLookAtMe->setEnabled(false);
        fmMain->mmUp->click();
        advance(999);
        EXPECT_FALSE(fmMain->tmLookAtMe->enabled());
        advance(1);
        EXPECT_EQ(fmMain->tmLookAtMe->enabled(), c.looks);
        fmMain->tmLookAtMe->setEnabled(false);
    }
}

// Three ticks of 250 ms from behind, the input locked from the key press to
// the third tick; a carried item goes down with him.
TEST_F(ClimbTest, AStepDownTickByTick) {
    struct Case {
        const char* name;
        Byte facing;
        Byte carried;
    };
    const std::vector<Case> cases = {
        {"facing left", kFacingLeft, 0},
        {"facing right", kFacingRight, 0},
        {"carrying", kFacingLeft, 1},
        {"carrying, facing right", kFacingRight, 2},
    };
    // On row 4 atop a four-item column: he ends in front of its top item.
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       ".....H......\n"
                       ".....1......\n"
                       ".....2......\n"
                       ".....3......\n"
                       ".....4......\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int items = setUp(field, c.facing, c.carried);
        const tk::FloatRect start = ManLayer->location(), carry = NoshaLayer->location();
        // The idle timer and the word are both switched on by hand, so the checks after the key
        // press prove that the key turned them off.
        fmMain->tmLookAtMe->setEnabled(true);
        fmMain->imWord->setVisible(true);
        fmMain->mmDown->click();
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->tmLookAtMe->enabled());
        EXPECT_TRUE(locked());
        // The lock covers pick-up, climb, step-down and both walking commands, so no second move
        // can be ordered from the menu until the third tick.
        EXPECT_FALSE(fmMain->mmPickUp->enabled() || fmMain->mmUp->enabled() || fmMain->mmDown->enabled() ||
                     fmMain->mmBTLeft->enabled() || fmMain->mmBTRight->enabled());

        // The first tick changes the picture and leaves him in place. The second moves the sprite
        // 64 pixels down, but the row number follows only on the third, so from 500 to 750 ms the
        // sprite is one cell ahead of Game.ManRow. Code that runs in that time must not assume
        // that the two agree.
        tick(250);
        EXPECT_EQ(shownName(), nameOf(fmAnim0->imDown1));
        EXPECT_EQ(ManLayer->location(), start);
        tick(250);
        EXPECT_EQ(shownName(), nameOf(fmAnim0->imDown0));
        tk::FloatRect down = start;
        down.offset(0, 64);
        EXPECT_EQ(ManLayer->location(), down);
        EXPECT_EQ(NoshaLayer->location(), carry) << "the carried item goes down at the end";
        EXPECT_EQ(Game.ManRow, 4);
        EXPECT_TRUE(locked());
        tick(250);
        EXPECT_EQ(Game.ManRow, 5);
        EXPECT_FALSE(fmMain->tmDown->enabled());
        EXPECT_FALSE(locked());
        EXPECT_TRUE(fmMain->mmDown->enabled());
        EXPECT_EQ(shownName(), nameOf(standingSprite(c.facing, c.carried != 0)));
        expectInvariants(items);
    }
}

// Row 8 is the lowest, so the key hides the word and then stops short: no timer and no lock. A
// lock taken here would have no third tick to release it.
TEST_F(ClimbTest, DownOnRowEightDoesNothing) {
    setUp("............\n"
          "............\n"
          "............\n"
          "............\n"
          "............\n"
          "............\n"
          "............\n"
          ".....H1.....\n",
          kFacingRight);
    fmMain->imWord->setVisible(true);
    fmMain->mmDown->click();
    EXPECT_FALSE(fmMain->imWord->visible());
    EXPECT_FALSE(fmMain->tmDown->enabled());
    EXPECT_FALSE(locked());
    // Longer than the 3 * 250 = 750 ms of a whole step-down, so a delayed start would show in the
    // row.
    advance(1000);
    EXPECT_EQ(Game.ManRow, 8);
    EXPECT_EQ(shownName(), nameOf(fmAnim->imRightB));
    expectInvariants(1);
}

// A walk step that ends over a gap starts a fall. Were the step-down allowed
// during the step, both would take the hero down (to row 9 here) and their
// lock clicks would interleave; so the key waits for the step to end.
TEST_F(ClimbTest, DownDuringAWalkStepIsRefused) {
    // He stands on the single item in column 6. One step right puts him in column 7 with nothing
    // below on row 8, so the walk is followed by a fall of one row.
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       ".....H......\n"
                       ".....1......\n";
    struct Case {
        const char* name;
        int pressAt;
    };
    // The step lasts 560 ms, or eight intervals of 70 ms. The presses come after one, four and
    // seven of them, so the refusal is tried early, in the middle and just before the end.
    const std::vector<Case> cases = {
        {"at the first sub-step", 70}, {"half-way", 280}, {"before the last", 490}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(field, kFacingRight);
        fmMain->mmBTRight->click();
        advance(c.pressAt);
        fmMain->mmDown->click();
        EXPECT_FALSE(fmMain->tmDown->enabled());
        EXPECT_FALSE(locked());
        // The step ends at 560 ms and the fall of one row takes 4 ticks.
        advance(560 - c.pressAt + 4 * 140 + 1000);
        // By now 560 + 560 + 1000 = 2120 ms have passed since the walk key, whatever the press
        // time. The last 1000 ms leave room for a 750 ms step-down that had only been put off; row
        // 8 shows that there was none.
        EXPECT_FALSE(fmMain->tmFly->enabled() || fmMain->tmDown->enabled());
        EXPECT_EQ(Game.ManCol, 7);
        EXPECT_EQ(Game.ManRow, 8);
        expectInvariants(1);
    }
}

// During a climb the step-down key stays live: the hero goes up and across
// and down, and both row changes apply.
TEST_F(ClimbTest, DownDuringAClimbAppliesBoth) {
    // The climb takes him from column 6, row 7 to column 5, row 6, and the step-down adds one row
    // again: 7 - 1 + 1 = 7. Each move changes the row relative to its current value, so the result
    // does not depend on which ends first.
    const Rows field = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "....2H......\n"
                       "....11......\n";
    struct Case {
        const char* name;
        int pressAt; // after the climb key
    };
    // The climb ends at 1000 ms and the step-down 750 ms after its key. Pressed at 100 it ends at
    // 850, before the climb; pressed at 500 it ends at 1250, and pressed at 900 at 1650, both
    // after it.
    const std::vector<Case> cases = {
        {"the step-down ends first", 100}, {"both mid-way", 500}, {"the climb ends first", 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int items = setUp(field, kFacingLeft);
        fmMain->mmUp->click();
        ASSERT_TRUE(fmMain->tmClimbL->enabled());
        advance(c.pressAt);
        fmMain->mmDown->click();
        EXPECT_TRUE(fmMain->tmDown->enabled());
        // Long enough for both moves in each case, since the step-down needs 750 ms from this
        // point and the climb at most 900. The step-down must also have given back its lock by
        // then.
        advance(2000);
        EXPECT_EQ(Game.ManCol, 5);
        EXPECT_EQ(Game.ManRow, 7);
        EXPECT_FALSE(locked());
        expectInvariants(items);
    }
}

// The umbrella fall: 16 pixels every 140 ms, a row every fourth tick, the
// landing exactly when something is under him or he is on row 8.
TEST_F(ClimbTest, AFallTickByTick) {
    struct Case {
        const char* name;
        Rows field;
        Byte facing;
        // The number of rows he falls, from which the loop takes its length at four ticks a row.
        // From row 5 onto a stack whose top is on row 7 he stops on row 6, so it is 1; from row 1
        // to the floor it is 7, or 28 ticks. The items beside him in the first field do not hold
        // him up.
        int rows;
    };
    const std::vector<Case> cases = {
        {"from row 5 to the floor",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         "....1.......\n"
         "....2.......\n"
         "....3.......\n",
         kFacingRight, 3},
        {"from row 5 onto a two-high stack",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....H......\n"
         "............\n"
         ".....1......\n"
         ".....2......\n",
         kFacingLeft, 1},
        {"from row 1 to the floor",
         ".....H......\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n",
         kFacingLeft, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int items = setUp(c.field, c.facing);
        SmashCounter smashes;
        // The field is kept as text to show that a fall moves no item; together with the smash
        // count it separates this fall from one that breaks what it lands on.
        const std::string before = cellsText();
        const tk::FloatRect start = ManLayer->location();
        const int fromRow = Game.ManRow;
        fmMain->tmLookAtMe->setEnabled(true);
        // The fall has its own button, btDown, and its own timer, tmFly. The menu item mmDown
        // starts the step-down on tmDown instead, so the two must not be swapped in a test.
        fmMain->btDown->click();
        EXPECT_FALSE(fmMain->tmLookAtMe->enabled());
        EXPECT_TRUE(fmMain->tmFly->enabled());
        EXPECT_TRUE(locked());
        EXPECT_EQ(shownName(), nameOf(fmAnim0->imZont));
        for (int i = 1; i <= 4 * c.rows; ++i) {
            SCOPED_TRACE("tick " + std::to_string(i));
            tick(140);
            tk::FloatRect want = start;
            want.offset(0, 16.0f * float(i));
            EXPECT_EQ(ManLayer->location(), want);
            // Integer division gives the rows completed: ticks 1 to 3 add 0 and tick 4 adds 1,
            // when 4 * 16 = 64 pixels make a full cell.
            EXPECT_EQ(Game.ManRow, fromRow + i / 4);
            // The last tick is left out because it has already landed him: the timer is off, the
            // offset is back to 0 and the lock is gone. Until then FlyOffset runs on across rows,
            // so on the fifth tick it is 80 and not 16.
            if (i < 4 * c.rows) {
                EXPECT_TRUE(fmMain->tmFly->enabled());
                EXPECT_EQ(Game.FlyOffset, 16 * i);
                EXPECT_EQ(shownName(), nameOf(fmAnim0->imZont));
                EXPECT_TRUE(locked());
            }
        }
        EXPECT_FALSE(fmMain->tmFly->enabled());
        EXPECT_EQ(Game.FlyOffset, 0);
        EXPECT_FALSE(locked());
        EXPECT_EQ(shownName(), nameOf(standingSprite(c.facing, false)));
        EXPECT_EQ(cellsText(), before);
        EXPECT_EQ(smashes.count(), 0);
        EXPECT_FALSE(beeped());
        expectInvariants(items);
    }
}

// He is held up by the floor on row 8 in one field and by an item directly below in the other. The
// checks follow the click with no time passed, so neither the umbrella picture nor the lock may be
// left behind even for one tick.
TEST_F(ClimbTest, NoFallWithSomethingUnderfoot) {
    const std::vector<Rows> fields = {
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        ".....H......\n",
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        "............\n"
        ".....H......\n"
        ".....1......\n",
    };
    for (const Rows& field : fields) {
        SCOPED_TRACE(std::string(field));
        const int items = setUp(field, kFacingLeft);
        fmMain->btDown->click();
        EXPECT_FALSE(fmMain->tmFly->enabled());
        EXPECT_FALSE(locked());
        EXPECT_EQ(shownName(), nameOf(fmAnim->imLeftB));
        expectInvariants(items);
    }
}

// Landing at an edge shows the edge picture and beeps, whichever way he faces.
TEST_F(ClimbTest, AFallLandingAtAnEdge) {
    struct Case {
        const char* name;
        int col;
        Byte facing;
        // The picture goes with the column and not with the facing, which is why each edge is
        // tried both ways: in column 1 he shows imLe even when facing right.
        tk::ImageView* shown;
    };
    auto* a = fmAnim;
    const std::vector<Case> cases = {
        {"column 1", 1, kFacingLeft, a->imLe},
        {"column 1 facing right", 1, kFacingRight, a->imLe},
        {"column 12", 12, kFacingRight, a->imRi},
        {"column 12 facing left", 12, kFacingLeft, a->imRi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is empty and the hero is placed separately, because his column comes from the
        // case. He stays in the air on row 7 until the button starts the fall.
        arrangeCells("............\n"
                     "............\n"
                     "............\n"
                     "............\n"
                     "............\n"
                     "............\n"
                     "............\n"
                     "............\n");
        placeHero(c.col, 7, c.facing);
        // Each case ends with a beep, so the record has to be cleared first; otherwise the check
        // at the end could be met by the previous landing.
        silenceBeep();
        fmMain->btDown->click();
        // From row 7 to row 8 is one row: 4 ticks of 140 ms, or 560 ms.
        advance(4 * 140);
        EXPECT_EQ(Game.ManRow, 8);
        EXPECT_EQ(shownName(), nameOf(c.shown));
        EXPECT_TRUE(beeped());
        expectInvariants(0);
    }
}

// The whole road: a walk off a column top on row 5 over an empty column.
TEST_F(ClimbTest, WalkingOffAColumnTopFallsToTheFloor) {
    const int items = setUp("............\n"
                            "............\n"
                            "............\n"
                            "............\n"
                            "......H.....\n"
                            "......1.....\n"
                            "......2.....\n"
                            "......3.....\n",
                            kFacingLeft);
    SmashCounter smashes;
    fmMain->mmBTLeft->click();
    // The step ends at 560 ms and the fall is already running at that same moment, without a click
    // on btDown: the end of the step starts it.
    advance(560);
    EXPECT_EQ(Game.ManCol, 6);
    EXPECT_TRUE(fmMain->tmFly->enabled());
    // From row 5 to row 8 are three rows, so 12 ticks or 1680 ms. He must still be falling at 1679
    // ms and have landed one millisecond later.
    advance(12 * 140 - 1);
    EXPECT_TRUE(fmMain->tmFly->enabled());
    advance(1);
    EXPECT_FALSE(fmMain->tmFly->enabled());
    EXPECT_EQ(Game.ManRow, 8);
    EXPECT_EQ(smashes.count(), 0);
    expectInvariants(items);
}

// During a fall or a step-down, Space and the arrow keys do nothing.
TEST_F(ClimbTest, KeysAreDeadDuringAFallOrAStepDown) {
    struct Move {
        const char* name;
        Rows field;
        bool fall;
    };
    // Both fields have items on either side of him, so the arrow keys would find something to
    // climb or push if they got through. He starts on row 5 in both; only the column under him
    // differs, empty for the fall and filled for the step-down.
    const std::vector<Move> moves = {
        {"a fall",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...1H1......\n"
         "...1.1......\n"
         "...1.1......\n"
         "...1.1......\n",
         true},
        {"a step-down",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...1H1......\n"
         "...111......\n"
         "...111......\n"
         "...111......\n",
         false},
    };
    for (const Move& m : moves) {
        // Each key gets a freshly laid field and a new move, so the effect of one cannot hide that
        // of the next.
        for (int key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            SCOPED_TRACE(std::string(m.name) + ", key " + std::to_string(key));
            const int items = setUp(m.field, kFacingLeft);
            if (m.fall)
                fmMain->btDown->click();
            else
                fmMain->mmDown->click();
            // 300 ms lies inside both moves: the fall has made two ticks of 140 ms and the
            // step-down one of 250 ms.
            advance(300);
            const tk::FloatRect at = ManLayer->location();
            const std::string field = cellsText();
            tktest::pressKey(key);
            // He faces left, so a Right key that got through would show here as a turn, and Space
            // would show in the two flags below.
            EXPECT_EQ(Game.Facing, kFacingLeft);
            EXPECT_FALSE(Game.NoshaHeld || Game.PickUpMode);
            EXPECT_FALSE(fmMain->tmMove->enabled() || fmMain->tmClimbL->enabled() ||
                         fmMain->tmClimbR->enabled());
            EXPECT_EQ(ManLayer->location(), at);
            EXPECT_EQ(cellsText(), field);
            advance(3000);
            // The move must end as if no key had been pressed: the fall on row 8, the step-down on
            // row 6. A Down key that counted would have taken him to row 7.
            EXPECT_EQ(Game.ManRow, m.fall ? 8 : 6);
            expectInvariants(items);
        }
    }
}
