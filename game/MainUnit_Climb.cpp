// SPDX-License-Identifier: GPL-3.0-or-later
// Climbing, stepping down and falling.
#include "game/AnimUnit.h"
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"

namespace {

// What differs between the two sides. dx and dcol must both mean one cell the same way, or the
// layer and Game.ManCol drift apart.
struct ClimbSide {
    tk::ImageView* frames[4];
    float dx;
    int dcol;
};

// One climb tick, to either side; the cell changes at the fifth.
void ClimbStep(TfmMain& m, tk::Timer* timer, const ClimbSide& side, bool left) {
    switch (Game.ClimbPhase) {
    case 1:
        ShowOnMan(side.frames[0]);
        break;
    case 2:
        // The vertical moves of phases 2 to 4 add up to one cell, -64 - 25 + 25 = -64, so the
        // layer ends where the row and column set in phase 5 say he stands.
        MoveMan(0, -kCellSize);
        ShowOnMan(side.frames[1]);
        break;
    case 3:
        MoveMan(0, -25);
        ShowOnMan(side.frames[2]);
        break;
    case 4:
        MoveMan(side.dx, 25);
        ShowOnMan(side.frames[3]);
        break;
    case 5:
        ShowOnMan(StandingPicture(left ? 0 : 1, false));
        Game.ManCol = Byte(Game.ManCol + side.dcol);
        Game.ManRow = Byte(Game.ManRow - 1);
        if (Game.ManRow == 1)
            m.tmLookAtMe->setEnabled(true);
        // Stopped before MoveShowsOwnPictures is asked below: that counts the climb timers, and
        // this one still running would hold back ShowOutcomePose.
        timer->setEnabled(false);
        if (left)
            BumpLeftEdge();
        else
            BumpRightEdge();
        if (Carrying())
            ShowOnMan(StandingPicture(left ? 0 : 1, true));
        if (!MoveShowsOwnPictures())
            ShowOutcomePose();
        break;
    default:
        break;
    }
    ++Game.ClimbPhase;
}

} // namespace

void TfmMain::mmUpClick(tk::Component*) {
    HideWord();
    if (HeroWalksOrClimbs() || FacesWall())
        return;
    // The carried item goes ahead at once, to where it belongs after the climb.
    if (Carrying())
        btAltPickUp->click();
    // A finished climb leaves the phase at 6, where a tick does nothing, so the next has to start
    // again from 1.
    Game.ClimbPhase = 1;
    if (Game.Facing == 0) {
        if (Game.ManCol != 1 && Game.ManRow != 1 && Game.Cells.occupied(Game.ManRow, Game.ManCol - 1))
            tmClimbL->setEnabled(true);
    } else {
        if (Game.ManCol != kCols && Game.ManRow != 1 && Game.Cells.occupied(Game.ManRow, Game.ManCol + 1))
            tmClimbR->setEnabled(true);
    }
}

void TfmMain::tmClimbLTimer(tk::Component*) {
    const ClimbSide side{
        {fmAnim0->imKlimbL1, fmAnim0->imKlimbL2, fmAnim0->imKlimbL3, fmAnim0->imKlimbL4}, -kCellSize, -1};
    ClimbStep(*this, tmClimbL, side, true);
}

void TfmMain::tmClimbRTimer(tk::Component*) {
    const ClimbSide side{
        {fmAnim0->imKlimbR1, fmAnim0->imKlimbR2, fmAnim0->imKlimbR3, fmAnim0->imKlimbR4}, kCellSize, 1};
    ClimbStep(*this, tmClimbR, side, false);
}

void TfmMain::mmDownClick(tk::Component*) {
    HideWord();
    if (Game.ManRow == kRows)
        return;
    // A walk step that ends over a gap starts a fall; a step-down beside it
    // would move the hero down twice and upset the lock, so it waits.
    if (tmMove->enabled())
        return;
    // Stepping down from the top row, Game.ManRow stays 1 until the last phase, so the idle timer
    // would not stop by itself and would draw over these pictures.
    tmLookAtMe->setEnabled(false);
    Game.DownPhase = 0;
    mmEnabler->click();
    tmDown->setEnabled(true);
}

void TfmMain::tmDownTimer(tk::Component*) {
    switch (Game.DownPhase) {
    case 0:
        ShowOnMan(fmAnim0->imDown1);
        break;
    case 1:
        ShowOnMan(fmAnim0->imDown0);
        // The layer drops a whole cell here; Game.ManRow and the carried item follow one tick
        // later.
        MoveMan(0, kCellSize);
        break;
    case 2:
        ShowOnMan(StandingPicture(Game.Facing, false));
        if (Carrying())
            ShowOnMan(StandingPicture(Game.Facing, true));
        MoveNosha(0, kCellSize);
        tmDown->setEnabled(false);
        Game.ManRow = Byte(Game.ManRow + 1);
        mmEnabler->click();
        if (!MoveShowsOwnPictures())
            ShowOutcomePose();
        break;
    default:
        break;
    }
    ++Game.DownPhase;
}

void TfmMain::btDownClick(tk::Component*) {
    if (Game.ManRow == kRows || Game.Cells.occupied(Game.ManRow + 1, Game.ManCol))
        return;
    tmLookAtMe->setEnabled(false);
    Game.FlyOffset = 0;
    ShowOnMan(fmAnim0->imZont);
    mmEnabler->click();
    tmFly->setEnabled(true);
}

void TfmMain::tmFlyTimer(tk::Component*) {
    MoveMan(0, 16);
    Game.FlyOffset += 16;
    // Four ticks of 16 px make a cell, and only then does the row change. From row 3 with the
    // first item below in row 6, he reaches row 4 after 64 px and lands in row 5 after 128 px, on
    // the eighth tick.
    if (Game.FlyOffset % kCellSize == 0)
        Game.ManRow = Byte(Game.ManRow + 1);
    // Row 9 is the floor, which Cells.at answers as occupied.
    if (Game.Cells.at(Game.ManRow + 1, Game.ManCol) == kEmpty && Game.ManRow != kRows)
        return;
    Game.FlyOffset = 0;
    tmFly->setEnabled(false);
    ShowOnMan(StandingPicture(Game.Facing, false));
    // These come after the standing picture, so that an empty-handed hero landing at an edge shows
    // the bump picture instead.
    BumpRightEdge();
    BumpLeftEdge();
    mmEnabler->click();
    ShowOutcomePose();
}
