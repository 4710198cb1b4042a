// SPDX-License-Identifier: GPL-3.0-or-later
// The clock.
#include "flow/LoseUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "media/DLLFrm.h"

namespace {

const QColor kClockRunningColor(255, 0, 0);

bool TimeLeftIsZero() {
    return Session.TimeMin == 0 && Session.TimeSec == 0 && Session.TimeTenths == 0;
}

} // namespace

// The time-up leaves the clock at zero until the next game sets it again.
bool GameLost() {
    return Session.Timed && TimeLeftIsZero();
}

void TfmMain::tmTimeTimer(tk::Component*) {
    // The first tick of a new limit shows the read-out in its running colour.
    if (Session.ClockFresh) {
        lbTime->setFont(lbTime->font(), kClockRunningColor);
        Session.ClockFresh = false;
    }
    // One tenth off, borrowing from the seconds and the minutes.
    if (Session.TimeTenths == 0) {
        Session.TimeTenths = 9;
        if (Session.TimeSec == 0) {
            Session.TimeSec = 59;
            --Session.TimeMin;
        } else {
            --Session.TimeSec;
        }
    } else {
        --Session.TimeTenths;
    }
    // The time is up.
    if (TimeLeftIsZero()) {
        lbTime->setCaption(QStringLiteral("00:00.0"));
        tmTime->setEnabled(false);
        setEnabled(false);
        // A move under way shows his back when it ends.
        if (!MoveShowsOwnPictures())
            ManLayer->setBitmap(DLLForm->imBackSide1->bitmap());
        // A pending return to the standing pose would hide the back.
        StopReturn();
        fmLoser->show();
        return;
    }
    lbTime->setCaption(ClockText(Session.TimeMin, Session.TimeSec, Session.TimeTenths));
    // The top-right corner belongs to the hero while he is up there.
    lbTime->setLeft(Game.ManRow <= 2 && Game.ManCol >= 10 ? 10 : 632);
}
