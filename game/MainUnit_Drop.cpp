// Dropping, smashing and column settling.
#include "game/MainUnit.h"

void TfmMain::btDropLeftClick(tk::Component*) {}

void TfmMain::tmDropTimer(tk::Component*) {}

void TfmMain::btExplodeClick(tk::Component*) {}

void TfmMain::tmExploTimer(tk::Component*) {}

void TfmMain::btFieldrebuildClick(tk::Component*) {}

void TfmMain::tmRebuildTimer(tk::Component*) {}
