// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/overlap_fixture.h"

#include "flow/ExUnit.h"
#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"

#include <initializer_list>

namespace overlaptest {

// Plays an untimed game on the virtual clock one handler at a time and checks its state after
// each. arrange(), rearrange() or countAfresh() sets the counts, then run() fires a handler, has
// noteMoves() record which moves ended and lets holds() turn the list from faults() into one test
// failure. itemsLeft and smashBase tie these together: the items expected in play are itemsLeft
// less the smashes since smashBase, so a helper that changes the field or the progress must keep
// both in step.
void untimedGame(TfmSettings& dialog) {
    if (dialog.cbByTime->checked())
        dialog.cbByTime->toggle();
    dialog.btOK->click();
}

namespace {

bool running(const tk::Timer* timer) {
    return timer->running();
}

// Built from the form globals at each call, so no pointer outlives a game that restart() has torn
// down. heroPictureName() takes the first match, so the order settles the name if two sprites
// match.
std::vector<tk::ImageView*> everyHeroPicture() {
    auto* a = fmAnim;
    auto* z = fmAnim0;
    auto* d = DLLForm;
    return {a->imLeftB,
            a->imRightB,
            a->CarryLeftFrame2,
            a->CarryRightFrame2,
            a->CarryLeftFrame1,
            a->CarryRightFrame1,
            a->imLeftA,
            a->imLeftC,
            a->imRightA,
            a->imRightC,
            a->imLe,
            a->imRi,
            z->imKlimbL1,
            z->imKlimbL2,
            z->imKlimbL3,
            z->imKlimbL4,
            z->imKlimbR1,
            z->imKlimbR2,
            z->imKlimbR3,
            z->imKlimbR4,
            z->imDown1,
            z->imDown0,
            z->imZont,
            z->imThrowL,
            z->imThrowR,
            z->imLeftDn,
            z->imRightDn,
            z->imLookatme0,
            z->imLookatme1,
            z->imLookatme2,
            z->imLookatme3,
            d->imFace,
            d->imYouWin,
            d->imBackSide1,
            fmMain->picimMan};
}

bool showsOneOf(std::initializer_list<const tk::ImageView*> sprites) {
    for (const tk::ImageView* sprite : sprites)
        if (fieldtest::shows(*ManLayer, sprite))
            return true;
    return false;
}

bool gameLost() {
    return fmLoser->visible();
}

} // namespace

std::string heroPictureName() {
    for (tk::ImageView* sprite : everyHeroPicture())
        if (fieldtest::shows(*ManLayer, sprite))
            return sprite->name().toStdString();
    return "(another picture)";
}

void OverlapTest::SetUp() {
    GameTest::SetUp();
    startProgram(untimedGame);
    // The counter is made once the game has started, and TearDown() drops it before the game goes.
    smashes = std::make_unique<fieldtest::SmashCounter>();
}

void OverlapTest::TearDown() {
    smashes.reset();
    GameTest::TearDown();
}

void OverlapTest::arrange(const fieldtest::Rows& rows, Byte facing, Byte carried) {
    // A level start first ends whatever the case before left running.
    startLevel(untimedGame);
    // Untimed: no clock on screen, whatever the case before showed.
    fmMain->tmTime->setEnabled(false);
    SetTimed(false);
    fieldtest::arrange(rows, facing, carried);
    SettleAndRedraw();
    // The bar gets the same maximum as the goal, so its position can follow the count of smashes
    // that faults() compares it with.
    Session.DestroyGoal = 255;
    fmMain->pbDestruct->setMax(Session.DestroyGoal);
    fmMain->pbDestruct->setPosition(0);
    countAfresh();
    // countAfresh() sees only what lies in Cells; a carried item is outside them. Three items on
    // the field and one carried make 4.
    itemsLeft += carried ? 1 : 0;
}

void OverlapTest::countAfresh() {
    itemsLeft = Game.Cells.count();
    smashBase = smashes->count();
    // Old flags would let the first handlers of a new case pass for the end of an overlap.
    climbing_ = stepping_ = climbEndedInStep_ = stepEndedInClimb_ = false;
}

void OverlapTest::rearrange(const fieldtest::Rows& rows, Byte facing, Byte carried) {
    fieldtest::arrange(rows, facing, carried);
    SettleAndRedraw();
    // Smashes already counted are added because faults() takes them off again: 5 items on the new
    // field after 2 smashes give 7, and 7 - 2 is 5.
    itemsLeft = Game.Cells.count() + (carried ? 1 : 0) + (smashes->count() - smashBase);
}

void OverlapTest::sayWord() {
    // Lowering the base makes one more smash without an item gone, so itemsLeft rises to match.
    // With 6 items and no smash yet, faults() then expects 7 - 1 = 6 items and a progress of 1.
    --smashBase;
    ++itemsLeft;
    fmMain->btSay->click();
}

void OverlapTest::runClock(int tenths) {
    // 754 tenths become 1 minute, 75 % 60 = 15 seconds and 4 tenths.
    Session.TimeMin = tenths / 600;
    Session.TimeSec = tenths / 10 % 60;
    Session.TimeTenths = tenths % 10;
    fmMain->mmTime->click();
}

void OverlapTest::noteMoves() {
    TfmMain& m = *fmMain;
    const bool climbing = running(m.tmClimbL) || running(m.tmClimbR);
    const bool stepping = running(m.tmDown);
    // A flag is raised when one move stops while the other still runs, and it holds until that
    // other move stops too. If both stop in the same handler, neither flag stays up.
    if (!stepping)
        climbEndedInStep_ = false;
    else if (climbing_ && !climbing)
        climbEndedInStep_ = true;
    if (!climbing)
        stepEndedInClimb_ = false;
    else if (stepping_ && !stepping)
        stepEndedInClimb_ = true;
    // Stored last, since the comparisons above need the state before this handler.
    climbing_ = climbing;
    stepping_ = stepping;
}

std::vector<std::string> OverlapTest::faults() {
    TfmMain& m = *fmMain;
    const int smashed = smashes->count() - smashBase;
    std::vector<std::string> bad = fieldtest::checkInvariants(itemsLeft - smashed);
    auto fail = [&bad](const std::string& text) { bad.push_back(text); };

    // Every smash is counted once, when its explosion ends, unless the game it
    // belonged to is over.
    const int pending = running(m.tmExplo) ? 1 : 0;
    // A running explosion is in the counter but not yet on the bar: 3 smashed with one exploding
    // must show 2.
    if (!m.imYouWintxt->visible() && !gameLost() && m.pbDestruct->position() != smashed - pending)
        fail("progress " + std::to_string(m.pbDestruct->position()) + " after " + std::to_string(smashed) +
             " smashed, " + std::to_string(pending) + " exploding");

    // The hero's moves own his picture while they run.
    const bool left = Game.Facing == fieldtest::kFacingLeft;
    const bool carrying = Game.PickUpMode && Game.NoshaHeld;
    const tk::ImageView* standing = fieldtest::standingSprite(Game.Facing, carrying);
    const tk::ImageView* edge = left ? fmAnim->imLe : fmAnim->imRi;
    const bool climbing = running(m.tmClimbL) || running(m.tmClimbR);
    const bool stepping = running(m.tmDown);
    const bool falling = running(m.tmFly);
    const bool walking = running(m.tmMove);
    // Tested before the other moves, so a fall that overlaps a climb or a step must still show its
    // own picture.
    if (falling) {
        if (!showsOneOf({fmAnim0->imZont}))
            fail("falling, the hero shows " + heroPictureName());
    } else if (climbing || stepping) {
        // When a climb and a step overlap, a picture that suits either of them is enough.
        bool fits = false;
        if (climbing) {
            const bool l = running(m.tmClimbL);
            fits = fits || Game.ClimbPhase == 1 ||
                   showsOneOf({l ? fmAnim0->imKlimbL1 : fmAnim0->imKlimbR1,
                               l ? fmAnim0->imKlimbL2 : fmAnim0->imKlimbR2,
                               l ? fmAnim0->imKlimbL3 : fmAnim0->imKlimbR3,
                               l ? fmAnim0->imKlimbL4 : fmAnim0->imKlimbR4});
            // The step that ended during this climb may have left the hero standing or at the
            // edge.
            fits = fits || (stepEndedInClimb_ && showsOneOf({standing, edge}));
        }
        if (stepping) {
            fits = fits || Game.DownPhase == 0 || showsOneOf({fmAnim0->imDown1, fmAnim0->imDown0});
            fits = fits || (climbEndedInStep_ && showsOneOf({standing, edge}));
        }
        if (!fits)
            fail(std::string(climbing ? "climbing" : "stepping down") + ", the hero shows " +
                 heroPictureName());
    } else if (!walking) {
        // A check that passes lets the chain go on, so a carrying hero in the win show or a lost
        // game reaches the last one; that is why its list holds the outcome pictures too.
        if (m.imYouWintxt->visible() && !showsOneOf({DLLForm->imYouWin}))
            fail("in the win show the hero shows " + heroPictureName());
        else if (gameLost() && !showsOneOf({DLLForm->imBackSide1}))
            fail("in a lost game the hero shows " + heroPictureName());
        else if (carrying && !showsOneOf({standing, left ? fmAnim0->imThrowL : fmAnim0->imThrowR,
                                          DLLForm->imFace, DLLForm->imYouWin, DLLForm->imBackSide1}))
            fail("carrying at rest, the hero shows " + heroPictureName());
    }

    // The pause keeps the keys off whatever else runs.
    if (m.pnPause->visible())
        for (tk::MenuItem* item : {m.mmPickUp, m.mmUp, m.mmBTLeft, m.mmBTRight, m.mmDown})
            if (item->enabled())
                fail(item->name().toStdString() + " enabled during the pause");

    // The main window takes keys unless a question or an outcome stands over it.
    const bool covered = fmNewGm->visible() || fmExit->visible() || fmWinner->visible() || gameLost() ||
                         m.imYouWintxt->visible();
    // Equality is the fault in both directions: enabled while covered, or disabled while clear.
    if (m.enabled() == covered)
        fail(std::string("the main window is ") + (m.enabled() ? "enabled" : "disabled") +
             (covered ? " under a question or an outcome" : " with nothing over it"));
    if (fmWinner->visible() && !m.imYouWintxt->visible())
        fail("the win dialog stands over a game not won");
    return bad;
}

bool OverlapTest::holds() {
    const std::vector<std::string> found = faults();
    if (found.empty())
        return true;
    std::string text = context + " at " + std::to_string(clock.now()) + " ms:\n";
    for (const std::string& f : found)
        text += "  " + f + "\n";
    text += fieldtest::cellsText() + "hero at column " + std::to_string(Game.ManCol) + ", row " +
            std::to_string(Game.ManRow) + "\n";
    ADD_FAILURE() << text;
    return false;
}

bool OverlapTest::run(qint64 ms) {
    const qint64 end = clock.now() + ms;
    // noteMoves() comes before holds(), because faults() reads the flags it sets.
    while (clock.fireNext(end)) {
        noteMoves();
        if (!holds())
            return false;
    }
    // Covers the time after the last handler, so a run without faults ends exactly `ms` later.
    clock.advanceTo(end);
    return true;
}

} // namespace overlaptest
