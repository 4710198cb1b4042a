// Walking and turning.
#include "game/MainUnit.h"

void TfmMain::mmBTLeftClick(tk::Component*) {}

void TfmMain::mmBTRightClick(tk::Component*) {}

void TfmMain::tmMoveTimer(tk::Component*) {}

void TfmMain::mmLeftClick(tk::Component*) {}

void TfmMain::mmRightClick(tk::Component*) {}
