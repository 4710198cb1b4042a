// SPDX-License-Identifier: GPL-3.0-or-later
// Walking and turning.
#include "game/AnimUnit.h"
#include "game/MainUnit_Hero.h"

namespace {

// What both arrow keys do first; false when a step or a climb is under way.
bool ArrowMayAct(TfmMain& m) {
    HideWord();
    // Comes before the busy test, so even an arrow press that is then refused cancels the pending
    // return to the standing pose.
    if (m.tmReturn->enabled())
        m.StopReturn();
    if (HeroBusy())
        return false;
    // Reset only when no step is running: a reset after five sub-steps would let the walk run 13
    // instead of 8 and end off the cell.
    StepCount = 0;
    return true;
}

} // namespace

void TfmMain::mmBTLeftClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    // Against his facing, the key only turns him; walking takes another press.
    if (Facing == 1) {
        Facing = 0;
        if (!AtLeftEdge() || carrying) {
            ShowOnMan(fmAnim->imLeftB);
        } else {
            ShowOnMan(fmAnim->imLe);
            Beep();
        }
        if (carrying) {
            ShowOnMan(StandingPicture(Facing, true));
            // Turning left takes the item from 69 px right of his layer's left edge to 43 px left
            // of it.
            PlaceNoshaAtHands(Facing);
        }
        return;
    }
    // The cell under the front cell: at the left edge that is the wall, so
    // the edge test below decides.
    if (carrying && ManRow < kRows && Cells.at(ManRow + 1, ManCol - 1) == kEmpty)
        return;
    if (!AtLeftEdge())
        tmMove->setEnabled(true);
}

void TfmMain::mmBTRightClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    if (Facing == 0) {
        Facing = 1;
        if (!AtRightEdge() || carrying) {
            ShowOnMan(fmAnim->imRightB);
        } else {
            ShowOnMan(fmAnim->imRi);
            Beep();
        }
        if (carrying) {
            ShowOnMan(StandingPicture(Facing, true));
            PlaceNoshaAtHands(Facing);
        }
        return;
    }
    if (carrying && ManRow < kRows && Cells.at(ManRow + 1, ManCol + 1) == kEmpty)
        return;
    if (!AtRightEdge())
        tmMove->setEnabled(true);
}

void TfmMain::tmMoveTimer(tk::Component*) {
    if (Facing == 0)
        mmLeft->click();
    else
        mmRight->click();
    if (StepCount != kStepsPerCell)
        return;
    // The column changes only now, after eight moves of 8 px, and before the gap test, which must
    // look below the new cell. If a fall starts, tmFlyTimer shows the outcome pose on landing.
    tmMove->setEnabled(false);
    if (Facing == 0)
        --ManCol;
    else
        ++ManCol;
    // On row 8 the floor carries him.
    if (ManRow < kRows && Cells.at(ManRow + 1, ManCol) == kEmpty)
        btDown->click();
    if (!HeroInMotion())
        ShowOutcomePose();
}

void TfmMain::mmLeftClick(tk::Component*) {
    MoveMan(-kStepSize, 0);
    // WalkPhase carries on from one cell to the next; eight sub-steps run through its four frames
    // twice.
    if (WalkPhase == 5)
        WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNoshaAtHands(0);
    ShowOnMan(WalkPicture(true, carrying));
    // Must follow the walking picture, which would cover the nose. Entering column 1 his layer
    // goes from 49 to -15, so the edge already counts at the seventh sub-step, at -7.
    BumpLeftEdge();
    ++WalkPhase;
    ++StepCount;
}

void TfmMain::mmRightClick(tk::Component*) {
    MoveMan(kStepSize, 0);
    if (WalkPhase == 5)
        WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNoshaAtHands(1);
    ShowOnMan(WalkPicture(false, carrying));
    BumpRightEdge();
    ++WalkPhase;
    ++StepCount;
}
