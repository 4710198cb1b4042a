// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden form that holds the game's sound players. It is created at
// start-up, where its fixed players open their files, and is never shown.

#include "toolkit/form.h"
#include "toolkit/mediaplayer.h"

class TfmSound : public tk::Form {
public:
    tk::MediaPlayer* mpBeep = nullptr;    // the edge beep
    tk::MediaPlayer* mpSayWord = nullptr; // the hero's words, one file per word
    tk::MediaPlayer* mpExplo = nullptr;   // the explosion
    tk::MediaPlayer* mpYouWin = nullptr;  // the win fanfare

protected:
    void bindComponents() override;
};

extern TfmSound* fmSound;
