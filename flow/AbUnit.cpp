// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/AbUnit.h"

#include "flow/PicUnit.h"

// Opens the sketch window modally from the About box's link label.
TfmAbout* fmAbout = nullptr;

void TfmAbout::Label2Click(tk::Component*) {
    fmPictura->showModal();
}
