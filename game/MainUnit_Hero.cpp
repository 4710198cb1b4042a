// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's and the carried item's geometry, pictures, shared small actions
// and the list of action timers.
#include "game/MainUnit_Hero.h"

#include "game/AnimUnit.h"
#include "media/SndUnit.h"

namespace {

// The hero's picture is wider than a cell and stands 15 px left of it;
// it is taller too, its top 63 px above the cell's.
constexpr float kHeroLeftOfCell = 15;
constexpr float kHeroAboveCell = 63;

// The carried item stands this far left of the hero's box facing left, and
// this far into it facing right; always this far below its top.
constexpr float kCarryLeftOffset = -43;
constexpr float kCarryRightOffset = 69;
constexpr float kCarryDrop = 55;
constexpr float kCarrySize = 70;

tk::FloatRect placed(float left, float top, float width, float height) {
    return {left, top, left + width, top + height};
}

float heroLeft(int col) {
    return float(kCellSize * (col - 1)) - kHeroLeftOfCell;
}

float heroTop(int row) {
    return float(kCellSize * (row - 1)) - kHeroAboveCell;
}

} // namespace

tk::FloatRect HeroRect(int col, int row) {
    return placed(heroLeft(col), heroTop(row), kHeroWidth, kHeroHeight);
}

tk::FloatRect HeroRect(int col, int row, const tk::Bitmap32& picture) {
    return placed(heroLeft(col), heroTop(row), float(picture.width()), float(picture.height()));
}

tk::FloatRect CarryRect(const tk::FloatRect& man, Byte side) {
    const float left = man.left + (side == 0 ? kCarryLeftOffset : kCarryRightOffset);
    return placed(left, man.top + kCarryDrop, kCarrySize, kCarrySize);
}

void PlaceNoshaAtHands(Byte side) {
    Game.NoshaRect = CarryRect(Game.ManRect, side);
    NoshaLayer->setLocation(Game.NoshaRect);
}

// The left edge is judged at the field's border, which the hero passes only
// on his way into the first column; the right one at the last column's place.
bool AtLeftEdge() {
    return Game.ManRect.left <= 0;
}

bool AtRightEdge() {
    return Game.ManRect.left >= heroLeft(kCols);
}

bool FacesWall() {
    return (Game.Facing == 0 && Game.ManCol == 1) || (Game.Facing == 1 && Game.ManCol == kCols);
}

tk::ImageView* StandingPicture(Byte facing, bool carrying) {
    if (carrying)
        return facing == 0 ? fmAnim->CarryLeftFrame2 : fmAnim->CarryRightFrame2;
    return facing == 0 ? fmAnim->imLeftB : fmAnim->imRightB;
}

tk::ImageView* WalkPicture(bool left, bool carrying) {
    const bool odd = Game.WalkPhase == 1 || Game.WalkPhase == 3;
    if (carrying) {
        if (left)
            return odd ? fmAnim->CarryLeftFrame1 : fmAnim->CarryLeftFrame2;
        return odd ? fmAnim->CarryRightFrame1 : fmAnim->CarryRightFrame2;
    }
    if (Game.WalkPhase == 1)
        return left ? fmAnim->imLeftA : fmAnim->imRightA;
    if (Game.WalkPhase == 3)
        return left ? fmAnim->imLeftC : fmAnim->imRightC;
    return left ? fmAnim->imLeftB : fmAnim->imRightB;
}

tk::ImageView* ItemSprite(Byte kind) {
    return fmAnim->itemSprite(kind);
}

tk::Bitmap32* ItemPicture(Byte kind) {
    tk::ImageView* sprite = ItemSprite(kind);
    return sprite ? &sprite->bitmap() : nullptr;
}

void SetItemDrawMode(tk::DrawMode mode) {
    for (int kind = 1; kind <= kItemKindCount; ++kind)
        ItemPicture(Byte(kind))->setDrawMode(mode);
}

bool Carrying() {
    return Game.PickUpMode && Game.NoshaHeld;
}

void SetWalkPace(bool carrying) {
    fmMain->tmMove->setInterval(carrying ? kCarryTick : kWalkTick);
}

void Beep() {
    if (Session.SoundOn)
        fmSound->mpBeep->play();
}

void ShowOnMan(const tk::ImageView* sprite) {
    ManLayer->setBitmap(sprite->bitmap());
}

void PlaceMan(const tk::FloatRect& at) {
    Game.ManRect = at;
    ManLayer->setLocation(Game.ManRect);
}

void MoveMan(float dx, float dy) {
    Game.ManRect.offset(dx, dy);
    ManLayer->setLocation(Game.ManRect);
}

void MoveNosha(float dx, float dy) {
    Game.NoshaRect = NoshaLayer->location();
    Game.NoshaRect.offset(dx, dy);
    NoshaLayer->setLocation(Game.NoshaRect);
}

void BumpLeftEdge() {
    if (!Carrying() && AtLeftEdge()) {
        ShowOnMan(fmAnim->imLe);
        Beep();
    }
}

void BumpRightEdge() {
    if (!Carrying() && AtRightEdge()) {
        ShowOnMan(fmAnim->imRi);
        Beep();
    }
}

void HideWord() {
    if (fmMain->imWord->visible())
        fmMain->imWord->setVisible(false);
}

std::span<const ActionTimer> ActionTimers() {
    // A new action's timer goes here, and both questions and the stop know it.
    static constexpr ActionTimer kTimers[] = {
        {&TfmMain::tmMove, true, true, false},      {&TfmMain::tmClimbL, true, true, true},
        {&TfmMain::tmClimbR, true, true, true},     {&TfmMain::tmDown, true, false, true},
        {&TfmMain::tmFly, true, false, true},       {&TfmMain::tmDrop, false, false, false},
        {&TfmMain::tmRebuild, false, false, false}, {&TfmMain::tmExplo, false, false, false},
        {&TfmMain::tmReturn, false, false, false},  {&TfmMain::tmLookAtMe, false, false, false},
        {&TfmMain::tmWaitFor, false, false, false},
    };
    return kTimers;
}

namespace {

bool anyRunning(bool ActionTimer::* what) {
    for (const ActionTimer& t : ActionTimers())
        if (t.*what && (fmMain->*t.timer)->enabled())
            return true;
    return false;
}

} // namespace

bool HeroBusy() {
    return anyRunning(&ActionTimer::movesHero);
}

bool HeroWalksOrClimbs() {
    return anyRunning(&ActionTimer::walkOrClimb);
}

bool MoveShowsOwnPictures() {
    return anyRunning(&ActionTimer::ownPictures);
}

void StopActions() {
    for (const ActionTimer& t : ActionTimers())
        (fmMain->*t.timer)->setEnabled(false);
}
