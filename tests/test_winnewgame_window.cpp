// SPDX-License-Identifier: GPL-3.0-or-later
// The winning item thrown, then a new game asked for at once, in a real
// window. tests/realwindow/winnewgame.sh plays it with the keyboard twice:
// once the smash ends under the new-game question, once under the difficulty
// dialog. This side lays the field out at every level start, and reports what
// it saw: each new game must take keys at once, and no win dialog of the game
// before may turn up. On the offscreen platform there is nothing to play.

#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "media/DLLFrm.h"
#include "tests/support/window_play.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

TEST(WinNewGameWindow, NothingOfAWonGameReachesTheNextOne) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/winnewgame.sh";

    int level = 0;
    bool inDialog = true;
    int disabledAtStart = 0, staleWinDialogs = 0, lifted = 0;
    QElapsedTimer sinceLastLift;
    auto report = [&level](const char* what) { windowplay::report(what + (" " + std::to_string(level))); };
    const int status = windowplay::runWatched([&](tk::Application&) {
        if (!fmMain || !fmSettings)
            return;
        if (fmSettings->visible()) {
            inDialog = true;
            return;
        }
        if (inDialog && fmMain->visible()) {
            inDialog = false;
            ++level;
            if (!fmMain->enabled())
                ++disabledAtStart;
            windowplay::layOutTower();
            report("level");
        }
        if (level >= 2 && fmWinner && fmWinner->visible()) {
            ++staleWinDialogs;
            report("stale win dialog");
            fmWinner->hide();
        }
        if (level >= 2 && lifted < level && Game.NoshaHeld) {
            lifted = level;
            sinceLastLift.start();
            report("lifted");
        }
        // Six seconds into the last game, with no win dialog: done.
        if (level == 3 && lifted == 3 && sinceLastLift.elapsed() > 6000) {
            report("done");
            EndProgram();
        }
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(lifted, 3) << "every new game takes the keys at once";
    EXPECT_EQ(disabledAtStart, 0) << "a new game began with its window disabled";
    EXPECT_EQ(staleWinDialogs, 0) << "the win dialog of a game before turned up";
}
