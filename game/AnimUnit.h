// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden sprite form of walking, carrying and the items, which also
// carries the level start.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmAnim : public tk::Form {
public:
    TfmAnim();

    tk::ImageView* imRightA = nullptr;
    tk::ImageView* imRightB = nullptr;
    tk::ImageView* imRightC = nullptr;
    tk::ImageView* imLeftA = nullptr;
    tk::ImageView* imLeftB = nullptr;
    tk::ImageView* imLeftC = nullptr;
    tk::ImageView* CarryRightFrame1 = nullptr;
    tk::ImageView* CarryRightFrame2 = nullptr;
    tk::ImageView* CarryLeftFrame1 = nullptr;
    tk::ImageView* CarryLeftFrame2 = nullptr;
    tk::ImageView* imRi = nullptr;
    tk::ImageView* imLe = nullptr;
    tk::ImageView* imNosha0 = nullptr;
    tk::ImageView* imNosha1 = nullptr;
    tk::ImageView* imNosha2 = nullptr;
    tk::ImageView* imMon = nullptr;
    tk::Button* btStartgame = nullptr;

    // Starts a level: the difficulty dialog, then the hero and a fresh field.
    void btStartgameClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmAnim* fmAnim;
