// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/AbUnit.h"

#include "flow/PicUnit.h"

TfmAbout* fmAbout = nullptr;

TfmAbout::TfmAbout() {
    addHandler("Label2Click", &TfmAbout::Label2Click);
}

void TfmAbout::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Bevel2 = &get<tk::Bevel>("Bevel2");
    Bevel3 = &get<tk::Bevel>("Bevel3");
    Image1 = &get<tk::Image>("Image1");
    Image2 = &get<tk::Image>("Image2");
    ProgramIcon = &get<tk::Image>("ProgramIcon");
    Label2 = &get<tk::Label>("Label2");
    Button1 = &get<tk::Button>("Button1");
}

void TfmAbout::Label2Click(tk::Component*) {
    fmPictura->showModal();
}
