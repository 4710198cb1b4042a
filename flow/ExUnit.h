// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit confirmation of the main window.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmExit : public tk::Form {
public:
    TfmExit();

    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;

    void bbYesClick(tk::Component* Sender);
    void bbNoClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmExit* fmExit;
