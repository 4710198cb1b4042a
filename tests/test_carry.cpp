// SPDX-License-Identifier: GPL-3.0-or-later
// Lifting, carrying and setting down: the pick-up key, the raise before a
// climb and the return to the standing picture.

#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <string>

using gametest::GameTest;

namespace {

// The colour that the blending test rules out at the carried item's corner: a square of it there
// would mean the transparent pixels were copied instead of blended.
constexpr QRgb kGrey = qRgb(212, 208, 200);

// Narrows the kind to Byte for the fixture lookup and hands back a reference into the sprite, so a
// caller compares against the live bitmap and not a snapshot.
const tk::Bitmap32& itemBitmap(int kind) {
    return fieldtest::itemSprite(Byte(kind))->bitmap();
}

// Takes the layer as a pointer, as the tests hold it, and dereferences it at once, so the layer
// must exist by then.
bool shows(const tk::BitmapLayer* layer, const tk::ImageView* sprite) {
    return fieldtest::shows(*layer, sprite);
}

// The picture names a test may expect on the hero's layer.
const tk::ImageView* spriteNamed(const std::string& name) {
    // Built anew on each call, so the form pointers are read at lookup time. A case table can
    // therefore hold plain names; a picture that a new case expects has to be added here first.
    const tk::ImageView* all[] = {fmAnim->imLeftB,          fmAnim->imRightB,  fmAnim->CarryLeftFrame2,
                                  fmAnim->CarryRightFrame2, fmAnim0->imThrowL, fmAnim0->imThrowR};
    for (const tk::ImageView* sprite : all)
        if (sprite->name().toStdString() == name)
            return sprite;
    // An unknown name is recorded as a non-fatal failure. The fallback sprite after it keeps the
    // caller from dereferencing null, so the remaining checks still run.
    ADD_FAILURE() << "no sprite " << name;
    return fmAnim->imLeftB;
}

} // namespace

// Shared ground for the carrying tests. A test lays out a field with arrange, presses the pick-up
// control or arms a timer, then compares the cells, the two layers and the timers with what the
// rule at hand demands. Virtual time passes through advance. Fields are text of 8 rows with 12
// cells and a newline each, row 1 on top, row 8 the floor; facing 0 is left, 1 is right.
class CarryTest : public GameTest {
protected:
    // The base set-up and the program start come first because the two counters attach to buttons
    // of the main form.
    void SetUp() override {
        GameTest::SetUp();
        startProgram();
        rebuilds = std::make_unique<fieldtest::ButtonClicks>(fmMain->btFieldrebuild);
        // Despite its name this button counts drops to both sides: tests with the hero facing
        // right expect their fall to show up here too.
        drops = std::make_unique<fieldtest::ButtonClicks>(fmMain->btDropLeft);
    }

    // The field, and the hero at rest in his cell, carrying `carried` unless 0.
    void arrange(const std::string& field, int col, int row, int facing, int carried = 0) {
        // The field has to be set and settled before the hero is placed, and before the items are
        // counted below.
        setField(field);
        SettleAndRedraw();
        fieldtest::placeHero(col, row, Byte(facing), Byte(carried));
        // A carried item is in no cell, so it is added by hand: three items on the field and one
        // in the hands give 4. The number is a snapshot; a test that writes cells afterwards makes
        // it stale and must not call expectInvariants.
        itemsPlaced = Game.Cells.count() + (carried ? 1 : 0);
    }

    // Between two handlers.
    void expectInvariants(int smashed = 0) {
        // Items that broke on landing are taken off the expected total. Each fault is reported
        // separately with the field as text, and none of them ends the test.
        for (const std::string& fault : fieldtest::checkInvariants(itemsPlaced - smashed))
            ADD_FAILURE() << fault << "\n" << fieldText();
    }

