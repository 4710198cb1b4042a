// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The win dialog, shown over the disabled main window when a game is won.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmWinner : public tk::Form {
public:
    TfmWinner();

    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Label* Label2 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;
    tk::BitBtn* bbDunno = nullptr;

    void bbYesClick(tk::Component* Sender);
    void bbNoClick(tk::Component* Sender);
    void bbDunnoClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmWinner* fmWinner;

// What the three buttons of both outcome dialogs do.
// "Да": the main window back, the dialog closed, the next game's dialog.
void PlayAgain(tk::Form& dialog);
// "Нет": the program ends without a further question.
void StopPlaying();
// "Не знаю": a fair coin, told in a message before it is acted on.
void LeaveItToChance(tk::Form& dialog);
