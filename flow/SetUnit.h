// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The difficulty dialog: shown modally before every game, it sets BeginCount
// and DestroyGoal and, for a timed game, starts the clock. It closes only
// through "Игра"; every other way out asks fmExxit.

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

class TfmSettings : public tk::Form {
public:
    TfmSettings();

    // Mode.
    tk::RadioButton* rbStand = nullptr;
    tk::RadioButton* rbCustom = nullptr;
    // Standard mode.
    tk::Panel* pnLevel = nullptr;
    tk::RadioButton* rbXpress = nullptr;
    tk::RadioButton* rbEasy = nullptr;
    tk::RadioButton* rbMedium = nullptr;
    tk::RadioButton* rbHard = nullptr;
    tk::CheckBox* cbByTime = nullptr;
    tk::StaticText* lbOgr = nullptr;
    // Custom mode.
    tk::Panel* pnSettings = nullptr;
    tk::TrackBar* tbBegin = nullptr;
    tk::TrackBar* tbDestroy = nullptr;
    tk::Label* lbBegin = nullptr;
    tk::Label* lbDestroy = nullptr;
    tk::CheckBox* cbCusTime = nullptr;
    tk::SpinEdit* seMin = nullptr;
    tk::Label* lbMinLb = nullptr;
    tk::SpinEdit* seSec = nullptr;
    tk::Label* lbSecLb = nullptr;
    // The waving hero.
    tk::Panel* pnAnim = nullptr;
    tk::Image* imFrm1 = nullptr;
    tk::Image* imFrm2 = nullptr;
    tk::Timer* tmHand = nullptr;
    // Help link and buttons.
    tk::Label* Label16 = nullptr;
    tk::Button* btOK = nullptr;
    tk::Button* btExit = nullptr;

    void FormCreate(tk::Component* Sender);
    void FormShow(tk::Component* Sender);
    void FormHide(tk::Component* Sender);
    void FormCloseQuery(tk::Component* Sender, bool& CanClose);
    void tmHandTimer(tk::Component* Sender);
    void btExitClick(tk::Component* Sender);
    void btOKClick(tk::Component* Sender);
    void Label16Click(tk::Component* Sender);
    void rbStandClick(tk::Component* Sender);
    void rbCustomClick(tk::Component* Sender);
    void rbXpressClick(tk::Component* Sender);
    void rbEasyClick(tk::Component* Sender);
    void rbMediumClick(tk::Component* Sender);
    void rbHardClick(tk::Component* Sender);
    void cbByTimeClick(tk::Component* Sender);
    void cbCusTimeClick(tk::Component* Sender);
    void tbBeginChange(tk::Component* Sender);
    void tbDestroyChange(tk::Component* Sender);
    void seMinChange(tk::Component* Sender);
    void seSecChange(tk::Component* Sender);

    // One row of the standard levels' table.
    struct Level;

protected:
    void bindComponents() override;

private:
    const Level& selectedLevel() const;
    void applyLevel(const Level& level);
    void showLimit();
};

extern TfmSettings* fmSettings;

// The clock's text: minutes with a leading 0 below 10, "MM:SS.T".
QString ClockText(int minutes, int seconds, int tenths);
// Sets the time left to the limit, shows it in green and starts the clock (fmMain->mmTime).
void StartClock(int minutes, int seconds);
