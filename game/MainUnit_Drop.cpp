// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping, smashing and column settling.
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"

namespace {

// The item on its way down keeps its own column and kind: DropCol is shared
// with the column slide and NoshaLayer's Tag with every lift, and either may
// change before the item lands.
struct FallingItem {
    int col = 0;
    Byte kind = 0;
};
FallingItem Falling;

// No empty cell below an item in the column.
bool ColumnSettled(int col) {
    for (int row = 2; row <= kRows; ++row)
        if (Cells.at(row, col) == kEmpty && Cells.at(row - 1, col) != kEmpty)
            return false;
    return true;
}

} // namespace

void TfmMain::btDropLeftClick(tk::Component*) {
    const int col = FrontColumn();
    // One item falls at a time, and only from the hands into the field; a
    // refused drop leaves the hero carrying, as a refused set-down does.
    if (!NoshaHeld || tmDrop->enabled() || !TCells::inside(ManRow, col)) {
        PickUpMode = NoshaHeld;
        return;
    }
    DropCol = Byte(col);
    RebuildOffset = 0;
    imNoshax->setBitmap(NoshaLayer->bitmap());
    imNoshax->setTop((ManRow - 1) * kCellSize + 1);
    imNoshax->setLeft((DropCol - 1) * kCellSize + 1);
    ShowOnMan(Facing == 0 ? fmAnim0->imLeftDn : fmAnim0->imRightDn);
    HideNoshaLayer();
    imNoshax->setVisible(true);
    tmMove->setInterval(70);
    PickUpMode = false;
    NoshaHeld = false;
    DropFromRow = ManRow;
    Falling = {col, Byte(NoshaLayer->tag())};
    tmDrop->setEnabled(true);
}

void TfmMain::tmDropTimer(tk::Component*) {
    imNoshax->setTop(imNoshax->top() + 32);
    int b = (imNoshax->top() - 1) / kCellSize + 1;
    if (Cells.at(b + 1, Falling.col) == kEmpty && b != kRows)
        return;

    // Something set into the column while the item fell may stand on the
    // landing cell: the item comes to rest on top of it instead.
    while (b >= 1 && Cells.at(b, Falling.col) != kEmpty)
        --b;
    if (b >= 1) {
        Cells(b, Falling.col) = Falling.kind;
        imNoshax->setTop((b - 1) * kCellSize + 1);
    }
    imNoshax->setVisible(false);
    DropToRow = Byte(b >= 1 ? b : 0);
    // A column filled to the top leaves the item nowhere to rest: it smashes.
    if (b < 1 || int(DropToRow) - int(DropFromRow) >= 3) {
        btExplode->click();
        if (b >= 1)
            Cells(b, Falling.col) = kEmpty;
    }
    SettleAndRedraw();
    tmDrop->setEnabled(false);
}

void TfmMain::btExplodeClick(tk::Component*) {
    // The explosion exists once: an item whose explosion is cut short by the
    // next smash is counted now, before its picture moves away.
    if (tmExplo->enabled())
        btSay->click();

    const int left = imNoshax->left(), top = imNoshax->top();
    NoshaRect = {float(left - 4), float(top - 18), float(left + 67), float(top + 82)};
    ExploLayer->setLocation(NoshaRect);
    ExploLayer->setBitmap(fmAnim0->imExpl1->bitmap());
    ExploLayer->setVisible(true);
    ExploPhase = 1;
    if (SoundOn)
        fmSound->mpExplo->play();
    tmExplo->setEnabled(true);
}

void TfmMain::tmExploTimer(tk::Component*) {
    const tk::ImageView* frames[] = {fmAnim0->imExpl1, fmAnim0->imExpl2, fmAnim0->imExpl3, fmAnim0->imExpl4,
                                     fmAnim0->imExpl5};
    const Byte phase = ExploPhase++;
    if (phase >= 1 && phase <= 5) {
        ExploLayer->setBitmap(frames[phase - 1]->bitmap());
    } else if (phase == 6) {
        ExploLayer->setVisible(false);
        tmExplo->setEnabled(false);
        if (IsWin9x) {
            fmSound->mpExplo->stop();
            fmSound->mpExplo->rewind();
        }
        btSay->click();
    }
}

void TfmMain::btFieldrebuildClick(tk::Component*) {
    DropCol = Byte(FrontColumn());
    RebuildOffset = 0;
    tmRebuild->setEnabled(true);
}

void TfmMain::tmRebuildTimer(tk::Component*) {
    SetItemDrawMode(tk::DrawMode::Opaque);
    tk::Bitmap32& field = imField->bitmap();
    // A set-down or a landing may have settled and repainted the column
    // already: it then stands as the slide would leave it.
    const int rows = ColumnSettled(DropCol) ? 0 : ManRow - 1;
    for (int b = 1; b <= rows; ++b) {
        // Outside the grid the accessor answers a value that draws nothing.
        const Byte value = Cells.at(b, DropCol);
        const tk::Bitmap32* picture = value == kEmpty ? &imEmpty->bitmap() : ItemPicture(value);
        if (picture)
            field.draw((DropCol - 1) * kCellSize, (b - 1) * kCellSize + RebuildOffset, *picture);
    }
    // Back to blended at once, not only at the end: a lift between two ticks
    // hands one of these pictures to the carried item.
    SetItemDrawMode(tk::DrawMode::Blend);
    RebuildOffset = Byte(RebuildOffset + 16);
    if (RebuildOffset == 80) {
        SettleAndRedraw();
        tmRebuild->setEnabled(false);
    }
}
