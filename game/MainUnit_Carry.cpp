// Lifting, carrying and setting down.
#include "game/MainUnit.h"

void TfmMain::mmPickUpClick(tk::Component*) {}

void TfmMain::btAltPickUpClick(tk::Component*) {}

void TfmMain::tmReturnTimer(tk::Component*) {}

void TfmMain::ShowNoshaLayer() {}

void TfmMain::HideNoshaLayer() {}
