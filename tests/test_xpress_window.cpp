// SPDX-License-Identifier: GPL-3.0-or-later
// A whole "Экспресс-игра" in a real window. tests/realwindow/xpress.sh runs
// this program on a real display and plays it with the keyboard; this side
// only lays out the field once the game has started, then reports what it saw.
// On the offscreen platform of the other tests there is nothing to play.

#include "Program.h"
#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "tests/support/field_fixture.h"

#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

TEST(ExpressWindow, APlayerWinsOnAFieldLaidOutForHim) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/xpress.sh";

    // The hero on a three-item tower, an item before him, nothing on his right:
    // lift it, turn round and let it fall three rows.
    const fieldtest::Rows rows = "............\n"
                                 "............\n"
                                 "............\n"
                                 "............\n"
                                 "....1H......\n"
                                 "....11......\n"
                                 "....11......\n"
                                 "....11......\n";
    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    Randomize();

    bool arranged = false, won = false;
    int smashed = 0, goal = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (app.terminating() || !fmMain)
            return;
        if (!arranged && fmMain->visible() && fmSettings && !fmSettings->visible()) {
            fieldtest::arrange(rows, fieldtest::kFacingLeft);
            SettleAndRedraw();
            arranged = true;
            goal = Session.DestroyGoal;
            std::printf("arranged\n");
            std::fflush(stdout);
        }
        if (arranged && !won && fmWinner && fmWinner->visible()) {
            won = true;
            smashed = fmMain->pbDestruct->position();
            std::printf("won\n");
            std::fflush(stdout);
        }
    });
    watch.start();
    const int status = app.run(CreateForms);
    watch.stop();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(arranged);
    EXPECT_EQ(goal, 1) << "the player chose \"Экспресс-игра\"";
    EXPECT_TRUE(won);
    EXPECT_EQ(smashed, 1);
}
