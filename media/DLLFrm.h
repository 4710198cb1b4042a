// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sprite sheet: a hidden form that holds most of the game's pictures.

#include "forms/TDLLForm.h"

class TDLLForm : public ui::TDLLForm {};

extern TDLLForm* DLLForm;

// Creates the sheet, owned by the application, keeps it in DLLForm and returns it.
TDLLForm* CreateSpriteSheet();
// Releases the sheet, if any: it goes once the events already queued are handled.
void ReleaseSpriteSheet(tk::Form* Sheet);
