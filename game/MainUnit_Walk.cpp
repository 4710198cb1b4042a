// SPDX-License-Identifier: GPL-3.0-or-later
// Walking and turning.
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "media/SndUnit.h"

namespace {

bool Carrying() {
    return PickUpMode && NoshaHeld;
}

void Beep() {
    if (SoundOn)
        fmSound->mpBeep->play();
}

void Show(tk::ImageView* sprite) {
    ManLayer->setBitmap(sprite->bitmap());
}

// The carried item travels beside the hero: left of him facing left, right of
// him facing right, at his chest.
void PlaceNosha(float dxFromMan) {
    const tk::FloatRect& man = ManLayer->location();
    NoshaRect = NoshaLayer->location();
    NoshaRect.left = man.left + dxFromMan;
    NoshaRect.top = man.top + 55;
    NoshaRect.right = NoshaRect.left + 70;
    NoshaRect.bottom = NoshaRect.top + 70;
    NoshaLayer->setLocation(NoshaRect);
}

// The frame of a sub-step; phases 1…4 (A, B, C, B; carrying 1, 2, 1, 2).
tk::ImageView* WalkFrame(bool left, bool carrying) {
    const bool odd = WalkPhase == 1 || WalkPhase == 3;
    if (carrying) {
        if (left)
            return odd ? fmAnim->CarryLeftFrame1 : fmAnim->CarryLeftFrame2;
        return odd ? fmAnim->CarryRightFrame1 : fmAnim->CarryRightFrame2;
    }
    if (WalkPhase == 1)
        return left ? fmAnim->imLeftA : fmAnim->imRightA;
    if (WalkPhase == 3)
        return left ? fmAnim->imLeftC : fmAnim->imRightC;
    return left ? fmAnim->imLeftB : fmAnim->imRightB;
}

// What both arrow keys do first; false when a step or a climb is under way.
bool ArrowMayAct(TfmMain& m) {
    if (m.imWord->visible())
        m.imWord->setVisible(false);
    if (m.tmReturn->enabled())
        m.tmReturn->setEnabled(false);
    if (m.tmMove->enabled() || m.tmClimbL->enabled() || m.tmClimbR->enabled())
        return false;
    StepCount = 0;
    return true;
}

} // namespace

void TfmMain::mmBTLeftClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    if (Facing == 1) {
        Facing = 0;
        if (ManLayer->location().left > 0 || carrying) {
            Show(fmAnim->imLeftB);
        } else {
            Show(fmAnim->imLe);
            Beep();
        }
        if (carrying) {
            Show(fmAnim->CarryLeftFrame2);
            PlaceNosha(-43);
        }
        return;
    }
    // The cell under the front cell: at the left edge that is the wall, so
    // the edge test below decides.
    if (carrying && ManRow < kRows && Cells.at(ManRow + 1, ManCol - 1) == kEmpty)
        return;
    if (ManLayer->location().left > 0)
        tmMove->setEnabled(true);
}

void TfmMain::mmBTRightClick(tk::Component*) {
    if (!ArrowMayAct(*this))
        return;
    const bool carrying = Carrying();
    if (Facing == 0) {
        Facing = 1;
        if (ManLayer->location().left < 689 || carrying) {
            Show(fmAnim->imRightB);
        } else {
            Show(fmAnim->imRi);
            Beep();
        }
        if (carrying) {
            Show(fmAnim->CarryRightFrame2);
            PlaceNosha(69);
        }
        return;
    }
    if (carrying && ManRow < kRows && Cells.at(ManRow + 1, ManCol + 1) == kEmpty)
        return;
    if (ManLayer->location().left < 689)
        tmMove->setEnabled(true);
}

void TfmMain::tmMoveTimer(tk::Component*) {
    if (Facing == 0)
        mmLeft->click();
    else
        mmRight->click();
    if (StepCount != 8)
        return;
    tmMove->setEnabled(false);
    if (Facing == 0)
        --ManCol;
    else
        ++ManCol;
    // On row 8 the floor carries him.
    if (ManRow < kRows && Cells.at(ManRow + 1, ManCol) == kEmpty)
        btDown->click();
}

void TfmMain::mmLeftClick(tk::Component*) {
    ManRect = ManLayer->location();
    ManRect.offset(-8, 0);
    ManLayer->setLocation(ManRect);
    if (WalkPhase == 5)
        WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNosha(-43);
    Show(WalkFrame(true, carrying));
    if (ManLayer->location().left <= 0 && !carrying) {
        Show(fmAnim->imLe);
        Beep();
    }
    ++WalkPhase;
    ++StepCount;
}

void TfmMain::mmRightClick(tk::Component*) {
    ManRect = ManLayer->location();
    ManRect.offset(8, 0);
    ManLayer->setLocation(ManRect);
    if (WalkPhase == 5)
        WalkPhase = 1;
    const bool carrying = Carrying();
    if (carrying)
        PlaceNosha(69);
    Show(WalkFrame(false, carrying));
    if (ManLayer->location().left >= 689 && !carrying) {
        Show(fmAnim->imRi);
        Beep();
    }
    ++WalkPhase;
    ++StepCount;
}
