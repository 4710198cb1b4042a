#pragma once
// The confirmation asked before a new game is started from the main menu.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmNewGm : public tk::Form {
public:
    tk::Bevel* Bevel1 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::BitBtn* bbYes = nullptr;
    tk::BitBtn* bbNo = nullptr;

protected:
    void bindComponents() override;
};

extern TfmNewGm* fmNewGm;
