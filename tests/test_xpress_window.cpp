// SPDX-License-Identifier: GPL-3.0-or-later
// A whole "Экспресс-игра" in a real window. tests/realwindow/xpress.sh runs
// this program on a real display and plays it with the keyboard; this side
// only lays out the field once the game has started, then reports what it saw.
// On the offscreen platform of the other tests there is nothing to play.

#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "tests/support/window_play.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(ExpressWindow, APlayerWinsOnAFieldLaidOutForHim) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/xpress.sh";

    bool arranged = false, won = false;
    int smashed = 0, goal = 0;
    const int status = windowplay::runWatched([&](tk::Application&) {
        if (!fmMain)
            return;
        if (!arranged && fmMain->visible() && fmSettings && !fmSettings->visible()) {
            windowplay::layOutTower();
            arranged = true;
            goal = Session.DestroyGoal;
            windowplay::report("arranged");
        }
        if (arranged && !won && fmWinner && fmWinner->visible()) {
            won = true;
            smashed = fmMain->pbDestruct->position();
            windowplay::report("won");
        }
    });

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(arranged);
    EXPECT_EQ(goal, 1) << "the player chose \"Экспресс-игра\"";
    EXPECT_TRUE(won);
    EXPECT_EQ(smashed, 1);
}
