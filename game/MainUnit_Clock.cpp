// SPDX-License-Identifier: GPL-3.0-or-later
// The clock.
#include "flow/LoseUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "media/DLLFrm.h"

namespace {

const QColor kClockRunningColor(255, 0, 0);

bool TimeLeftIsZero() {
    return TimeMin == 0 && TimeSec == 0 && TimeTenths == 0;
}

} // namespace

// The time-up leaves the clock at zero until the next game sets it again.
bool GameLost() {
    return fmMain->lbTime->visible() && TimeLeftIsZero();
}

void TfmMain::tmTimeTimer(tk::Component*) {
    // The first tick of a new limit shows the read-out in its running colour.
    if (ClockFresh) {
        lbTime->setFont(lbTime->font(), kClockRunningColor);
        ClockFresh = false;
    }
    // One tenth off, borrowing from the seconds and the minutes.
    if (TimeTenths == 0) {
        TimeTenths = 9;
        if (TimeSec == 0) {
            TimeSec = 59;
            --TimeMin;
        } else {
            --TimeSec;
        }
    } else {
        --TimeTenths;
    }
    // The time is up.
    if (TimeLeftIsZero()) {
        lbTime->setCaption(QStringLiteral("00:00.0"));
        tmTime->setEnabled(false);
        setEnabled(false);
        // A move under way shows his back when it ends.
        if (!HeroInMotion())
            ManLayer->setBitmap(DLLForm->imBackSide1->bitmap());
        // A pending return to the standing pose would hide the back.
        StopReturn();
        fmLoser->show();
        return;
    }
    lbTime->setCaption(ClockText(TimeMin, TimeSec, TimeTenths));
    // The top-right corner belongs to the hero while he is up there.
    lbTime->setLeft(ManRow <= 2 && ManCol >= 10 ? 10 : 632);
}
