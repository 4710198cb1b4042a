// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LoseUnit.h"

#include "flow/NewUnit.h"
#include "game/Vars.h"

// Sounds the loss on show if sound is on, and passes the three answers to the helpers shared with
// fmWinner.
TfmLoser* fmLoser = nullptr;

void TfmLoser::FormShow(tk::Component*) {
    if (Session.SoundOn)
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
