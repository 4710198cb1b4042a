// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the field with its three layers, the menu, the hidden
// commands through which the game drives its own actions, and its timers.

#include "forms/TfmMain.h"
#include "game/Vars.h"
#include "toolkit/application.h"

// The controls, hidden commands and timers are those of TfmMain.form.
class TfmMain : public ui::TfmMain {
public:
    void FormCreate(tk::Component* Sender) override;
    void btLayersClick(tk::Component* Sender) override;
    void mmEnablerClick(tk::Component* Sender) override;
    void mmTimeClick(tk::Component* Sender) override;
    void btPauseClick(tk::Component* Sender) override;
    void btContiClick(tk::Component* Sender) override;

    // Walking and turning (MainUnit_Walk.cpp)
    void mmBTLeftClick(tk::Component* Sender) override;
    void mmBTRightClick(tk::Component* Sender) override;
    void tmMoveTimer(tk::Component* Sender) override;
    void mmLeftClick(tk::Component* Sender) override;
    void mmRightClick(tk::Component* Sender) override;

    // Lifting, carrying and setting down (MainUnit_Carry.cpp)
    void mmPickUpClick(tk::Component* Sender) override;
    void btAltPickUpClick(tk::Component* Sender) override;
    void tmReturnTimer(tk::Component* Sender) override;
    void ShowNoshaLayer();
    void HideNoshaLayer();

    // Dropping, smashing and column settling (MainUnit_Drop.cpp)
    void btDropLeftClick(tk::Component* Sender) override;
    void tmDropTimer(tk::Component* Sender) override;
    void btExplodeClick(tk::Component* Sender) override;
    void tmExploTimer(tk::Component* Sender) override;
    void btFieldrebuildClick(tk::Component* Sender) override;
    void tmRebuildTimer(tk::Component* Sender) override;

    // Climbing, stepping down and falling (MainUnit_Climb.cpp)
    void mmUpClick(tk::Component* Sender) override;
    void tmClimbLTimer(tk::Component* Sender) override;
    void tmClimbRTimer(tk::Component* Sender) override;
    void mmDownClick(tk::Component* Sender) override;
    void tmDownTimer(tk::Component* Sender) override;
    void btDownClick(tk::Component* Sender) override;
    void tmFlyTimer(tk::Component* Sender) override;

    // The clock (MainUnit_Clock.cpp)
    void tmTimeTimer(tk::Component* Sender) override;

    // Idle animation, speech and win show (MainUnit_Speech.cpp)
    void btSayClick(tk::Component* Sender) override;
    void btYouWinClick(tk::Component* Sender) override;
    void tmLookAtMeTimer(tk::Component* Sender) override;
    void tmWaitForTimer(tk::Component* Sender) override;

    // The game commands (MainUnit_Commands.cpp)
    void mmGameClick(tk::Component* Sender) override;
    void mmOptionsClick(tk::Component* Sender) override;
    void mmHelpClick(tk::Component* Sender) override;
    void mmPauseClick(tk::Component* Sender) override;
    void mmNewGameClick(tk::Component* Sender) override;
    void mmExitClick(tk::Component* Sender) override;
    void mmSoundClick(tk::Component* Sender) override;
    void N2Click(tk::Component* Sender) override;
    void N4Click(tk::Component* Sender) override;
    void ApplicationEvents1Minimize(tk::Component* Sender) override;
    void ApplicationEvents1Deactivate(tk::Component* Sender) override;
    void imFieldClick(tk::Component* Sender) override;
    void FormCloseQuery(tk::Component* Sender, bool& CanClose) override;

    // Stops the return to the standing picture; a word may have lengthened
    // it, and the next pose lasts 400 ms again.
    void StopReturn();

    // The five action commands that the input lock and the pause switch together.
    void setActionCommandsEnabled(bool enabled);

private:
    // The window went to a screen of another scale: the field is composed
    // again from the cells' pictures drawn for it.
    void ShowFieldForScreen();
    tk::Application::Subscription pictureRatio_;
};

extern TfmMain* fmMain;

// The layers over the field, bottom to top: the carried item, the hero, the explosion.
extern tk::BitmapLayer* ManLayer;
extern tk::BitmapLayer* NoshaLayer;
extern tk::BitmapLayer* ExploLayer;
// Where the layers were first placed.
extern tk::FloatRect ManStartRect;
extern tk::FloatRect NoshaStartRect;
extern tk::FloatRect ExploStartRect;

// A climb, a step-down or a fall runs: it shows its own pictures of the
// hero, which nothing else may replace (MainUnit_Hero.h has the other
// questions about what the hero is doing).
bool MoveShowsOwnPictures();
// When a move ends in a game won or lost, the hero takes the outcome's pose
// again: the win pose or his back.
void ShowOutcomePose();
// The clock has run out on this game.
bool GameLost();
// The game runs against the clock, or not; lbTime shows which.
void SetTimed(bool timed);

// The column in front of the hero: one to the side he faces.
int FrontColumn();

// Lets every column of Cells fall to the bottom, keeping the items' order.
void SettleCells();
// Settles the columns and repaints every cell of the field.
void SettleAndRedraw();
// Repaints the cells of the field whose picture changed (all of them after
// the field's pixels were replaced), without settling anything.
void RedrawField();
