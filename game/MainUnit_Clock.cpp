// The clock.
#include "game/MainUnit.h"

void TfmMain::tmTimeTimer(tk::Component*) {}
