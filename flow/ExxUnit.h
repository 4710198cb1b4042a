// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit confirmation of the difficulty dialog. It exists before the
// dialog (whose creation already runs the first game's dialog) and returns
// to that modal dialog on "Нет".

#include "forms/TfmExxit.h"

class TfmExxit : public ui::TfmExxit {
public:
    void bbYesClick(tk::Component* Sender) override;
    void bbNoClick(tk::Component* Sender) override;
};

extern TfmExxit* fmExxit;
