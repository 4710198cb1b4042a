// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphical display the program needs. Qt aborts when it cannot open one;
// the program says why in one line and ends with status 1 instead.

#include <QApplication>

#include <memory>

namespace tk {

// Makes the QApplication on the platform and display the arguments or the
// environment choose. When none can be opened (no display, a server that
// does not answer), prints the line and ends the program with status 1.
// When the platform shows nothing to a player (offscreen, minimal), prints
// the line and returns null: the game would wait for answers nobody can give.
std::unique_ptr<QApplication> openDisplay(int& argc, char** argv);

// The line, with the reason Qt gave.
QString needsDisplayText(const QString& reason);

} // namespace tk
