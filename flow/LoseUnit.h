// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lose dialog, shown over the disabled main window when the time runs
// out; its own player sounds the loss.

#include "forms/TfmLoser.h"

class TfmLoser : public ui::TfmLoser {
public:
    void FormShow(tk::Component* Sender) override;
    void bbYesClick(tk::Component* Sender) override;
    void bbNoClick(tk::Component* Sender) override;
    void bbDunnoClick(tk::Component* Sender) override;
};

extern TfmLoser* fmLoser;
