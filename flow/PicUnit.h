// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The borderless window with the pen sketch of the hero, opened from the
// About box.

#include "forms/TfmPictura.h"

class TfmPictura : public ui::TfmPictura {};

extern TfmPictura* fmPictura;
