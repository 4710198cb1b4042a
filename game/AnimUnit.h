// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden sprite form of walking, carrying and the items, which also
// carries the level start.

#include "forms/TfmAnim.h"
#include "game/ItemKinds.h"

#include <array>

class TfmAnim : public ui::TfmAnim {
public:
    // Starts a level: the difficulty dialog, then the hero and a fresh field.
    void btStartgameClick(tk::Component* Sender) override;

    // The sprite of an item kind 1 … kItemKindCount, found by its name in the
    // list of kinds; null for any other value.
    tk::ImageView* itemSprite(int kind);

private:
    std::array<tk::ImageView*, kItemKindCount> itemSprites_{};
};

extern TfmAnim* fmAnim;
