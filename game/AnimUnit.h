// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden sprite form of walking, carrying and the items, which also
// carries the level start.

#include "forms/TfmAnim.h"

class TfmAnim : public ui::TfmAnim {
public:
    // Starts a level: the difficulty dialog, then the hero and a fresh field.
    void btStartgameClick(tk::Component* Sender) override;
};

extern TfmAnim* fmAnim;
