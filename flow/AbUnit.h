// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the maker's picture and words, and a link to the sketch of
// the hero.

#include "forms/TfmAbout.h"

class TfmAbout : public ui::TfmAbout {
public:
    void Label2Click(tk::Component* Sender) override;
};

extern TfmAbout* fmAbout;
