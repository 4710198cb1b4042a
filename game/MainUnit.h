// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the field with its three layers, the menu, the hidden
// commands through which the game drives its own actions, and its timers.

#include "game/Vars.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"

class TfmMain : public tk::Form {
public:
    TfmMain();

    // Controls.
    tk::Bevel* Bevel1 = nullptr;
    tk::ProgressBar* pbDestruct = nullptr;
    tk::ImageView* imField = nullptr;
    tk::Image* imWord = nullptr;
    tk::Image* imYouWintxt = nullptr;
    tk::StaticText* lbTime = nullptr;
    tk::ImageView* imEmpty = nullptr;
    tk::ImageView* imNoshax = nullptr;
    tk::Panel* pnPause = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Button* btConti = nullptr;
    tk::ImageView* picimMan = nullptr;
    tk::ImageView* imEx1 = nullptr;

    // Hidden buttons.
    tk::Button* btLayers = nullptr;
    tk::Button* btDown = nullptr;
    tk::Button* btAltPickUp = nullptr;
    tk::Button* btFieldrebuild = nullptr;
    tk::Button* btDropLeft = nullptr;
    tk::Button* btExplode = nullptr;
    tk::Button* btSay = nullptr;
    tk::Button* btYouWin = nullptr;
    tk::Button* btPause = nullptr;

    // The menu: the visible tree and the hidden top-level commands.
    tk::MainMenu* MainMenu = nullptr;
    tk::MenuItem* mmGame = nullptr;
    tk::MenuItem* mmNewGame = nullptr;
    tk::MenuItem* N1 = nullptr;
    tk::MenuItem* mmExit = nullptr;
    tk::MenuItem* mmOptions = nullptr;
    tk::MenuItem* mmSound = nullptr;
    tk::MenuItem* mmHelp = nullptr;
    tk::MenuItem* N2 = nullptr;
    tk::MenuItem* N3 = nullptr;
    tk::MenuItem* N4 = nullptr;
    tk::MenuItem* mmBTLeft = nullptr;
    tk::MenuItem* mmBTRight = nullptr;
    tk::MenuItem* mmLeft = nullptr;
    tk::MenuItem* mmRight = nullptr;
    tk::MenuItem* mmPickUp = nullptr;
    tk::MenuItem* mmUp = nullptr;
    tk::MenuItem* mmDown = nullptr;
    tk::MenuItem* mmEnabler = nullptr;
    tk::MenuItem* mmTime = nullptr;
    tk::MenuItem* mmPause = nullptr;

    // Timers.
    tk::Timer* tmMove = nullptr;
    tk::Timer* tmClimbL = nullptr;
    tk::Timer* tmClimbR = nullptr;
    tk::Timer* tmLookAtMe = nullptr;
    tk::Timer* tmFly = nullptr;
    tk::Timer* tmRebuild = nullptr;
    tk::Timer* tmReturn = nullptr;
    tk::Timer* tmDrop = nullptr;
    tk::Timer* tmDown = nullptr;
    tk::Timer* tmExplo = nullptr;
    tk::Timer* tmWaitFor = nullptr;
    tk::Timer* tmTime = nullptr;

    tk::ApplicationEvents* ApplicationEvents1 = nullptr;

    void FormCreate(tk::Component* Sender);
    void btLayersClick(tk::Component* Sender);
    void mmEnablerClick(tk::Component* Sender);
    void mmTimeClick(tk::Component* Sender);
    void btPauseClick(tk::Component* Sender);
    void btContiClick(tk::Component* Sender);

    // Walking and turning (MainUnit_Walk.cpp)
    void mmBTLeftClick(tk::Component* Sender);
    void mmBTRightClick(tk::Component* Sender);
    void tmMoveTimer(tk::Component* Sender);
    void mmLeftClick(tk::Component* Sender);
    void mmRightClick(tk::Component* Sender);

    // Lifting, carrying and setting down (MainUnit_Carry.cpp)
    void mmPickUpClick(tk::Component* Sender);
    void btAltPickUpClick(tk::Component* Sender);
    void tmReturnTimer(tk::Component* Sender);
    void ShowNoshaLayer();
    void HideNoshaLayer();

    // Dropping, smashing and column settling (MainUnit_Drop.cpp)
    void btDropLeftClick(tk::Component* Sender);
    void tmDropTimer(tk::Component* Sender);
    void btExplodeClick(tk::Component* Sender);
    void tmExploTimer(tk::Component* Sender);
    void btFieldrebuildClick(tk::Component* Sender);
    void tmRebuildTimer(tk::Component* Sender);

    // Climbing, stepping down and falling (MainUnit_Climb.cpp)
    void mmUpClick(tk::Component* Sender);
    void tmClimbLTimer(tk::Component* Sender);
    void tmClimbRTimer(tk::Component* Sender);
    void mmDownClick(tk::Component* Sender);
    void tmDownTimer(tk::Component* Sender);
    void btDownClick(tk::Component* Sender);
    void tmFlyTimer(tk::Component* Sender);

    // The clock (MainUnit_Clock.cpp)
    void tmTimeTimer(tk::Component* Sender);

    // Idle animation, speech and win show (MainUnit_Speech.cpp)
    void btSayClick(tk::Component* Sender);
    void btYouWinClick(tk::Component* Sender);
    void tmLookAtMeTimer(tk::Component* Sender);
    void tmWaitForTimer(tk::Component* Sender);

    // The game commands (MainUnit_Commands.cpp)
    void mmGameClick(tk::Component* Sender);
    void mmOptionsClick(tk::Component* Sender);
    void mmHelpClick(tk::Component* Sender);
    void mmPauseClick(tk::Component* Sender);
    void mmNewGameClick(tk::Component* Sender);
    void mmExitClick(tk::Component* Sender);
    void mmSoundClick(tk::Component* Sender);
    void N2Click(tk::Component* Sender);
    void N4Click(tk::Component* Sender);
    void ApplicationEvents1Minimize(tk::Component* Sender);
    void imFieldClick(tk::Component* Sender);
    void FormCloseQuery(tk::Component* Sender, bool& CanClose);

    // The five action commands that the input lock and the pause switch together.
    void setActionCommandsEnabled(bool enabled);

protected:
    void bindComponents() override;
};

extern TfmMain* fmMain;

// The layers over the field, bottom to top: the carried item, the hero, the explosion.
extern tk::BitmapLayer* ManLayer;
extern tk::BitmapLayer* NoshaLayer;
extern tk::BitmapLayer* ExploLayer;
// 0 facing left, 1 facing right.
extern Byte Facing;
// Scratch rectangles for moving the layers.
extern tk::FloatRect ManRect;
extern tk::FloatRect NoshaRect;
// Where the layers were first placed.
extern tk::FloatRect ManStartRect;
extern tk::FloatRect NoshaStartRect;
extern tk::FloatRect ExploStartRect;

// The column in front of the hero: one to the side he faces.
int FrontColumn();
// The picture of an item kind 1 … 4 on fmAnim; null for any other value.
tk::Bitmap32* ItemPicture(Byte kind);
// Switches the four item pictures between plain copying and blending.
void SetItemDrawMode(tk::DrawMode mode);

// Lets every column of Cells fall to the bottom, keeping the items' order.
void SettleCells();
// Settles the columns and repaints all 96 cells of the field.
void SettleAndRedraw();