    // Carrying is spread over two flags, the item layer and the walking timer, and all of them
    // must agree. The layer's tag holds the kind of the item in the hands, and the slower or
    // faster pace is read from the timer's interval.
    void expectCarrying(int kind) {
        EXPECT_TRUE(Game.PickUpMode);
        EXPECT_TRUE(Game.NoshaHeld);
        EXPECT_TRUE(NoshaLayer->visible());
        EXPECT_EQ(NoshaLayer->tag(), kind);
        EXPECT_EQ(fmMain->tmMove->interval(), kCarryTick);
    }

    // The counterpart of expectCarrying. The layer's tag is left out, since it says nothing once
    // the layer is hidden.
    void expectEmptyHanded() {
        EXPECT_FALSE(Game.PickUpMode);
        EXPECT_FALSE(Game.NoshaHeld);
        EXPECT_FALSE(NoshaLayer->visible());
        EXPECT_EQ(fmMain->tmMove->interval(), kWalkTick);
    }

    // Both counters add up over a whole test, so a loop over cases resets them just before the
    // press it wants to measure.
    std::unique_ptr<fieldtest::ButtonClicks> rebuilds;
    std::unique_ptr<fieldtest::ButtonClicks> drops;
    // Written by arrange and read by expectInvariants: the number of items on the field and in the
    // hands at the start of a case.
    int itemsPlaced = 0;
};

