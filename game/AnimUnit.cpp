// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/AnimUnit.h"

#include "flow/SetUnit.h"
#include "game/MainUnit_Hero.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"
#include "toolkit/screen.h"

#include <algorithm>

TfmAnim* fmAnim = nullptr;

void TfmAnim::btStartgameClick(tk::Component*) {
    tk::Application& app = tk::Application::instance();
    TfmMain& m = *fmMain;

    // 1. Too small a screen ends the program; the rest still runs while the
    // termination is pending, and the dialog below returns at once.
    if (tk::Screen::instance().width() < 800) {
        app.showMessage(QStringLiteral("Вы не сможете играть при разрешении, меньшем, чем 800x600"));
        ReleaseSpriteSheet(SpriteSheet);
        app.terminate();
    }

    // 2., 3.
    m.hide();
    fmSettings->showModal();

    // An action still running from the last game must not run on into this
    // one: its ticks would move the hero or write cells of the new field.
    StopActions();

    // 4.
    m.pbDestruct->setMax(DestroyGoal);
    m.pbDestruct->setPosition(0);
    // 5.
    m.imYouWintxt->widget()->raise();
    m.imYouWintxt->setVisible(false);

    // 6. The hero, empty-handed.
    WalkPhase = 1;
    PickUpMode = false;
    ManCol = kHeroStartCol;
    ManRow = kHeroStartRow;
    NoshaHeld = false;
    m.tmMove->setInterval(70);

    // 7. Standing at column 11, row 8, facing left.
    ManRect = HeroRect(ManCol, ManRow);
    ShowOnMan(m.picimMan);
    ManLayer->setLocation(ManRect);
    Facing = 0;

    // 8.
    if (m.pnPause->visible())
        m.btConti->click();

    // 9.
    NoshaLayer->setVisible(false);
    ExploLayer->setVisible(false);
    m.imNoshax->setVisible(false);
    m.imWord->setVisible(false);

    // 10. Unlocked. The commands follow the mark at once: an action cut short
    // above, or the lock clicked by "Да" of a paused game, left them off.
    m.mmEnabler->setChecked(true);
    m.setActionCommandsEnabled(m.mmEnabler->checked() && !m.pnPause->visible());

    // 11., 12.
    Cells.clear();
    int placed = 0;
    const int wanted = std::min<int>(BeginCount, kRows * kCols); // more could never be placed
    while (placed < wanted) {
        const int r = Random(kRows) + 1;
        const int c = Random(kCols) + 1;
        if (Cells(r, c) == kEmpty) {
            Cells(r, c) = Byte(Random(4) + 1);
            ++placed;
        }
    }

    // 13.
    SettleCells();
    SettleAndRedraw();

    // 14.
    m.show();
}
