// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/PicUnit.h"

TfmPictura* fmPictura = nullptr;

void TfmPictura::bindComponents() {
    Image1 = &get<tk::Image>("Image1");
    BitBtn1 = &get<tk::BitBtn>("BitBtn1");
}
