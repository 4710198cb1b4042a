// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SndUnit.h"

TfmSound* fmSound = nullptr;

void TfmSound::bindComponents() {
    mpBeep = &get<tk::MediaPlayer>("mpBeep");
    mpSayWord = &get<tk::MediaPlayer>("mpSayWord");
    mpExplo = &get<tk::MediaPlayer>("mpExplo");
    mpYouWin = &get<tk::MediaPlayer>("mpYouWin");
}
