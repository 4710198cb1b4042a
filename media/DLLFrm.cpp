// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DLLFrm.h"

#include "toolkit/application.h"

// Keeps DLLForm in step with the sprite sheet's life: creation fills it, destruction clears it,
// and EndProgram releases the sheet before asking to terminate.
TDLLForm* DLLForm = nullptr;

TDLLForm::~TDLLForm() {
    if (DLLForm == this)
        DLLForm = nullptr;
}

TDLLForm* CreateSpriteSheet() {
    tk::Application::instance().createForm(DLLForm, QStringLiteral("TDLLFORM"));
    return DLLForm;
}

void ReleaseSpriteSheet() {
    if (DLLForm)
        DLLForm->release();
}

void EndProgram(int exitStatus) {
    ReleaseSpriteSheet();
    tk::Application::instance().terminate(exitStatus);
}
