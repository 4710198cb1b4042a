// The game commands.
#include "game/MainUnit.h"

void TfmMain::mmGameClick(tk::Component*) {}

void TfmMain::mmOptionsClick(tk::Component*) {}

void TfmMain::mmHelpClick(tk::Component*) {}

void TfmMain::mmPauseClick(tk::Component*) {}

void TfmMain::mmNewGameClick(tk::Component*) {}

void TfmMain::mmExitClick(tk::Component*) {}

void TfmMain::mmSoundClick(tk::Component*) {}

void TfmMain::N2Click(tk::Component*) {}

void TfmMain::N4Click(tk::Component*) {}

void TfmMain::ApplicationEvents1Minimize(tk::Component*) {}

void TfmMain::imFieldClick(tk::Component*) {}

void TfmMain::FormCloseQuery(tk::Component*, bool&) {}
