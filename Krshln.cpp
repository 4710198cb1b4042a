// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry.
#include "Program.h"
#include "game/Vars.h"
#include "toolkit/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    Randomize();
    return app.run(CreateForms);
}
