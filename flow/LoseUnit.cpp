// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LoseUnit.h"

#include "flow/NewUnit.h"
#include "game/Vars.h"

TfmLoser* fmLoser = nullptr;

TfmLoser::TfmLoser() {
    addHandler("FormShow", &TfmLoser::FormShow);
    addHandler("bbYesClick", &TfmLoser::bbYesClick);
    addHandler("bbNoClick", &TfmLoser::bbNoClick);
    addHandler("bbDunnoClick", &TfmLoser::bbDunnoClick);
}

void TfmLoser::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label1 = &get<tk::Label>("Label1");
    Label2 = &get<tk::Label>("Label2");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
    bbDunno = &get<tk::BitBtn>("bbDunno");
    mpMeep = &get<tk::MediaPlayer>("mpMeep");
}

void TfmLoser::FormShow(tk::Component*) {
    if (SoundOn)
        mpMeep->play();
}

void TfmLoser::bbYesClick(tk::Component*) {
    PlayAgain(*this);
}

void TfmLoser::bbNoClick(tk::Component*) {
    StopPlaying();
}

void TfmLoser::bbDunnoClick(tk::Component*) {
    LeaveItToChance(*this);
}
