// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry.
#include "Program.h"
#include "game/Vars.h"
#include "toolkit/application.h"
#include "toolkit/display.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    const auto qt = tk::openDisplay(argc, argv);
    if (!qt)
        return 1;
    try {
        tk::Application& app = tk::Application::instance();
        // Headless running is the tests' alone: the player answers every dialog.
        app.setHeadless(false);
        app.applyLook();
        app.setTitle(QStringLiteral("Крушилон"));
        Randomize();
        return app.run(CreateForms);
    } catch (const std::exception& e) {
        // An error the start-up's box did not take: said, never an abort.
        std::fprintf(stderr, "%s\n", tk::errorText(QString::fromUtf8(e.what())).toLocal8Bit().constData());
        return 1;
    }
}