// The front cell is the neighbouring column in the hero's own row, whatever lies above or below
// it. With the hero on column 6, row 8, facing left, that is row 8, column 5, so the lowest of
// three goes and the two above stay for the moment.
TEST_F(CarryTest, ALiftTakesTheItemInFrontInTheHerosOwnRow) {
    const struct {
        const char* what;
        const char* field;
        int col, row, facing;
        float midStep; // how far the hero's layer is on its way (a press during a walk step)
        int frontRow, frontCol, kind;
        const char* picture;
    } cases[] = {
        {"the lowest of three, facing left",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....1.......\n"
         "....2.......\n"
         "....3.......\n",
         6, 8, 0, 0, 8, 5, 3, "CarryLeftFrame2"},
        {"a monitor facing right, the hero's own cell holding an item",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....14.....\n",
         6, 8, 1, 0, 8, 7, 4, "CarryRightFrame2"},
        {"the top of a full column, from row 1",
         "..2.........\n"
         "..13........\n"
         "..13........\n"
         "..13........\n"
         "..13........\n"
         "..13........\n"
         "..13........\n"
         "..13........\n",
         4, 1, 0, 0, 1, 3, 2, "CarryLeftFrame2"},
        {"the middle of a stack, from a column of the right edge",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...........1\n"
         "..........12\n"
         "..........33\n",
         11, 7, 1, 0, 7, 12, 2, "CarryRightFrame2"},
        {"during a walk step the cell counts, the layer gives the placement",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".3..........\n",
         3, 8, 0, -24, 8, 2, 3, "CarryLeftFrame2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        arrange(c.field, c.col, c.row, c.facing);
        // Shifts the hero's picture without changing his cell. With -24 he still counts as
        // standing on column 3 and lifts from column 2, while the item must appear beside the
        // shifted picture.
        MoveMan(c.midStep, 0);
        const std::string before = fieldText();
        rebuilds->reset();

        fmMain->mmPickUp->click();

        expectCarrying(c.kind);
        EXPECT_EQ(Game.Cells(c.frontRow, c.frontCol), kEmpty);
        // Nothing else moves yet: the items above slide down with the column animation.
        std::string expected = before;
        // Each row takes 13 characters because of its newline. Row 8, column 5 is therefore at 7 *
        // 13 + 5 - 1 = 95.
        expected[std::size_t((c.frontRow - 1) * 13 + c.frontCol - 1)] = '.';
        EXPECT_EQ(fieldText(), expected);
        // The lift asks for the column to be rebuilt exactly once; that request starts the slide
        // checked further down.
        EXPECT_EQ(rebuilds->count(), 1);
        EXPECT_EQ(NoshaLayer->bitmap().image(), itemBitmap(c.kind).image());
        EXPECT_EQ(NoshaLayer->bitmap().drawMode(), tk::DrawMode::Blend);
        // Measured from the hero's rectangle and not from his cell, so the -24 of the mid-step
        // case is carried over to the item.
        EXPECT_EQ(NoshaLayer->location(), fieldtest::carryRect(Game.ManRect, c.facing));
        EXPECT_TRUE(shows(ManLayer, spriteNamed(c.picture)));
        EXPECT_EQ(ManLayer->location(), Game.ManRect);
        // The lifted cell shows the empty tile at once.
        EXPECT_EQ(
            fmMain->imField->bitmap().image().copy((c.frontCol - 1) * 64, (c.frontRow - 1) * 64, 64, 64),
            fmMain->imEmpty->bitmap().image());
        // A lift must not start the return timer, or the hero would go back to the standing
        // picture with the item still in his hands.
        EXPECT_FALSE(fmMain->tmReturn->enabled());

        // The slide ends with the column settled: the items above stand one cell lower.
        advance(100);
        // The rebuild timer has to be off by now, since the occupancy checks below hold only for a
        // column that has finished sliding.
        EXPECT_FALSE(fmMain->tmRebuild->enabled());
        // One count comes from the live cells, the other from the text saved before the press, so
        // the lifted item makes the difference of one.
        int inFront = 0, itemsBefore = 0;
        for (int r = 1; r <= kRows; ++r) {
            inFront += Game.Cells(r, c.frontCol) != kEmpty;
            itemsBefore += before[std::size_t((r - 1) * 13 + c.frontCol - 1)] != '.';
        }
        EXPECT_EQ(inFront, itemsBefore - 1);
        // The remaining items must fill the bottom of the column without a gap. Three items less
        // one leave 2, so rows 8 - 2 + 1 = 7 to 8 must be occupied; a full column leaves 7 and
        // starts at row 2.
        for (int r = kRows - inFront + 1; r <= kRows; ++r)
            EXPECT_NE(Game.Cells(r, c.frontCol), kEmpty) << "row " << r;
        // The invariants are meant for a hero at rest in his cell, so the case that leaves him
        // between two cells is left out.
        if (c.midStep == 0)
            expectInvariants();
    }
}

// Covers an empty front cell and both field edges, where there is no front column at all. At the
// edges the hero stands on row 6 on top of two items, so taking from or placing into his own
// column by mistake would show in the field text.
TEST_F(CarryTest, APressThatCanDoNothingChangesNothingButHidesTheWord) {
    const char* column = "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "1..........2\n"
                         "3..........4\n";
    const struct {
        const char* what;
        int col, row, facing, carried; // carried 0: empty-handed
    } cases[] = {
        {"empty-handed, the front cell empty", 6, 8, 0, 0},
        {"empty-handed, facing the left edge over a column", 1, 6, 0, 0},
        {"empty-handed, facing the right edge over a column", 12, 6, 1, 0},
        {"carrying, facing the left edge", 1, 6, 0, 2},
        {"carrying, facing the right edge", 12, 6, 1, 3},
    };
    for (const auto& c : cases) {
        // Each case runs with the word hidden and shown, as hiding it is the one effect a useless
        // press is allowed to have.
        for (bool wordShown : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (wordShown ? ", word shown" : ""));
            arrange(column, c.col, c.row, c.facing, c.carried);
            fmMain->imWord->setVisible(wordShown);
            // Kept as an image, so the comparison after the press works for whichever picture the
            // arrangement gave him.
            const QImage manPicture = ManLayer->bitmap().image();
            rebuilds->reset();
            drops->reset();

            fmMain->mmPickUp->click();

            EXPECT_FALSE(fmMain->imWord->visible());
            EXPECT_EQ(fieldText(), column);
            if (c.carried)
                expectCarrying(c.carried);
            else
                expectEmptyHanded();
            EXPECT_EQ(ManLayer->bitmap().image(), manPicture);
            // Neither count can be negative, so a sum of zero means that neither a rebuild nor a
            // drop was requested.
            EXPECT_EQ(rebuilds->count() + drops->count(), 0);
            EXPECT_FALSE(fmMain->tmReturn->enabled());
        }
    }
}

