// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphical display the program needs. Qt aborts when it cannot open one;
// the program says why in one line and ends with status 1 instead.

#include <QApplication>

#include <memory>

namespace tk {

// What the program says when it cannot show a window: the game's words (these
// stand in until it gives them).
struct DisplayTexts {
    QString needsDisplay = QStringLiteral("The program needs a graphical display");
    QString showsNothing = QStringLiteral("the %1 platform shows nothing");                   // the platform
    QString tooFewColours = QStringLiteral("the display has %1 bits a pixel, fewer than 24"); // its depth
};

// Makes the QApplication on the platform and display the arguments or the
// environment choose. When none can be opened (no display, a server that
// does not answer), prints the line and ends the program with status 1.
// When the platform shows nothing to a player (offscreen, minimal), prints
// the line and returns null: the game would wait for answers nobody can give.
// A display of fewer than 24 bits a pixel is refused the same way: Qt's
// widgets draw black on 8 bits and in false colours on 16.
std::unique_ptr<QApplication> openDisplay(int& argc, char** argv, const DisplayTexts& texts = {});

// The line, with the reason Qt gave.
QString needsDisplayText(const DisplayTexts& texts, const QString& reason);

// Prints a line of the program's own to stderr in the encoding of the locale
// the program was started in, where that encoding can hold the line; else,
// and under a locale of plain ASCII (C, POSIX), in UTF-8, which is what Qt
// itself assumes.
void printLine(const QString& line);

} // namespace tk
