// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sprite sheet: a hidden form that holds most of the game's pictures.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TDLLForm : public tk::Form {
public:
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
    tk::ImageView* imEx1 = nullptr;
    tk::ImageView* imEx2 = nullptr;
    tk::ImageView* imEx3 = nullptr;
    tk::ImageView* imEx4 = nullptr;
    tk::ImageView* imEx5 = nullptr;
    tk::ImageView* imBG = nullptr;
    tk::ImageView* imThrowL = nullptr;
    tk::ImageView* imThrowR = nullptr;
    tk::ImageView* imLeftDn = nullptr;
    tk::ImageView* imRightDn = nullptr;
    tk::ImageView* imBackside0 = nullptr;
    tk::ImageView* imBackSide1 = nullptr;
    tk::ImageView* imFace = nullptr;
    tk::ImageView* imYouWin = nullptr;
    // Word balloons and the win banner.
    tk::Image* imBrumziL = nullptr;
    tk::Image* imBrumziR = nullptr;
    tk::Image* imQwenkL = nullptr;
    tk::Image* imQwenkR = nullptr;
    tk::Image* imBibabobuL = nullptr;
    tk::Image* imBibabobur = nullptr;
    tk::Image* imYouWinTXT = nullptr;

protected:
    void bindComponents() override;
};

extern TDLLForm* DLLForm;

// Creates the sheet, owned by the application, keeps it in DLLForm and returns it.
TDLLForm* CreateSpriteSheet();
// Releases the sheet, if any: it goes once the events already queued are handled.
void ReleaseSpriteSheet(tk::Form* Sheet);
