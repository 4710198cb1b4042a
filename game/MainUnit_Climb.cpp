// Climbing, stepping down and falling.
#include "game/MainUnit.h"

void TfmMain::mmUpClick(tk::Component*) {}

void TfmMain::tmClimbLTimer(tk::Component*) {}

void TfmMain::tmClimbRTimer(tk::Component*) {}

void TfmMain::mmDownClick(tk::Component*) {}

void TfmMain::tmDownTimer(tk::Component*) {}

void TfmMain::btDownClick(tk::Component*) {}

void TfmMain::tmFlyTimer(tk::Component*) {}
