// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the maker's picture and words, and a link to the sketch of
// the hero.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TfmAbout : public tk::Form {
public:
    TfmAbout();

    tk::Bevel* Bevel1 = nullptr; // left frame
    tk::Bevel* Bevel2 = nullptr; // right frame
    tk::Bevel* Bevel3 = nullptr; // bottom frame
    tk::Image* Image1 = nullptr; // the picture on the left
    tk::Image* Image2 = nullptr; // the icon on the left
    tk::Image* ProgramIcon = nullptr;
    tk::Label* Label2 = nullptr; // the link to the sketch
    tk::Button* Button1 = nullptr;

    void Label2Click(tk::Component* Sender);

protected:
    void bindComponents() override;
};

extern TfmAbout* fmAbout;
