// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "flow/AbUnit.h"
#include "flow/ExUnit.h"
#include "flow/ExxUnit.h"
#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "flow/PicUnit.h"
#include "flow/SetUnit.h"
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"
#include "toolkit/application.h"

// Hands each global form pointer with its resource name to the application singleton, one call
// after another. The order matters because a form's creation can already run game code that
// reaches for the others.
void CreateForms() {
    tk::Application& app = tk::Application::instance();
    app.createForm(fmMain, QStringLiteral("TFMMAIN"));
    app.createForm(fmSound, QStringLiteral("TFMSOUND"));
    app.createForm(fmAnim0, QStringLiteral("TFMANIM0"));
    app.createForm(fmAnim, QStringLiteral("TFMANIM"));
    app.createForm(fmExxit, QStringLiteral("TFMEXXIT"));
    // The level start runs inside this call, so the five forms above have been through createForm
    // by then and the six below have not.
    app.createForm(fmSettings, QStringLiteral("TFMSETTINGS"));
    app.createForm(fmWinner, QStringLiteral("TFMWINNER"));
    app.createForm(fmNewGm, QStringLiteral("TFMNEWGM"));
    app.createForm(fmExit, QStringLiteral("TFMEXIT"));
    app.createForm(fmLoser, QStringLiteral("TFMLOSER"));
    app.createForm(fmAbout, QStringLiteral("TFMABOUT"));
    app.createForm(fmPictura, QStringLiteral("TFMPICTURA"));
}
