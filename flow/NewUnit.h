// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The win dialog, shown over the disabled main window when a game is won.

#include "forms/TfmWinner.h"

class TfmWinner : public ui::TfmWinner {
public:
    void bbYesClick(tk::Component* Sender) override;
    void bbNoClick(tk::Component* Sender) override;
    void bbDunnoClick(tk::Component* Sender) override;
};

extern TfmWinner* fmWinner;

// What the three buttons of both outcome dialogs do.
// "Да": the main window back, the dialog closed, the next game's dialog.
void PlayAgain(tk::Form& dialog);
// "Нет": the program ends without a further question.
void StopPlaying();
// "Не знаю": a fair coin, told in a message before it is acted on.
void LeaveItToChance(tk::Form& dialog);