// The rules depend on the front cell. Empty with the floor or an item beneath it: the item goes in
// there. Occupied with a free cell above: it goes on top. Empty with nothing beneath: it falls.
// Otherwise the press is refused, which includes row 1, where no cell lies above the occupied one.
TEST_F(CarryTest, SettingDownTakesTheFirstRuleThatFits) {
    // In the order of the letters (a) to (d) that begin the case names.
    enum Rule { InFront, OnTop, Fall, Refuse };
    const struct {
        const char* what;
        const char* field;
        int col, row, facing, kind;
        Rule rule;
        const char* after; // the field right after the press
    } cases[] = {
        {"(a) on the floor in front, never a fall",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n",
         6, 8, 0, 4, InFront,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....4.......\n"},
        {"(a) into the free cell in front, standing on an item",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....11.....\n"
         ".....13.....\n",
         6, 6, 1, 2, InFront,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "......2.....\n"
         ".....11.....\n"
         ".....13.....\n"},
        {"(b) on top of the item in front",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....3.......\n",
         6, 8, 0, 1, OnTop,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "....1.......\n"
         "....3.......\n"},
        {"(b) high up, facing right at the edge column",
         "............\n"
         "............\n"
         "...........4\n"
         "..........14\n"
         "..........14\n"
         "..........14\n"
         "..........14\n"
         "..........14\n",
         11, 3, 1, 3, OnTop,
         "............\n"
         "...........3\n"
         "...........4\n"
         "..........14\n"
         "..........14\n"
         "..........14\n"
         "..........14\n"
         "..........14\n"},
        {"(c) over an empty column: it falls",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....1......\n"
         ".....1......\n"
         ".....1......\n",
         6, 5, 0, 2, Fall,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....1......\n"
         ".....1......\n"
         ".....1......\n"},
        {"(d) the front cell and the one above it occupied",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...2........\n"
         "...2........\n",
         3, 8, 1, 1, Refuse,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...2........\n"
         "...2........\n"},
        {"(d) on row 1 facing an occupied cell",
         "3...........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n",
         2, 1, 0, 4, Refuse,
         "3...........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"
         "34..........\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        arrange(c.field, c.col, c.row, c.facing, c.kind);
        // Taken before the press, so that a refusal can be shown to leave the hero's picture
        // untouched.
        const QImage carrying = ManLayer->bitmap().image();
        drops->reset();

        fmMain->mmPickUp->click();

        EXPECT_EQ(fieldText(), c.after);
        // Only a fall goes through the drop button; placing in front or on top writes the cell
        // directly during the press.
        EXPECT_EQ(drops->count(), c.rule == Fall ? 1 : 0);
        switch (c.rule) {
        case InFront:
        case OnTop:
            expectEmptyHanded();
            expectInvariants();
            EXPECT_TRUE(fmMain->tmReturn->enabled());
            // Placing on top switches to the throwing picture, while placing in front keeps the
            // carrying one. Either stays until the return timer fires.
            EXPECT_TRUE(
                shows(ManLayer, c.rule == OnTop
                                    ? (c.facing == 0 ? fmAnim0->imThrowL : fmAnim0->imThrowR)
                                    : (c.facing == 0 ? fmAnim->CarryLeftFrame2 : fmAnim->CarryRightFrame2)));
            break;
        case Fall:
            // The drop has the item now: the field stays as it is until it lands.
            expectEmptyHanded();
            // Two timers run side by side from here: one moves the falling item, the other brings
            // the hero back to his standing picture.
            EXPECT_TRUE(fmMain->tmDrop->enabled());
            EXPECT_TRUE(fmMain->tmReturn->enabled());
            EXPECT_TRUE(shows(ManLayer, c.facing == 0 ? fmAnim0->imLeftDn : fmAnim0->imRightDn));
            // The full item total is still passed, although the item is now neither in a cell nor
            // in the hands: an item in the air is not a lost one.
            expectInvariants();
            break;
        case Refuse:
            // A refusal must leave every sign of carrying in place, the slow walking interval
            // included, and must not start the return timer.
            expectCarrying(c.kind);
            EXPECT_EQ(ManLayer->bitmap().image(), carrying);
            EXPECT_FALSE(fmMain->tmReturn->enabled());
            expectInvariants();
            break;
        }
    }
}

// The hero stands on column 5, row 5, facing the empty column 6, so setting down can only mean a
// fall. The same press is tried with the drop timer off and on, and the running timer alone must
// turn it into a refusal.
TEST_F(CarryTest, ASetDownThatWouldStartASecondDropIsRefusedWhileAnItemFalls) {
    const char* field = "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "....1.......\n"
                        "....1.......\n"
                        "....1.......\n";
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "an item still falls" : "nothing falls");
        restart();
        arrange(field, 5, 5, 1, 3);
        // Switching the timer on stands for an item in the air; no real one is needed, because the
        // press is made before any time passes.
        fmMain->tmDrop->setEnabled(falling);
        drops->reset();

        fmMain->mmPickUp->click();

        EXPECT_EQ(drops->count(), falling ? 0 : 1);
        if (falling) {
            expectCarrying(3);
            EXPECT_TRUE(shows(ManLayer, fmAnim->CarryRightFrame2));
            EXPECT_FALSE(fmMain->tmReturn->enabled());
        }
        // Holds in both runs for different reasons: refused, the item stays in the hands; let go,
        // it has not landed yet.
        EXPECT_EQ(fieldText(), field);
    }
    // Placing on top needs no drop and goes on while an item falls.
    arrange("............\n............\n............\n............\n"
            "............\n............\n............\n....1.......\n",
            6, 8, 0, 2);
    // The front cell, row 8, column 5, is occupied and row 7 above it is free, so the item goes on
    // top and the running drop timer has no say.
    fmMain->tmDrop->setEnabled(true);
    fmMain->mmPickUp->click();
    expectEmptyHanded();
    EXPECT_EQ(Game.Cells(7, 5), 2);
    // Nothing is really falling, so the timer switched on by hand is switched off again before the
    // test ends.
    fmMain->tmDrop->setEnabled(false);
}

