// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden form of the frames taken over from the sprite sheet at start-up.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmAnim0 : public tk::Form {
public:
    TfmAnim0();

    tk::ImageView* imKlimbL1 = nullptr;
    tk::ImageView* imKlimbL2 = nullptr;
    tk::ImageView* imKlimbL3 = nullptr;
    tk::ImageView* imKlimbL4 = nullptr;
    tk::ImageView* imKlimbR1 = nullptr;
    tk::ImageView* imKlimbR2 = nullptr;
    tk::ImageView* imKlimbR3 = nullptr;
    tk::ImageView* imKlimbR4 = nullptr;
    tk::ImageView* imLookatme0 = nullptr;
    tk::ImageView* imLookatme1 = nullptr;
    tk::ImageView* imLookatme2 = nullptr;
    tk::ImageView* imLookatme3 = nullptr;
    tk::ImageView* imThrowL = nullptr;
    tk::ImageView* imThrowR = nullptr;
    tk::ImageView* imDown0 = nullptr;
    tk::ImageView* imDown1 = nullptr;
    tk::ImageView* imExpl1 = nullptr;
    tk::ImageView* imExpl2 = nullptr;
    tk::ImageView* imExpl3 = nullptr;
    tk::ImageView* imExpl4 = nullptr;
    tk::ImageView* imExpl5 = nullptr;
    tk::ImageView* imLeftDn = nullptr;
    tk::ImageView* imRightDn = nullptr;
    tk::ImageView* imZont = nullptr;

    // Makes the sprite sheet and takes its frames; gives the field its
    // background and the main window its win banner.
    void FormCreate(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmAnim0* fmAnim0;
