// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ExUnit.h"

#include "flow/NwGmUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

TfmExit* fmExit = nullptr;

TfmExit::TfmExit() {
    addHandler("bbYesClick", &TfmExit::bbYesClick);
    addHandler("bbNoClick", &TfmExit::bbNoClick);
}

void TfmExit::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
}

void TfmExit::bbYesClick(tk::Component*) {
    ReleaseSpriteSheet(SpriteSheet);
    tk::Application::instance().terminate();
}

void TfmExit::bbNoClick(tk::Component*) {
    BackToMainWindow(*this);
}
