// Idle animation, speech and win show.
#include "game/MainUnit.h"

void TfmMain::btSayClick(tk::Component*) {}

void TfmMain::btYouWinClick(tk::Component*) {}

void TfmMain::tmLookAtMeTimer(tk::Component*) {}

void TfmMain::tmWaitForTimer(tk::Component*) {}
