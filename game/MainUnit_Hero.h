// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hero and the item in his hands as the field shows them: where their
// layers stand for a cell, which picture each shows, the small actions every
// handler shares, and the timers of the actions. The handlers decide in
// cells, facing and phases; this turns that into pixels and pictures.

#include "game/ItemKinds.h"
#include "game/MainUnit.h"

#include <span>

// A cell of the field is a square of this many pixels.
constexpr int kCellSize = 64;
// A walk sub-step takes this long, empty-handed and carrying (ms).
constexpr int kWalkTick = 70;
constexpr int kCarryTick = 110;
// A walk step moves the hero this far; a cell takes kStepsPerCell of them.
constexpr int kStepSize = 8;
constexpr int kStepsPerCell = kCellSize / kStepSize;

// The hero's picture box, and where its top left corner stands when he rests
// on (col, row): his feet on the cell's floor, his body a little to the left.
constexpr float kHeroWidth = 92;
constexpr float kHeroHeight = 133;
tk::FloatRect HeroRect(int col, int row);
// The same corner with a picture of another size (the explosion's first place).
tk::FloatRect HeroRect(int col, int row, const tk::Bitmap32& picture);

// The carried item's 70 × 70 box beside a hero layer at `man`: left of him
// on his left side, right of him on his right side, at his chest.
tk::FloatRect CarryRect(const tk::FloatRect& man, Byte side);
// Puts the carried item at the hero's hands on that side, where his layer is now.
void PlaceNoshaAtHands(Byte side);

// At the field's edges: the hero's layer has reached the first or the last column.
bool AtLeftEdge();
bool AtRightEdge();
// He faces a wall: the first column facing left or the last facing right.
bool FacesWall();

// Standing still, empty-handed or carrying.
tk::ImageView* StandingPicture(Byte facing, bool carrying);
// The frame of a walk sub-step by WalkPhase 1…4 (A, B, C, B; carrying 1, 2, 1, 2).
tk::ImageView* WalkPicture(bool left, bool carrying);

// The picture of an item kind (game/ItemKinds.h) on fmAnim; null for any other value.
tk::ImageView* ItemSprite(Byte kind);
tk::Bitmap32* ItemPicture(Byte kind);
// Switches every item picture between plain copying and blending.
void SetItemDrawMode(tk::DrawMode mode);

// The hero holds an item in his hands.
bool Carrying();
// tmMove at the pace of an empty-handed or a carrying hero.
void SetWalkPace(bool carrying);
// The edge beep, when the sound is on.
void Beep();
// The hero's layer shows a picture.
void ShowOnMan(const tk::ImageView* sprite);
// Puts the hero at `at` (Game.ManRect) and shows him there.
void PlaceMan(const tk::FloatRect& at);
// Moves the hero or the carried item's layer.
void MoveMan(float dx, float dy);
void MoveNosha(float dx, float dy);
// An empty-handed hero who arrives at an edge flattens his nose against it.
void BumpLeftEdge();
void BumpRightEdge();
// The word balloon goes as soon as the hero acts.
void HideWord();

// The timers that drive the field's actions, each with what it means for the hero.
struct ActionTimer {
    tk::Timer* TfmMain::* timer;
    // The hero's layer is between two cells while it runs: he is busy.
    bool movesHero;
    // A walk step or a climb: the arrows and "up" wait until it ends.
    bool walkOrClimb;
    // A climb, a step-down or a fall, with pictures of its own.
    bool ownPictures;
};
std::span<const ActionTimer> ActionTimers();
// The hero is doing something: his layer is on its way between cells (a
// walk, a climb, a step-down or a fall).
bool HeroBusy();
// Of that, a walk step or a climb.
bool HeroWalksOrClimbs();
// Cuts every action short: nothing of the last game may run on into a new one.
void StopActions();
