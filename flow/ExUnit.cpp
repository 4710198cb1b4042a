// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ExUnit.h"

#include "flow/NwGmUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

// Puts the two answers of a leave question into action: yes ends the program, no hands over to
// BackToMainWindow.
TfmExit* fmExit = nullptr;

void TfmExit::bbYesClick(tk::Component*) {
    EndProgram();
}

void TfmExit::bbNoClick(tk::Component*) {
    BackToMainWindow(*this);
}