// The item layer must set its own draw mode and not inherit the one its sprite happens to have.
// The first half checks the mode, the second the pixels that the player gets.
TEST_F(CarryTest, TheCarriedItemShowsBlendedWhateverModeItsSpriteIsIn) {
    const char* field = "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "....2.......\n";
    // A column repaint leaves the item sprites copying between its ticks.
    fmAnim->imNosha1->bitmap().setDrawMode(tk::DrawMode::Opaque);
    arrange(field, 6, 8, 0);
    // Set again after the arrangement, which redraws the field, so that the sprite is certain to
    // be opaque at the moment of the press.
    fmAnim->imNosha1->bitmap().setDrawMode(tk::DrawMode::Opaque);
    fmMain->mmPickUp->click();
    expectCarrying(2);
    EXPECT_EQ(NoshaLayer->bitmap().drawMode(), tk::DrawMode::Blend);
    EXPECT_EQ(NoshaLayer->bitmap().image(), fmAnim->imNosha1->bitmap().image());
    // The sprite is shared with the rest of the program, so its mode is put back once the
    // comparison is done.
    fmAnim->imNosha1->bitmap().setDrawMode(tk::DrawMode::Blend);

    // What the player sees: the field through the item's transparent corner,
    // not a grey square (the field is made red to tell the two apart).
    ASSERT_EQ(qAlpha(fmAnim->imNosha1->bitmap().pixel(0, 0)), 0) << "the sprite's corner is transparent";
    // Done after the lift, so that no repaint from the press covers the red before the view is
    // rendered.
    fmMain->imField->bitmap().fill(qRgb(255, 0, 0));
    const QImage view = fmMain->imField->render();
    const QRect at = NoshaLayer->location().rounded();
    // The item must reach further left than the hero. Otherwise the sampled pixel could belong to
    // his picture and would prove nothing about blending.
    ASSERT_LT(at.left(), ManLayer->location().rounded().left()) << "the hero does not cover the corner";
    // The mask drops the alpha byte, leaving red, green and blue to compare.
    EXPECT_EQ(view.pixel(at.left(), at.top()) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(view.pixel(at.left(), at.top()) & 0xFFFFFF, kGrey & 0xFFFFFF);
}

// The hero on column 10 faces the single item on column 11. The pace is checked through the two
// expect helpers, which read the walking timer's interval after every press.
TEST_F(CarryTest, TheSpaceKeyLiftsAndSetsDownAndTheWalkingPaceFollows) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "..........1.\n",
            10, 8, 1);
    tktest::pressKey(Qt::Key_Space);
    expectCarrying(1);
    // The lock takes the key away, the carried item stays.
    fmMain->mmEnabler->click();
    // While locked, this press would otherwise set the item down, as the gap in front is free and
    // on the floor.
    tktest::pressKey(Qt::Key_Space);
    expectCarrying(1);
    // The same control releases the lock, so the next press counts again.
    fmMain->mmEnabler->click();
    // The gap the lift left in front takes the item back at once.
    tktest::pressKey(Qt::Key_Space);
    expectEmptyHanded();
    EXPECT_EQ(Game.Cells(8, 11), 1);
    // The total guards against a copy: the item has to be back in its cell once, with nothing left
    // elsewhere.
    EXPECT_EQ(Game.Cells.count(), 1);
}

