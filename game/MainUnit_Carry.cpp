// SPDX-License-Identifier: GPL-3.0-or-later
// Lifting, carrying and setting down.
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"

namespace {

// An item stands there; the floor and the walls are no items.
bool holdsItem(int row, int col) {
    return IsItemKind(Game.Cells.at(row, col));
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

    Game.PickUpMode = !Game.PickUpMode;
    const int f = FrontColumn();
    const int r = Game.ManRow;

    if (Game.PickUpMode && !Game.NoshaHeld) {
        // Climbing, the item in front is the one he climbs onto: pulled from
        // under his feet, it would leave him standing in the air.
        const bool climbing = tmClimbL->enabled() || tmClimbR->enabled();
        if (!climbing && holdsItem(r, f)) {
            Game.NoshaHeld = true;
            imField->bitmap().draw((f - 1) * kCellSize, (r - 1) * kCellSize, imEmpty->bitmap());
            NoshaLayer->setTag(Game.Cells(r, f));
            Game.Cells(r, f) = kEmpty;
            btFieldrebuild->click();
            if (const tk::Bitmap32* sprite = ItemPicture(Byte(NoshaLayer->tag()))) {
                NoshaLayer->setBitmap(*sprite);
                // The sprite may be caught in plain-copy mode by a column
                // repaint; the carried item never shows its grey square.
                NoshaLayer->bitmap().setDrawMode(tk::DrawMode::Blend);
            }
            PlaceNoshaAtHands(Game.Facing);
            ShowOnMan(StandingPicture(Game.Facing, true));
            ShowNoshaLayer();
        }
        if (Game.NoshaHeld)
            SetWalkPace(true);
        else
            Game.PickUpMode = false;
        return;
    }

    if (!Game.PickUpMode && Game.NoshaHeld) {
        const bool frontEmpty = Game.Cells.at(r, f) == kEmpty;
        const bool belowEmpty = Game.Cells.at(r + 1, f) == kEmpty;
        const bool aboveEmpty = Game.Cells.at(r - 1, f) == kEmpty;
        if (frontEmpty && !belowEmpty) {
            Game.Cells(r, f) = Byte(NoshaLayer->tag());
            HideNoshaLayer();
            SetWalkPace(false);
            SettleAndRedraw();
            Game.NoshaHeld = false;
        } else if (r >= 2 && !frontEmpty && aboveEmpty) {
            // Set down during a climb, the climb keeps its own pictures.
            if (!MoveShowsOwnPictures())
                ShowOnMan(Game.Facing == 0 ? fmAnim0->imThrowL : fmAnim0->imThrowR);
            Game.Cells(r - 1, f) = Byte(NoshaLayer->tag());
            HideNoshaLayer();
            SetWalkPace(false);
            SettleAndRedraw();
            Game.NoshaHeld = false;
            tmReturn->setEnabled(true);
        } else if (frontEmpty && belowEmpty && !tmDrop->enabled()) {
            btDropLeft->click();
        } else {
            // Refused; an item still falling keeps the drop to itself.
            Game.PickUpMode = true;
        }
    }

    if (!Game.PickUpMode && !Game.NoshaHeld) {
        SetWalkPace(false);
        tmReturn->setEnabled(true);
    }
}

void TfmMain::btAltPickUpClick(tk::Component*) {
    if (Game.ManRow < 2)
        return;
    if (Game.Facing == 0 && holdsItem(Game.ManRow, Game.ManCol - 1)) {
        ShowOnMan(fmAnim0->imThrowL);
        MoveNosha(-kCellSize, -kCellSize);
    } else if (Game.Facing == 1 && holdsItem(Game.ManRow, Game.ManCol + 1)) {
        ShowOnMan(fmAnim0->imThrowR);
        MoveNosha(kCellSize, -kCellSize);
    }
}

void TfmMain::tmReturnTimer(tk::Component*) {
    // A move under way ends in its own standing picture. An item lifted
    // while the word was said stays in his hands.
    if (!MoveShowsOwnPictures())
        ShowOnMan(StandingPicture(Game.Facing, Carrying()));
    tmReturn->setEnabled(false);
    HideWord();
    tmReturn->setInterval(400);
}
