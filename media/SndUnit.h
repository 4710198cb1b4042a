// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden form that holds the game's sound players. It is created at
// start-up, where its fixed players open their files, and is never shown.

#include "forms/TfmSound.h"

class TfmSound : public ui::TfmSound {};

extern TfmSound* fmSound;
