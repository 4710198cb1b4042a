// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ExxUnit.h"

#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

TfmExxit* fmExxit = nullptr;

TfmExxit::TfmExxit() {
    addHandler("bbYesClick", &TfmExxit::bbYesClick);
    addHandler("bbNoClick", &TfmExxit::bbNoClick);
}

void TfmExxit::bindComponents() {
    Label1 = &get<tk::Label>("Label1");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
}

void TfmExxit::bbYesClick(tk::Component*) {
    ReleaseSpriteSheet(SpriteSheet);
    tk::Application::instance().terminate();
}

void TfmExxit::bbNoClick(tk::Component*) {
    close();
}
