// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ExxUnit.h"

#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"

// Yes ends the program; no only closes this form and, unlike fmExit, leaves the main window's
// state alone.
TfmExxit* fmExxit = nullptr;

void TfmExxit::bbYesClick(tk::Component*) {
    EndProgram();
}

void TfmExxit::bbNoClick(tk::Component*) {
    close();
}
