// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The confirmation asked before a new game is started from the main menu.

#include "forms/TfmNewGm.h"

class TfmNewGm : public ui::TfmNewGm {
public:
    void bbYesClick(tk::Component* Sender) override;
    void bbNoClick(tk::Component* Sender) override;
};

extern TfmNewGm* fmNewGm;

// "Нет" of the main window's confirmations: the dialog closed and the main
// window back; an untimed game gets its keys again, a timed one stays paused.
void BackToMainWindow(tk::Form& dialog);
