// SPDX-License-Identifier: GPL-3.0-or-later
// Lifting, carrying and setting down.
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "media/AnimUn0.h"

namespace {

bool facesEdge() {
    return (Facing == 0 && ManCol == 1) || (Facing == 1 && ManCol == 12);
}

// An item of kind 1 … 4 stands there; the floor and the walls are no items.
bool holdsItem(int row, int col) {
    const Byte value = Cells.at(row, col);
    return value >= 1 && value <= 4;
}

// The carried item at the hero's hands, taken from where his layer stands now.
void placeAtHands() {
    const tk::FloatRect man = ManLayer->location();
    NoshaRect.left = Facing == 0 ? man.left - 43 : man.left + 69;
    NoshaRect.top = man.top + 55;
    NoshaRect.right = NoshaRect.left + 70;
    NoshaRect.bottom = NoshaRect.top + 70;
    NoshaLayer->setLocation(NoshaRect);
}

void showOnMan(const tk::ImageView* sprite) {
    ManLayer->setBitmap(sprite->bitmap());
}

} // namespace

void TfmMain::ShowNoshaLayer() {
    NoshaLayer->setVisible(true);
}

void TfmMain::HideNoshaLayer() {
    NoshaLayer->setVisible(false);
}

void TfmMain::mmPickUpClick(tk::Component*) {
    if (imWord->visible())
        imWord->setVisible(false);
    if (facesEdge())
        return;

    PickUpMode = !PickUpMode;
    const int f = FrontColumn();
    const int r = ManRow;

    if (PickUpMode && !NoshaHeld) {
        if (holdsItem(r, f)) {
            NoshaHeld = true;
            imField->bitmap().draw((f - 1) * 64, (r - 1) * 64, imEmpty->bitmap());
            NoshaLayer->setTag(Cells(r, f));
            Cells(r, f) = kEmpty;
            btFieldrebuild->click();
            if (const tk::Bitmap32* sprite = ItemPicture(Byte(NoshaLayer->tag()))) {
                NoshaLayer->setBitmap(*sprite);
                // The sprite may be caught in plain-copy mode by a column
                // repaint; the carried item never shows its grey square.
                NoshaLayer->bitmap().setDrawMode(tk::DrawMode::Blend);
            }
            placeAtHands();
            showOnMan(Facing == 0 ? fmAnim->CarryLeftFrame2 : fmAnim->CarryRightFrame2);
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
            showOnMan(Facing == 0 ? fmAnim0->imThrowL : fmAnim0->imThrowR);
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
        showOnMan(fmAnim0->imThrowL);
        NoshaRect = NoshaLayer->location();
        NoshaRect.offset(-64, -64);
        NoshaLayer->setLocation(NoshaRect);
    } else if (Facing == 1 && holdsItem(ManRow, ManCol + 1)) {
        showOnMan(fmAnim0->imThrowR);
        NoshaRect = NoshaLayer->location();
        NoshaRect.offset(64, -64);
        NoshaLayer->setLocation(NoshaRect);
    }
}

void TfmMain::tmReturnTimer(tk::Component*) {
    showOnMan(Facing == 0 ? fmAnim->imLeftB : fmAnim->imRightB);
    tmReturn->setEnabled(false);
    if (imWord->visible())
        imWord->setVisible(false);
    tmReturn->setInterval(400);
}
