#pragma once
// The win dialog, shown over the disabled main window when a game is won.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmWinner : public tk::Form {
public:
    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Label* Label2 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;
    tk::BitBtn* bbDunno = nullptr;

protected:
    void bindComponents() override;
};

extern TfmWinner* fmWinner;
