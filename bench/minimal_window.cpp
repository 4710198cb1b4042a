// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time and memory: the smallest Qt Widgets program
// that maps one titled window, built with the same compiler, flags and Qt.
//   minimal_window [WIDTH HEIGHT]      (default 320×240)
// A window's own pixels grow with the screen's scale: as large as the game's
// first window, it weighs what that window needs before anything of the game.
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    const int width = argc == 3 ? std::atoi(argv[1]) : 320, height = argc == 3 ? std::atoi(argv[2]) : 240;
    window.resize(width > 0 ? width : 320, height > 0 ? height : 240);
    window.show();
    return app.exec();
}
