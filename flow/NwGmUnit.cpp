// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/NwGmUnit.h"

#include "game/AnimUnit.h"
#include "game/MainUnit.h"

TfmNewGm* fmNewGm = nullptr;

void TfmNewGm::bbYesClick(tk::Component*) {
    close();
    fmMain->setEnabled(true);
    // Untimed, this gives back the keys the question locked; timed, the
    // level start ends the pause and puts the lock's mark back on.
    fmMain->mmEnabler->click();
    fmAnim->btStartgame->click();
}

void TfmNewGm::bbNoClick(tk::Component*) {
    BackToMainWindow(*this);
}

void BackToMainWindow(tk::Form& dialog) {
    dialog.close();
    // A game won or lost while the question was up keeps its outcome: its
    // dialog comes over the disabled window.
    if (!fmMain->imYouWintxt->visible() && !GameLost())
        fmMain->setEnabled(true);
    if (!fmMain->lbTime->visible())
        fmMain->mmEnabler->click();
}
