// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The confirmation asked before a new game is started from the main menu.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmNewGm : public tk::Form {
public:
    TfmNewGm();

    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;

    void bbYesClick(tk::Component* Sender);
    void bbNoClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmNewGm* fmNewGm;

// "Нет" of the main window's confirmations: the dialog closed and the main
// window back; an untimed game gets its keys again, a timed one stays paused.
void BackToMainWindow(tk::Form& dialog);
