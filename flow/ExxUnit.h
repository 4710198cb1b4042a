// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit confirmation of the difficulty dialog. It exists before the
// dialog (whose creation already runs the first game's dialog) and returns
// to that modal dialog on "Нет".

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmExxit : public tk::Form {
public:
    TfmExxit();

    tk::Label* Label1 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;

    void bbYesClick(tk::Component* Sender);
    void bbNoClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmExxit* fmExxit;
