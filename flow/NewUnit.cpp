// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/NewUnit.h"

#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

TfmWinner* fmWinner = nullptr;

TfmWinner::TfmWinner() {
    addHandler("bbYesClick", &TfmWinner::bbYesClick);
    addHandler("bbNoClick", &TfmWinner::bbNoClick);
    addHandler("bbDunnoClick", &TfmWinner::bbDunnoClick);
}

void TfmWinner::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label1 = &get<tk::Label>("Label1");
    Label2 = &get<tk::Label>("Label2");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
    bbDunno = &get<tk::BitBtn>("bbDunno");
}

void TfmWinner::bbYesClick(tk::Component*) {
    PlayAgain(*this);
}

void TfmWinner::bbNoClick(tk::Component*) {
    StopPlaying();
}

void TfmWinner::bbDunnoClick(tk::Component*) {
    LeaveItToChance(*this);
}

void PlayAgain(tk::Form& dialog) {
    fmMain->setEnabled(true);
    dialog.close();
    fmAnim->btStartgame->click();
}

void StopPlaying() {
    ReleaseSpriteSheet(SpriteSheet);
    tk::Application::instance().terminate();
}

void LeaveItToChance(tk::Form& dialog) {
    const int draw = Random(100) + 1;
    if (draw > 50) {
        tk::Application::instance().showMessage(QStringLiteral("Тогда валите отсюда на хрен, пожалуйста!"));
        StopPlaying();
    } else {
        tk::Application::instance().showMessage(QStringLiteral("Тогда играйте!"));
        PlayAgain(dialog);
    }
}
