// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DLLFrm.h"

#include "toolkit/application.h"

TDLLForm* DLLForm = nullptr;

void TDLLForm::bindComponents() {
    imKlimbL1 = &get<tk::ImageView>("imKlimbL1");
    imKlimbL2 = &get<tk::ImageView>("imKlimbL2");
    imKlimbL3 = &get<tk::ImageView>("imKlimbL3");
    imKlimbL4 = &get<tk::ImageView>("imKlimbL4");
    imKlimbR1 = &get<tk::ImageView>("imKlimbR1");
    imKlimbR2 = &get<tk::ImageView>("imKlimbR2");
    imKlimbR3 = &get<tk::ImageView>("imKlimbR3");
    imKlimbR4 = &get<tk::ImageView>("imKlimbR4");
    imLookatme0 = &get<tk::ImageView>("imLookatme0");
    imLookatme1 = &get<tk::ImageView>("imLookatme1");
    imLookatme2 = &get<tk::ImageView>("imLookatme2");
    imLookatme3 = &get<tk::ImageView>("imLookatme3");
    imEx1 = &get<tk::ImageView>("imEx1");
    imEx2 = &get<tk::ImageView>("imEx2");
    imEx3 = &get<tk::ImageView>("imEx3");
    imEx4 = &get<tk::ImageView>("imEx4");
    imEx5 = &get<tk::ImageView>("imEx5");
    imBG = &get<tk::ImageView>("imBG");
    imThrowL = &get<tk::ImageView>("imThrowL");
    imThrowR = &get<tk::ImageView>("imThrowR");
    imLeftDn = &get<tk::ImageView>("imLeftDn");
    imRightDn = &get<tk::ImageView>("imRightDn");
    imBackside0 = &get<tk::ImageView>("imBackside0");
    imBackSide1 = &get<tk::ImageView>("imBackSide1");
    imFace = &get<tk::ImageView>("imFace");
    imYouWin = &get<tk::ImageView>("imYouWin");
    imBrumziL = &get<tk::Image>("imBrumziL");
    imBrumziR = &get<tk::Image>("imBrumziR");
    imQwenkL = &get<tk::Image>("imQwenkL");
    imQwenkR = &get<tk::Image>("imQwenkR");
    imBibabobuL = &get<tk::Image>("imBibabobuL");
    imBibabobur = &get<tk::Image>("imBibabobur");
    imYouWinTXT = &get<tk::Image>("imYouWinTXT");
}

TDLLForm* CreateSpriteSheet() {
    tk::Application::instance().createForm(DLLForm, QStringLiteral("TDLLFORM"));
    return DLLForm;
}

void ReleaseSpriteSheet(tk::Form* Sheet) {
    if (Sheet)
        Sheet->release();
}
