// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden form of the frames taken over from the sprite sheet at start-up.

#include "forms/TfmAnim0.h"

class TfmAnim0 : public ui::TfmAnim0 {
public:
    // Makes the sprite sheet and takes its frames; gives the field its
    // background and the main window its win banner.
    void FormCreate(tk::Component* Sender) override;
};

extern TfmAnim0* fmAnim0;
