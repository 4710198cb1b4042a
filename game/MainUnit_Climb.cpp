// SPDX-License-Identifier: GPL-3.0-or-later
// Climbing, stepping down and falling.
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"

namespace {

bool Carrying() {
    return PickUpMode && NoshaHeld;
}

void Show(tk::ImageView* sprite) {
    ManLayer->setBitmap(sprite->bitmap());
}

void MoveMan(float dx, float dy) {
    ManRect = ManLayer->location();
    ManRect.offset(dx, dy);
    ManLayer->setLocation(ManRect);
}

void MoveNosha(float dx, float dy) {
    NoshaRect = NoshaLayer->location();
    NoshaRect.offset(dx, dy);
    NoshaLayer->setLocation(NoshaRect);
}

void Beep() {
    if (SoundOn)
        fmSound->mpBeep->play();
}

// An empty-handed hero who arrives at an edge flattens his nose against it.
void LeftEdgeRule() {
    if (!Carrying() && ManLayer->location().left <= 0) {
        Show(fmAnim->imLe);
        Beep();
    }
}

void RightEdgeRule() {
    if (!Carrying() && ManLayer->location().left >= 689) {
        Show(fmAnim->imRi);
        Beep();
    }
}

void HideWord(TfmMain& m) {
    if (m.imWord->visible())
        m.imWord->setVisible(false);
}

struct ClimbSide {
    tk::ImageView* frames[4];
    float dx;
    int dcol;
};

// One climb tick, to either side; the cell changes at the fifth.
void ClimbStep(TfmMain& m, tk::Timer* timer, const ClimbSide& side, bool left) {
    switch (ClimbPhase) {
    case 1:
        Show(side.frames[0]);
        break;
    case 2:
        MoveMan(0, -64);
        Show(side.frames[1]);
        break;
    case 3:
        MoveMan(0, -25);
        Show(side.frames[2]);
        break;
    case 4:
        MoveMan(side.dx, 25);
        Show(side.frames[3]);
        break;
    case 5:
        Show(left ? fmAnim->imLeftB : fmAnim->imRightB);
        ManCol = Byte(ManCol + side.dcol);
        ManRow = Byte(ManRow - 1);
        if (ManRow == 1)
            m.tmLookAtMe->setEnabled(true);
        timer->setEnabled(false);
        if (left)
            LeftEdgeRule();
        else
            RightEdgeRule();
        if (Carrying())
            Show(left ? fmAnim->CarryLeftFrame2 : fmAnim->CarryRightFrame2);
        break;
    default:
        break;
    }
    ++ClimbPhase;
}

} // namespace

void TfmMain::mmUpClick(tk::Component*) {
    HideWord(*this);
    if (tmClimbL->enabled() || tmClimbR->enabled() || tmMove->enabled())
        return;
    if ((Facing == 0 && ManCol == 1) || (Facing == 1 && ManCol == 12))
        return;
    // The carried item goes ahead at once, to where it belongs after the climb.
    if (Carrying())
        btAltPickUp->click();
    ClimbPhase = 1;
    if (Facing == 0) {
        if (ManCol != 1 && ManRow != 1 && Cells.occupied(ManRow, ManCol - 1))
            tmClimbL->setEnabled(true);
    } else {
        if (ManCol != 12 && ManRow != 1 && Cells.occupied(ManRow, ManCol + 1))
            tmClimbR->setEnabled(true);
    }
}

void TfmMain::tmClimbLTimer(tk::Component*) {
    const ClimbSide side{
        {fmAnim0->imKlimbL1, fmAnim0->imKlimbL2, fmAnim0->imKlimbL3, fmAnim0->imKlimbL4}, -64, -1};
    ClimbStep(*this, tmClimbL, side, true);
}

void TfmMain::tmClimbRTimer(tk::Component*) {
    const ClimbSide side{
        {fmAnim0->imKlimbR1, fmAnim0->imKlimbR2, fmAnim0->imKlimbR3, fmAnim0->imKlimbR4}, 64, 1};
    ClimbStep(*this, tmClimbR, side, false);
}

void TfmMain::mmDownClick(tk::Component*) {
    HideWord(*this);
    if (ManRow == 8)
        return;
    // A walk step that ends over a gap starts a fall; a step-down beside it
    // would move the hero down twice and upset the lock, so it waits.
    if (tmMove->enabled())
        return;
    tmLookAtMe->setEnabled(false);
    DownPhase = 0;
    mmEnabler->click();
    tmDown->setEnabled(true);
}

void TfmMain::tmDownTimer(tk::Component*) {
    switch (DownPhase) {
    case 0:
        Show(fmAnim0->imDown1);
        break;
    case 1:
        Show(fmAnim0->imDown0);
        MoveMan(0, 64);
        break;
    case 2:
        Show(Facing == 0 ? fmAnim->imLeftB : fmAnim->imRightB);
        if (Carrying())
            Show(Facing == 0 ? fmAnim->CarryLeftFrame2 : fmAnim->CarryRightFrame2);
        MoveNosha(0, 64);
        tmDown->setEnabled(false);
        ManRow = Byte(ManRow + 1);
        mmEnabler->click();
        break;
    default:
        break;
    }
    ++DownPhase;
}

void TfmMain::btDownClick(tk::Component*) {
    if (ManRow == 8 || Cells.occupied(ManRow + 1, ManCol))
        return;
    tmLookAtMe->setEnabled(false);
    FlyOffset = 0;
    Show(fmAnim0->imZont);
    mmEnabler->click();
    tmFly->setEnabled(true);
}

void TfmMain::tmFlyTimer(tk::Component*) {
    MoveMan(0, 16);
    FlyOffset += 16;
    if (FlyOffset % 64 == 0)
        ManRow = Byte(ManRow + 1);
    // Row 9 is the floor, which Cells.at answers as occupied.
    if (Cells.at(ManRow + 1, ManCol) == kEmpty && ManRow != 8)
        return;
    FlyOffset = 0;
    tmFly->setEnabled(false);
    Show(Facing == 0 ? fmAnim->imLeftB : fmAnim->imRightB);
    RightEdgeRule();
    LeftEdgeRule();
    mmEnabler->click();
}
