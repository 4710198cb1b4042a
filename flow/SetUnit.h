// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The difficulty dialog: shown modally before every game, it sets BeginCount
// and DestroyGoal and, for a timed game, starts the clock. It closes only
// through "Игра"; every other way out asks fmExxit.

#include "forms/TfmSettings.h"

class TfmSettings : public ui::TfmSettings {
public:
    void FormCreate(tk::Component* Sender) override;
    void FormShow(tk::Component* Sender) override;
    void FormHide(tk::Component* Sender) override;
    void FormCloseQuery(tk::Component* Sender, bool& CanClose) override;
    void tmHandTimer(tk::Component* Sender) override;
    void btExitClick(tk::Component* Sender) override;
    void btOKClick(tk::Component* Sender) override;
    void Label16Click(tk::Component* Sender) override;
    void rbStandClick(tk::Component* Sender) override;
    void rbCustomClick(tk::Component* Sender) override;
    void rbXpressClick(tk::Component* Sender) override;
    void rbEasyClick(tk::Component* Sender) override;
    void rbMediumClick(tk::Component* Sender) override;
    void rbHardClick(tk::Component* Sender) override;
    void cbByTimeClick(tk::Component* Sender) override;
    // Bound by rbCustomClick: only the active mode's time box reacts.
    void cbCusTimeClick(tk::Component* Sender);
    void tbBeginChange(tk::Component* Sender) override;
    void tbDestroyChange(tk::Component* Sender) override;
    void seMinChange(tk::Component* Sender) override;
    void seSecChange(tk::Component* Sender) override;

    // One row of the standard levels' table.
    struct Level;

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
