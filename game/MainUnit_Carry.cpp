// SPDX-License-Identifier: GPL-3.0-or-later
// Lifting, carrying and setting down.
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"

namespace {

// An item of kind 1 … 4 stands there; the floor and the walls are no items.
bool holdsItem(int row, int col) {
    const Byte value = Cells.at(row, col);
    return value >= 1 && value <= 4;
}

} // namespace

void TfmMain::ShowNoshaLayer() {
    NoshaLayer->setVisible(true);
}

void TfmMain::HideNoshaLayer() {
    NoshaLayer->setVisible(false);
}

void TfmMain::mmPickUpClick(tk::Component*) {
    HideWord();
    if (FacesWall())
        return;

    PickUpMode = !PickUpMode;
    const int f = FrontColumn();
    const int r = ManRow;

    if (PickUpMode && !NoshaHeld) {
        // Climbing, the item in front is the one he climbs onto: pulled from
        // under his feet, it would leave him standing in the air.
        const bool climbing = tmClimbL->enabled() || tmClimbR->enabled();
        if (!climbing && holdsItem(r, f)) {
            NoshaHeld = true;
            imField->bitmap().draw((f - 1) * kCellSize, (r - 1) * kCellSize, imEmpty->bitmap());
            NoshaLayer->setTag(Cells(r, f));
            Cells(r, f) = kEmpty;
            btFieldrebuild->click();
            if (const tk::Bitmap32* sprite = ItemPicture(Byte(NoshaLayer->tag()))) {
                NoshaLayer->setBitmap(*sprite);
                // The sprite may be caught in plain-copy mode by a column
                // repaint; the carried item never shows its grey square.
                NoshaLayer->bitmap().setDrawMode(tk::DrawMode::Blend);
            }
            PlaceNoshaAtHands(Facing);
            ShowOnMan(StandingPicture(Facing, true));
            ShowNoshaLayer();
        }
        if (NoshaHeld)
            tmMove->setInterval(110);
        else
            PickUpMode = false;
        return;
    }

    if (!PickUpMode && NoshaHeld) {
        const bool frontEmpty = Cells.at(r, f) == kEmpty;
        const bool belowEmpty = Cells.at(r + 1, f) == kEmpty;
        const bool aboveEmpty = Cells.at(r - 1, f) == kEmpty;
        if (frontEmpty && !belowEmpty) {
            Cells(r, f) = Byte(NoshaLayer->tag());
            HideNoshaLayer();
            tmMove->setInterval(70);
            SettleAndRedraw();
            NoshaHeld = false;
        } else if (r >= 2 && !frontEmpty && aboveEmpty) {
            // Set down during a climb, the climb keeps its own pictures.
            if (!HeroInMotion())
                ShowOnMan(Facing == 0 ? fmAnim0->imThrowL : fmAnim0->imThrowR);
            Cells(r - 1, f) = Byte(NoshaLayer->tag());
            HideNoshaLayer();
            tmMove->setInterval(70);
            SettleAndRedraw();
            NoshaHeld = false;
            tmReturn->setEnabled(true);
        } else if (frontEmpty && belowEmpty && !tmDrop->enabled()) {
            btDropLeft->click();
        } else {
            // Refused; an item still falling keeps the drop to itself.
            PickUpMode = true;
        }
    }

    if (!PickUpMode && !NoshaHeld) {
        tmMove->setInterval(70);
        tmReturn->setEnabled(true);
    }
}

void TfmMain::btAltPickUpClick(tk::Component*) {
    if (ManRow < 2)
        return;
    if (Facing == 0 && holdsItem(ManRow, ManCol - 1)) {
        ShowOnMan(fmAnim0->imThrowL);
        MoveNosha(-kCellSize, -kCellSize);
    } else if (Facing == 1 && holdsItem(ManRow, ManCol + 1)) {
        ShowOnMan(fmAnim0->imThrowR);
        MoveNosha(kCellSize, -kCellSize);
    }
}

void TfmMain::tmReturnTimer(tk::Component*) {
    // A move under way ends in its own standing picture. An item lifted
    // while the word was said stays in his hands.
    if (!HeroInMotion())
        ShowOnMan(StandingPicture(Facing, Carrying()));
    tmReturn->setEnabled(false);
    HideWord();
    tmReturn->setInterval(400);
}
