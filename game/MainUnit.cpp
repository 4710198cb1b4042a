// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainUnit.h"
#include "game/AnimUnit.h"
#include "game/Texts.h"

#include "game/MainUnit_Hero.h"
#include "media/DLLFrm.h"
#include "toolkit/help.h"
#include "toolkit/screen.h"

TfmMain* fmMain = nullptr;

tk::BitmapLayer* ManLayer = nullptr;
tk::BitmapLayer* NoshaLayer = nullptr;
tk::BitmapLayer* ExploLayer = nullptr;
tk::FloatRect ManStartRect;
tk::FloatRect NoshaStartRect;
tk::FloatRect ExploStartRect;

void TfmMain::FormCreate(tk::Component*) {
    // The hand of the link labels.
    tk::Screen::instance().loadCursor(tk::kHandCursorSlot, QStringLiteral(":/forms/HAND"));
    // No platform here belongs to the Windows 95 family.
    Session.IsWin9x = false;
    // The layers over the field.
    btLayers->click();
    // The help file lives beside the program.
    Session.ExeDir = tk::Application::instance().exeDir();
    tk::Help::instance().setFile(Session.ExeDir + QStringLiteral("\\Hlp\\Krshhelp.hlp"));
    tk::Help::instance().setTexts(GameHelpTexts());
    // The action keys, without modifiers.
    mmBTLeft->setShortCut(tk::vk::kLeft);
    mmBTRight->setShortCut(tk::vk::kRight);
    mmUp->setShortCut(tk::vk::kUp);
    mmDown->setShortCut(tk::vk::kDown);
    mmPickUp->setShortCut(tk::vk::kSpace);
    mmPause->setShortCut(tk::vk::kPause);
    // The clock changes ten times a second; Qt paints every widget through
    // a back buffer, so lbTime never flickers and needs nothing more here.
    // Centred, a little above the middle.
    const tk::Screen& screen = tk::Screen::instance();
    setBounds((screen.width() - width()) / 2, (screen.height() - height()) / 2 - 13, width(), height());
    pictureRatio_ = tk::Application::instance().onPictureRatio([this] { ShowFieldForScreen(); });
}

void TfmMain::ShowFieldForScreen() {
    // The sprites already show the new screen's pictures; the field holds copies of the old ones.
    imField->bitmap().setDetailRatio(tk::Application::instance().pictureRatio());
    Game.LastRedraw.field = 0;
    // The window shows while the forms are still being made, and may land on a screen of another
    // scale than the primary one: before the sprites' form there is no field to compose yet (the
    // level start composes it).
    if (fmAnim)
        RedrawField();
}

namespace {

tk::BitmapLayer& makeLayer(tk::ImageView& view, const tk::ImageView& picture) {
    tk::BitmapLayer& layer = view.addLayer();
    layer.setBitmap(picture.bitmap());
    layer.bitmap().setDrawMode(tk::DrawMode::Blend);
    layer.bitmap().setMasterAlpha(255);
    return layer;
}

} // namespace

void TfmMain::btLayersClick(tk::Component*) {
    imField->beginUpdate();

    ManLayer = &makeLayer(*imField, *picimMan);
    ManStartRect = HeroRect(kHeroStartCol, kHeroStartRow, ManLayer->bitmap());
    PlaceMan(ManStartRect);

    NoshaLayer = &makeLayer(*imField, *imNoshax);
    NoshaStartRect = {10, 10, 80, 80};
    NoshaLayer->setLocation(NoshaStartRect);
    NoshaLayer->bringToFront();
    ManLayer->bringToFront();
    NoshaLayer->setVisible(false);

    ExploLayer = &makeLayer(*imField, *imEx1);
    ExploStartRect = HeroRect(kHeroStartCol, kHeroStartRow, ExploLayer->bitmap());
    ExploLayer->setLocation(ExploStartRect);
    ExploLayer->bringToFront();
    ExploLayer->setVisible(false);

    imField->endUpdate();
    imField->changed();
}

