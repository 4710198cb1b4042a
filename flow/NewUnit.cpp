// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/NewUnit.h"

#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

// Turns the answers of both outcome dialogs into a new level start, the program's end, or a draw
// between the two.
TfmWinner* fmWinner = nullptr;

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
    // The click stays in the modal difficulty dialog, so the outcome dialog is closed beforehand.
    fmAnim->btStartgame->click();
}

void StopPlaying() {
    EndProgram();
}

void LeaveItToChance(tk::Form& dialog) {
    const int draw = Random(100) + 1;
    // A draw of 51 ends the program, 50 starts another game.
    if (draw > 50) {
        tk::Application::instance().showMessage(QStringLiteral("Тогда валите отсюда на хрен, пожалуйста!"));
        StopPlaying();
    } else {
        tk::Application::instance().showMessage(QStringLiteral("Тогда играйте!"));
        PlayAgain(dialog);
    }
}
