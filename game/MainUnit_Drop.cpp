// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping, smashing and column settling.
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"

namespace {

// No empty cell below an item in the column.
bool ColumnSettled(int col) {
    for (int row = 2; row <= kRows; ++row)
        if (Game.Cells.at(row, col) == kEmpty && Game.Cells.at(row - 1, col) != kEmpty)
            return false;
    return true;
}

} // namespace

void TfmMain::btDropLeftClick(tk::Component*) {
    const int col = FrontColumn();
    // One item falls at a time, and only from the hands into the field; a
    // refused drop leaves the hero carrying, as a refused set-down does.
    if (!Game.NoshaHeld || tmDrop->enabled() || !TCells::inside(Game.ManRow, col)) {
        Game.PickUpMode = Game.NoshaHeld;
        return;
    }
    Game.DropCol = Byte(col);
    Game.RebuildOffset = 0;
    Game.Falling = {col, Byte(NoshaLayer->tag()), (Game.ManRow - 1) * kCellSize + 1};
    imNoshax->setBitmap(NoshaLayer->bitmap());
    imNoshax->setTop(Game.Falling.top);
    imNoshax->setLeft((Game.DropCol - 1) * kCellSize + 1);
    ShowOnMan(Game.Facing == 0 ? fmAnim0->imLeftDn : fmAnim0->imRightDn);
    HideNoshaLayer();
    imNoshax->setVisible(true);
    SetWalkPace(false);
    Game.PickUpMode = false;
    Game.NoshaHeld = false;
    Game.DropFromRow = Game.ManRow;
    tmDrop->setEnabled(true);
}

void TfmMain::tmDropTimer(tk::Component*) {
    Game.Falling.top += 32;
    imNoshax->setTop(Game.Falling.top);
    int b = (Game.Falling.top - 1) / kCellSize + 1;
    if (Game.Cells.at(b + 1, Game.Falling.col) == kEmpty && b != kRows)
        return;

    // Something set into the column while the item fell may stand on the
    // landing cell: the item comes to rest on top of it instead.
    while (b >= 1 && Game.Cells.at(b, Game.Falling.col) != kEmpty)
        --b;
    if (b >= 1) {
        Game.Cells(b, Game.Falling.col) = Game.Falling.kind;
        Game.Falling.top = (b - 1) * kCellSize + 1;
        imNoshax->setTop(Game.Falling.top);
    }
    imNoshax->setVisible(false);
    Game.DropToRow = Byte(b >= 1 ? b : 0);
    // A column filled to the top leaves the item nowhere to rest: it smashes.
    if (b < 1 || int(Game.DropToRow) - int(Game.DropFromRow) >= 3) {
        btExplode->click();
        if (b >= 1)
            Game.Cells(b, Game.Falling.col) = kEmpty;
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
    Game.NoshaRect = {float(left - 4), float(top - 18), float(left + 67), float(top + 82)};
    ExploLayer->setLocation(Game.NoshaRect);
    ExploLayer->setBitmap(fmAnim0->imExpl1->bitmap());
    ExploLayer->setVisible(true);
    Game.ExploPhase = 1;
    if (Session.SoundOn)
        fmSound->mpExplo->play();
    tmExplo->setEnabled(true);
}

void TfmMain::tmExploTimer(tk::Component*) {
    const tk::ImageView* frames[] = {fmAnim0->imExpl1, fmAnim0->imExpl2, fmAnim0->imExpl3, fmAnim0->imExpl4,
                                     fmAnim0->imExpl5};
    const Byte phase = Game.ExploPhase++;
    if (phase >= 1 && phase <= 5) {
        ExploLayer->setBitmap(frames[phase - 1]->bitmap());
    } else if (phase == 6) {
        ExploLayer->setVisible(false);
        tmExplo->setEnabled(false);
        if (Session.IsWin9x) {
            fmSound->mpExplo->stop();
            fmSound->mpExplo->rewind();
        }
        btSay->click();
    }
}

void TfmMain::btFieldrebuildClick(tk::Component*) {
    Game.DropCol = Byte(FrontColumn());
    Game.RebuildOffset = 0;
    tmRebuild->setEnabled(true);
}

void TfmMain::tmRebuildTimer(tk::Component*) {
    SetItemDrawMode(tk::DrawMode::Opaque);
    tk::Bitmap32& field = imField->bitmap();
    // A set-down or a landing may have settled and repainted the column
    // already: it then stands as the slide would leave it.
    const int rows = ColumnSettled(Game.DropCol) ? 0 : Game.ManRow - 1;
    for (int b = 1; b <= rows; ++b) {
        // Outside the grid the accessor answers a value that draws nothing.
        const Byte value = Game.Cells.at(b, Game.DropCol);
        const tk::Bitmap32* picture = value == kEmpty ? &imEmpty->bitmap() : ItemPicture(value);
        if (picture)
            field.draw((Game.DropCol - 1) * kCellSize, (b - 1) * kCellSize + Game.RebuildOffset, *picture);
    }
    // Back to blended at once, not only at the end: a lift between two ticks
    // hands one of these pictures to the carried item.
    SetItemDrawMode(tk::DrawMode::Blend);
    Game.RebuildOffset = Byte(Game.RebuildOffset + 16);
    if (Game.RebuildOffset == 80) {
        SettleAndRedraw();
        tmRebuild->setEnabled(false);
    }
}
