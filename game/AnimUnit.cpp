// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/AnimUnit.h"

#include "flow/ExUnit.h"
#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit_Hero.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "toolkit/application.h"
#include "toolkit/audio.h"
#include "toolkit/screen.h"

#include <algorithm>
#include <cstdlib>

TfmAnim* fmAnim = nullptr;

tk::ImageView* TfmAnim::itemSprite(int kind) {
    if (!IsItemKind(kind))
        return nullptr;
    tk::ImageView*& sprite = itemSprites_[std::size_t(kind - 1)];
    if (!sprite)
        sprite = &get<tk::ImageView>(QString::fromLatin1(kItemKinds[kind - 1].sprite));
    return sprite;
}

void TfmAnim::btStartgameClick(tk::Component*) {
    tk::Application& app = tk::Application::instance();
    TfmMain& m = *fmMain;

    // Too small a screen ends the program; the rest still runs while the
    // termination is pending, and the dialog below returns at once.
    if (tk::Screen::instance().width() < 800) {
        app.showMessage(QStringLiteral("Вы не сможете играть при разрешении, меньшем, чем 800x600"));
        EndProgram(EXIT_FAILURE);
    }

    // The field hides while the player picks the difficulty.
    m.hide();
    fmSettings->showModal();
    // The sound device gets ready, on a thread of its own, while the level
    // is set up and long before the first key can ask for a sound; not
    // earlier, or every start-up would load the audio library for a dialog
    // that plays nothing.
    if (!app.terminating())
        tk::audio::Output::current().prepare();

    // An action still running from the last game must not run on into this
    // one: its ticks would move the hero or write cells of the new field. Nor
    // may its win show: the win dialog would turn up over the new game.
    StopActions();
    m.StopReturn();
    // The old game's outcome and questions go with it; the new one takes keys.
    for (tk::Form* dialog : {static_cast<tk::Form*>(fmWinner), static_cast<tk::Form*>(fmLoser),
                             static_cast<tk::Form*>(fmNewGm), static_cast<tk::Form*>(fmExit)})
        if (dialog && dialog->visible())
            dialog->hide();
    m.setEnabled(true);

    // Nothing of the old game's state stays either: the hero is back in his
    // start cell, facing left, empty-handed, with no smash counted, and the
    // field is empty until the fill below.
    Game = GameState();

    // The progress bar counts this level's smashes up to its goal.
    m.pbDestruct->setMax(Session.DestroyGoal);
    m.pbDestruct->setPosition(Game.Smashed);
    // The win banner goes back on top of the field, hidden.
    m.imYouWintxt->widget()->raise();
    m.imYouWintxt->setVisible(false);

    // The hero walks at the empty-handed pace and stands in his start cell.
    SetWalkPace(false);
    ShowOnMan(m.picimMan);
    PlaceMan(HeroRect(Game.ManCol, Game.ManRow));

    // A game left paused is resumed: the new one starts unpaused.
    if (m.pnPause->visible())
        m.btConti->click();

    // Nothing of the last game stays on the field: no carried or falling item, no explosion, no word.
    NoshaLayer->setVisible(false);
    ExploLayer->setVisible(false);
    m.imNoshax->setVisible(false);
    m.imWord->setVisible(false);

    // Unlocked. The commands follow the mark at once: an action cut short
    // above, or the lock clicked by "Да" of a paused game, left them off.
    m.mmEnabler->setChecked(true);
    m.setActionCommandsEnabled(m.mmEnabler->checked() && !m.pnPause->visible());

    // A fresh field: BeginCount items of random kinds in random empty cells.
    int placed = 0;
    const int wanted = std::min<int>(Session.BeginCount, kRows * kCols); // more could never be placed
    while (placed < wanted) {
        const int r = Random(kRows) + 1;
        const int c = Random(kCols) + 1;
        if (Game.Cells(r, c) == kEmpty) {
            Game.Cells(r, c) = Byte(Random(kItemKindCount) + 1);
            ++placed;
        }
    }

    // The items fall to the bottom of their columns, then the field is painted.
    SettleCells();
    SettleAndRedraw();

    m.show();
}
