// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DLLFrm.h"

#include "toolkit/application.h"

// Has the application create the sheet into DLLForm, and releases a sheet on request, ignoring
// null.
TDLLForm* DLLForm = nullptr;

TDLLForm* CreateSpriteSheet() {
    tk::Application::instance().createForm(DLLForm, QStringLiteral("TDLLFORM"));
    return DLLForm;
}

void ReleaseSpriteSheet(tk::Form* Sheet) {
    if (Sheet)
        Sheet->release();
}
