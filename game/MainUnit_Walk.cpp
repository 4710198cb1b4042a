// SPDX-License-Identifier: GPL-3.0-or-later
// Walking and turning.
#include "game/AnimUnit.h"
#include "game/MainUnit_Hero.h"

namespace {

// What both arrow keys do first; false when a step or a climb is under way.
bool ArrowMayAct(TfmMain& m) {
    HideWord();
    if (m.tmReturn->enabled())
        m.StopReturn();
    // Tested before the reset below: zeroing StepCount in mid-cell would let tmMoveTimer run
    // another kStepsPerCell steps while ManCol changes by only one.
    if (HeroWalksOrClimbs())
        return false;
    Game.StepCount = 0;
    return true;
}

} // namespace

// A press against his facing only turns him; the next press the same way starts tmMove, whose
// ticks do the walking.
void TfmMain::mmBTLeftClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    if (Game.Facing == 1) {
        Game.Facing = 0;
        // Only empty-handed at the edge does he get imLe and the beep; when carrying, the picture
        // set here is replaced just below.
        if (!AtLeftEdge() || carrying) {
            ShowOnMan(fmAnim->imLeftB);
        } else {
            ShowOnMan(fmAnim->imLe);
            Beep();
        }
        if (carrying) {
            ShowOnMan(StandingPicture(Game.Facing, true));
            PlaceNoshaAtHands(Game.Facing);
        }
        return;
    }
    // The cell under the front cell: at the left edge that is the wall, so
    // the edge test below decides.
    if (carrying && Game.ManRow < kRows && Game.Cells.at(Game.ManRow + 1, Game.ManCol - 1) == kEmpty)
        return;
    if (!AtLeftEdge())
        tmMove->setEnabled(true);
}

void TfmMain::mmBTRightClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    if (Game.Facing == 0) {
        Game.Facing = 1;
        if (!AtRightEdge() || carrying) {
            ShowOnMan(fmAnim->imRightB);
        } else {
            ShowOnMan(fmAnim->imRi);
            Beep();
        }
        if (carrying) {
            ShowOnMan(StandingPicture(Game.Facing, true));
            PlaceNoshaAtHands(Game.Facing);
        }
        return;
    }
    // Carrying, he does not step out over a drop: from row 7, column 5 this tests cell (8, 6). In
    // column 12 it asks at() for column 13, gets kSolid, and the edge test decides.
    if (carrying && Game.ManRow < kRows && Game.Cells.at(Game.ManRow + 1, Game.ManCol + 1) == kEmpty)
        return;
    if (!AtRightEdge())
        tmMove->setEnabled(true);
}

void TfmMain::tmMoveTimer(tk::Component*) {
    if (Game.Facing == 0)
        mmLeft->click();
    else
        mmRight->click();
    if (Game.StepCount != kStepsPerCell)
        return;
    tmMove->setEnabled(false);
    // ManCol changes only after the last step, and before the test below, which must look under
    // the cell he has reached: from (7, 5) going left, that is (8, 4).
    if (Game.Facing == 0)
        --Game.ManCol;
    else
        ++Game.ManCol;
    // On row 8 the floor carries him.
    if (Game.ManRow < kRows && Game.Cells.at(Game.ManRow + 1, Game.ManCol) == kEmpty)
        btDown->click();
    if (!MoveShowsOwnPictures())
        ShowOutcomePose();
}

void TfmMain::mmLeftClick(tk::Component*) {
    MoveMan(-kStepSize, 0);
    // Wrapped before the picture is chosen, so pictures are picked at phases 1 to 4, though the
    // counter can rest at 5 between steps.
    if (Game.WalkPhase == 5)
        Game.WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNoshaAtHands(0);
    ShowOnMan(WalkPicture(true, carrying));
    BumpLeftEdge();
    ++Game.WalkPhase;
    ++Game.StepCount;
}

void TfmMain::mmRightClick(tk::Component*) {
    MoveMan(kStepSize, 0);
    if (Game.WalkPhase == 5)
        Game.WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNoshaAtHands(1);
    ShowOnMan(WalkPicture(false, carrying));
    BumpRightEdge();
    ++Game.WalkPhase;
    ++Game.StepCount;
}
