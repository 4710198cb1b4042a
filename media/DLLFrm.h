// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sprite sheet: a hidden form that holds most of the game's pictures.

#include "forms/TDLLForm.h"

class TDLLForm : public ui::TDLLForm {
public:
    ~TDLLForm() override;
};

// The sheet while it exists: the application owns it, and this goes back to
// null when it is destroyed.
extern TDLLForm* DLLForm;

// Creates the sheet, owned by the application, keeps it in DLLForm and returns it.
TDLLForm* CreateSpriteSheet();
// Releases the sheet, if any: it goes once the events already queued are handled.
void ReleaseSpriteSheet();
// The one way the game ends the program: the sheet is released, then the
// application asked to terminate with `exitStatus`.
void EndProgram(int exitStatus = 0);
