// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/PicUnit.h"

TfmPictura* fmPictura = nullptr;
