// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit confirmation of the main window.

#include "forms/TfmExit.h"

class TfmExit : public ui::TfmExit {
public:
    void bbYesClick(tk::Component* Sender) override;
    void bbNoClick(tk::Component* Sender) override;
};

extern TfmExit* fmExit;
