// SPDX-License-Identifier: GPL-3.0-or-later
// The winning item thrown, then a new game asked for at once, in a real
// window. tests/realwindow/winnewgame.sh plays it with the keyboard twice:
// once the smash ends under the new-game question, once under the difficulty
// dialog. This side lays the field out at every level start, and reports what
// it saw: each new game must take keys at once, and no win dialog of the game
// before may turn up. On the offscreen platform there is nothing to play.

#include "Program.h"
#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "media/DLLFrm.h"
#include "tests/support/field_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

void report(const char* what, int level) {
    std::printf("%s %d\n", what, level);
    std::fflush(stdout);
}

} // namespace

TEST(WinNewGameWindow, NothingOfAWonGameReachesTheNextOne) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/winnewgame.sh";

    // On a three-item tower, an item before him, nothing on his right: lift
    // it, turn round and let it fall three rows.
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

    int level = 0;
    bool inDialog = true;
    int disabledAtStart = 0, staleWinDialogs = 0, lifted = 0;
    QElapsedTimer sinceLastLift;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (app.terminating() || !fmMain || !fmSettings)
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
            fieldtest::arrange(rows, fieldtest::kFacingLeft);
            SettleAndRedraw();
            report("level", level);
        }
        if (level >= 2 && fmWinner && fmWinner->visible()) {
            ++staleWinDialogs;
            report("stale win dialog", level);
            fmWinner->hide();
        }
        if (level >= 2 && lifted < level && Game.NoshaHeld) {
            lifted = level;
            sinceLastLift.start();
            report("lifted", level);
        }
        // Six seconds into the last game, with no win dialog: done.
        if (level == 3 && lifted == 3 && sinceLastLift.elapsed() > 6000) {
            report("done", level);
            EndProgram();
        }
    });
    watch.start();
    const int status = app.run(CreateForms);
    watch.stop();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(lifted, 3) << "every new game takes the keys at once";
    EXPECT_EQ(disabledAtStart, 0) << "a new game began with its window disabled";
    EXPECT_EQ(staleWinDialogs, 0) << "the win dialog of a game before turned up";
}