// Both ways of placing are followed to the end, as they show different pictures in the meantime.
// Facing left, the front cell is bare floor; facing right, it holds an item, so the carried one
// goes on top.
TEST_F(CarryTest, TheHeroStandsAgain400MsAfterTheItemLeftHisHands) {
    const struct {
        const char* what;
        int facing;
        const char* field;
        const char* during;
        const char* after;
    } cases[] = {
        {"placed in front, facing left", 0,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n",
         "CarryLeftFrame2", "imLeftB"},
        {"placed on top, facing right", 1,
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".......4....\n",
         "imThrowR", "imRightB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        arrange(c.field, 7, 8, c.facing, 2);
        fmMain->mmPickUp->click();
        ASSERT_TRUE(fmMain->tmReturn->enabled());
        // One millisecond short of the interval, so together with the single step below the change
        // is pinned to exactly 400.
        advance(399);
        EXPECT_TRUE(shows(ManLayer, spriteNamed(c.during)));
        advance(1);
        EXPECT_TRUE(shows(ManLayer, spriteNamed(c.after)));
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_EQ(fmMain->tmReturn->interval(), 400);
    }
}

// The timer is armed by hand here, without a set-down, so its handler is tested alone. The 2400
// case stands for a longer wait: it must run its full length once, after which the interval is 400
// again for the next use.
TEST_F(CarryTest, TheReturnHidesTheWordAndPutsItsIntervalBack) {
    const struct {
        int interval;
        bool wordShown;
    } cases[] = {{400, false}, {400, true}, {2400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        arrange("............\n............\n............\n............\n"
                "............\n............\n............\n............\n",
                7, 8, 1);
        // Any picture other than the standing one will do; without it the check after the timer
        // would pass even if the handler did nothing.
        ManLayer->setBitmap(fmAnim0->imThrowR->bitmap());
        fmMain->imWord->setVisible(c.wordShown);
        fmMain->tmReturn->setInterval(c.interval);
        fmMain->tmReturn->setEnabled(true);
        // Up to the last millisecond the word must stay as it was, so hiding it belongs to the
        // firing and not to the arming.
        advance(c.interval - 1);
        EXPECT_EQ(fmMain->imWord->visible(), c.wordShown);
        advance(1);
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_TRUE(shows(ManLayer, fmAnim->imRightB));
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_EQ(fmMain->tmReturn->interval(), 400);
        // It fires once only.
        advance(2000);
        EXPECT_FALSE(fmMain->tmReturn->enabled());
    }
}

// The raise needs an occupied front cell and a row above the hero. The stacks on columns 4 and 6
// are two high, so in the first two cases the cell above the front one is occupied as well, and
// the item is still raised. One cell is 64 wide and high, hence 64 to the side and -64 upwards.
TEST_F(CarryTest, RaisingTheItemForAClimbMovesItAheadWhenTheClimbCanStart) {
    const char* field = "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "............\n"
                        "2..2.1......\n"
                        "13.2.1.....1\n";
    const struct {
        const char* what;
        int col, row, facing;
        float dx, dy; // the move of the carried item; 0, 0: none
        const char* picture;
    } cases[] = {
        {"facing left onto an item", 5, 8, 0, -64, -64, "imThrowL"},
        {"facing right onto an item", 5, 8, 1, 64, -64, "imThrowR"},
        {"facing left, nothing in front", 4, 6, 0, 0, 0, "CarryLeftFrame2"},
        {"facing right, nothing in front", 7, 8, 1, 0, 0, "CarryRightFrame2"},
        {"facing the left edge", 1, 6, 0, 0, 0, "CarryLeftFrame2"},
        {"facing the right edge", 12, 7, 1, 0, 0, "CarryRightFrame2"},
        {"on row 1", 5, 1, 0, 0, 0, "CarryLeftFrame2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arrange(field, c.col, c.row, c.facing, 4);
        // Without the filled column, the front cell would be empty and the case would not show
        // that row 1 itself prevents the raise. These cells are written after arrange has counted,
        // so the item total no longer fits and is not checked in this test.
        if (c.row == 1) {
            // A full column in front of the hero on row 1.
            for (int r = 1; r <= kRows; ++r)
                Game.Cells(r, c.col - 1) = 1;
        }
        const std::string before = fieldText();
        // Taken before the press and then shifted, so the check concerns the move alone and not
        // where carrying first put the item.
        tk::FloatRect expected = NoshaLayer->location();
        expected.offset(c.dx, c.dy);

        fmMain->btAltPickUp->click();

        EXPECT_EQ(NoshaLayer->location(), expected);
        EXPECT_TRUE(shows(ManLayer, spriteNamed(c.picture)));
        EXPECT_EQ(fieldText(), before);
        // Raising is no release: the item keeps its kind, the flags and the carrying pace.
        expectCarrying(4);
    }
}

// The height is the landing row less the row it was let go from. From row 6 to row 8 makes 2 and
// the item survives; from row 5 it makes 3 and it breaks, leaving the cell empty.
TEST_F(CarryTest, ALetFallItemStaysOrSmashesByItsHeightAndTheHeroStandsAgain) {
    const struct {
        const char* what;
        int row;
        int smashes;
        Byte landed; // what row 8 of the front column holds at the end
    } cases[] = {
        {"from row 6, two rows: it stays", 6, 0, 3},
        {"from row 5, three rows: it smashes", 5, 1, kEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Builds the field as text: 8 rows of 13 characters, the last of each replaced by a
        // newline at index 12, 25 and so on.
        std::string field(8 * 13, '.');
        for (int r = 1; r <= kRows; ++r)
            field[std::size_t(r * 13 - 1)] = '\n';
        // Offset 6 is column 7, the pillar the hero stands on. It reaches from just below him to
        // the floor, so his height sets the length of the fall into the empty column 8.
        for (int r = c.row + 1; r <= kRows; ++r)
            field[std::size_t((r - 1) * 13 + 6)] = '4';
        arrange(field, 7, c.row, 1, 3);
        // Created anew for each case, after the arrangement, so it counts only breakages caused by
        // the press that follows.
        fieldtest::SmashCounter smashes;

        fmMain->mmPickUp->click();
        advance(399);
        EXPECT_TRUE(shows(ManLayer, fmAnim0->imRightDn));
        advance(1);
        EXPECT_TRUE(shows(ManLayer, fmAnim->imRightB));
        // Long enough for the item to land and any breakage to be over before the final state is
        // examined.
        advance(3000);

        EXPECT_EQ(smashes.count(), c.smashes);
        EXPECT_EQ(Game.Cells(8, 8), c.landed);
        expectEmptyHanded();
        // A broken item is subtracted from the total: from row 5 there are three in the pillar and
        // one carried, so 4 - 1 = 3 remain.
        expectInvariants(c.smashes);
    }
}

TEST_F(CarryTest, WhileAnItemFallsTheHeroMayLiftAnotherButNotLetItFall) {
    // He stands on column 5; column 4 beside him, column 6 empty below him.
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "...2........\n"
            "...21.......\n"
            "...21.......\n"
            "...21.......\n",
            5, 5, 1, 3);
    fieldtest::SmashCounter smashes;

    fmMain->mmPickUp->click(); // the first falls down column 6
    // The rest of the test relies on the first item being in the air, so it stops here if the drop
    // did not start.
    ASSERT_TRUE(fmMain->tmDrop->enabled());
    fmMain->mmBTLeft->click(); // turning takes no time
    fmMain->mmPickUp->click(); // lifts from column 4
    // Lifting needs no drop, so the running one does not get in its way.
    expectCarrying(2);
    fmMain->mmBTRight->click();
    fmMain->mmPickUp->click(); // would start a second drop: refused
    expectCarrying(2);
    // The counter has not been reset since set-up, so 1 is the first drop and the refused press
    // added none.
    EXPECT_EQ(drops->count(), 1);
    EXPECT_TRUE(shows(ManLayer, fmAnim->CarryRightFrame2));

    // The first lands where it was let go and smashes; the second is still in the hands.
    advance(2000);
    // The fall from row 5 to row 8 is three rows, enough to break the item. Eight items were
    // placed, so seven must remain, the carried one among them.
    EXPECT_EQ(smashes.count(), 1);
    expectCarrying(2);
    expectInvariants(1);

    // Now nothing falls, and the same press lets it go.
    fmMain->mmPickUp->click();
    EXPECT_EQ(drops->count(), 2);
    advance(2000);
    EXPECT_EQ(smashes.count(), 2);
    expectEmptyHanded();
    // The second falls the same three rows and breaks too. Six of the eight are left, three each
    // in columns 4 and 5.
    expectInvariants(2);
}

// A column slide changes the draw mode of the item sprites while it runs. This test lifts an item
// between two of its ticks and checks the mode both at once and after the slide has ended.
TEST_F(CarryTest, AnItemLiftedDuringAColumnSlideShowsBlended) {
    arrange("............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "....1.......\n"
            "....3.2.....\n",
            6, 8, 0);
    fmMain->mmPickUp->click(); // lifts the 3 and starts the slide of column 5
    advance(20);
    // The 1 above has not left row 7 yet, so row 8 in front is still free and, being the floor,
    // takes the 3 back while the slide is running.
    fmMain->mmPickUp->click(); // puts it back into the gap
    advance(20);               // the slide's next tick
    // The case is worthless unless the slide is still going when the next item is lifted, so the
    // test stops here if it has ended.
    ASSERT_TRUE(fmMain->tmRebuild->enabled());

    fmMain->mmBTRight->click();
    fmMain->mmPickUp->click(); // the 2 on the other side
    expectCarrying(2);
    EXPECT_EQ(NoshaLayer->bitmap().drawMode(), tk::DrawMode::Blend);
    advance(200);
    expectInvariants();
    // Checked a second time because the remaining ticks and the end of the slide must not change
    // the mode of the item in the hands.
    EXPECT_EQ(NoshaLayer->bitmap().drawMode(), tk::DrawMode::Blend);
}
