// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The borderless window with the pen sketch of the hero, opened from the
// About box.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmPictura : public tk::Form {
public:
    tk::Image* Image1 = nullptr;
    tk::BitBtn* BitBtn1 = nullptr;

protected:
    void bindComponents() override;
};

extern TfmPictura* fmPictura;
