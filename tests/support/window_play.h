// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the games played in a real window share: the program run as its entry
// runs it with a watcher looking on, the tower the hero throws from, and the
// lines the playing script waits for.

#include "tests/support/field_fixture.h"
#include "toolkit/application.h"

#include <functional>
#include <string>

namespace windowplay {

// On a three-item tower, an item before him, nothing on his right: lift it,
// turn round and let it fall three rows.
inline constexpr fieldtest::Rows kTower = "............\n"
                                          "............\n"
                                          "............\n"
                                          "............\n"
                                          "....1H......\n"
                                          "....11......\n"
                                          "....11......\n"
                                          "....11......\n";

// The hero on the tower, facing left, and the field painted.
void layOutTower();

// One line for the playing script, at once.
void report(const std::string& line);

// The Express game the playing scripts win: once the dialog has gone the tower
// is laid out ("arranged"), and the win dialog is noted with what was smashed
// ("won"). look() is called from the watcher.
struct ExpressGame {
    bool arranged = false, won = false;
    int smashed = 0, goal = 0;
    void look();
};

// Runs the program as its entry does, `watch` called every 20 ms of its
// event loop; returns its exit status.
int runWatched(const std::function<void(tk::Application&)>& watch);

} // namespace windowplay