void TfmMain::StopReturn() {
    tmReturn->setEnabled(false);
    tmReturn->setInterval(400);
}

void TfmMain::setActionCommandsEnabled(bool enabled) {
    for (tk::MenuItem* item : {mmPickUp, mmUp, mmBTLeft, mmBTRight, mmDown})
        item->setEnabled(enabled);
}

// The five commands take keys exactly while the lock's mark is on and the
// game is not paused: an action that ends during a pause must not give the
// keys back, nor may "Продолжить" while such an action still runs.
void TfmMain::mmEnablerClick(tk::Component*) {
    mmEnabler->setChecked(!mmEnabler->checked());
    setActionCommandsEnabled(mmEnabler->checked() && !pnPause->visible());
}

void SetTimed(bool timed) {
    Session.Timed = timed;
    fmMain->lbTime->setVisible(timed);
}

void TfmMain::mmTimeClick(tk::Component*) {
    tmTime->setEnabled(true);
    SetTimed(true);
}

void TfmMain::btPauseClick(tk::Component*) {
    // Only a game against the clock pauses.
    if (!Session.Timed)
        return;
    tmTime->setEnabled(false);
    setActionCommandsEnabled(false);
    pnPause->setVisible(true);
    // Enter or Space resumes: not every keyboard has a Pause key.
    btConti->widget()->setFocus(Qt::OtherFocusReason);
}

void TfmMain::btContiClick(tk::Component*) {
    pnPause->setVisible(false);
    setActionCommandsEnabled(mmEnabler->checked());
    if (Session.Timed)
        tmTime->setEnabled(true);
}

void SettleCells() {
    for (int c = 1; c <= kCols; ++c)
        for (int r = 2; r <= kRows; ++r)
            if (Game.Cells(r, c) == kEmpty) {
                for (int k = r; k >= 2; --k)
                    Game.Cells(k, c) = Game.Cells(k - 1, c);
                Game.Cells(1, c) = kEmpty;
            }
}

void ShowOutcomePose() {
    if (fmMain->imYouWintxt->visible())
        ManLayer->setBitmap(DLLForm->imYouWin->bitmap());
    else if (GameLost())
        ManLayer->setBitmap(DLLForm->imBackSide1->bitmap());
}

int FrontColumn() {
    return Game.Facing == 0 ? Game.ManCol - 1 : Game.ManCol + 1;
}

void SettleAndRedraw() {
    SettleCells();
    RedrawField();
}

void RedrawField() {
    // Copied, an item replaces every pixel of its cell: its transparent
    // pixels carry the empty tile's grey.
    SetItemDrawMode(tk::DrawMode::Opaque);

    tk::Bitmap32& field = fmMain->imField->bitmap();
    const tk::Bitmap32& empty = fmMain->imEmpty->bitmap();
    // A cell still showing the very picture it was given last time needs no
    // copy, as long as nothing else has drawn into the field since: most
    // redraws change a cell or two.
    const quint64 before = field.revision();
    const bool asLeft = before == Game.LastRedraw.field;
    fmMain->imField->beginUpdate(); // one repaint for all the cells
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const Byte value = Game.Cells(r, c);
            const tk::Bitmap32* picture = value == kEmpty ? &empty : ItemPicture(value);
            if (!picture)
                continue;
            qint64& shown = Game.LastRedraw.cells[r - 1][c - 1];
            const qint64 key = picture->image().cacheKey();
            if (asLeft && shown == key)
                continue;
            field.draw(kCellSize * (c - 1), kCellSize * (r - 1), *picture);
            shown = key;
        }
    Game.LastRedraw.field = field.revision();
    fmMain->imField->endUpdate();
    if (Game.LastRedraw.field != before)
        fmMain->imField->changed();

    // The carried-item layer takes over an item's draw mode and must not
    // show the grey box around it.
    SetItemDrawMode(tk::DrawMode::Blend);
}
