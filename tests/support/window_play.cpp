// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/window_play.h"

#include "Program.h"
#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"

#include <QTimer>

#include <cstdio>

namespace windowplay {

// Runs the program under a 20 ms timer whose callback can follow the game through
// ExpressGame::look(). That lays out the tower once the settings dialog has gone, then waits for
// the win dialog, reporting each step as a line.
void layOutTower() {
    fieldtest::arrange(kTower, fieldtest::kFacingLeft);
    SettleAndRedraw();
}

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void ExpressGame::look() {
    if (!fmMain)
        return;
    if (!arranged && fmMain->visible() && fmSettings && !fmSettings->visible()) {
        layOutTower();
        arranged = true;
        goal = Session.DestroyGoal;
        report("arranged");
    }
    // A win counts only on the laid-out tower, and the flag keeps later ticks from reporting it
    // again.
    if (arranged && !won && fmWinner && fmWinner->visible()) {
        won = true;
        smashed = fmMain->pbDestruct->position();
        report("won");
    }
}

int runWatched(const std::function<void(tk::Application&)>& watch) {
    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    Randomize();
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Ticks that still arrive during termination do not reach the callback.
        if (!app.terminating())
            watch(app);
    });
    watcher.start();
    const int status = app.run(CreateForms);
    watcher.stop();
    return status;
}

} // namespace windowplay
