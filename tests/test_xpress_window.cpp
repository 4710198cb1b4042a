// SPDX-License-Identifier: GPL-3.0-or-later
// A whole "Экспресс-игра" in a real window. tests/realwindow/xpress.sh runs
// this program on a real display and plays it with the keyboard; this side
// only lays out the field once the game has started, then reports what it saw.
// On the offscreen platform of the other tests there is nothing to play.

#include "tests/support/window_play.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(ExpressWindow, APlayerWinsOnAFieldLaidOutForHim) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/xpress.sh";

    windowplay::ExpressGame game;
    const int status = windowplay::runWatched([&](tk::Application&) { game.look(); });

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(game.arranged);
    EXPECT_EQ(game.goal, 1) << "the player chose \"Экспресс-игра\"";
    EXPECT_TRUE(game.won);
    EXPECT_EQ(game.smashed, 1);
}
