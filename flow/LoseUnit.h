// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lose dialog, shown over the disabled main window when the time runs
// out; its own player sounds the loss.

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/mediaplayer.h"

class TfmLoser : public tk::Form {
public:
    TfmLoser();

    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Label* Label2 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;
    tk::BitBtn* bbDunno = nullptr;
    tk::MediaPlayer* mpMeep = nullptr;

    void FormShow(tk::Component* Sender);
    void bbYesClick(tk::Component* Sender);
    void bbNoClick(tk::Component* Sender);
    void bbDunnoClick(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmLoser* fmLoser;
