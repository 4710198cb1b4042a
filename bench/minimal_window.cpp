// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time and memory: the smallest Qt Widgets program
// that maps one titled window, built with the same compiler, flags and Qt.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(320, 240);
    window.show();
    return app.exec();
}
