// SPDX-License-Identifier: GPL-3.0-or-later
// A whole "Экспресс-игра" in a real window, played with a game controller.
// tests/realwindow/gamepad.sh runs this program on a real display and works
// SDL's virtual controller through its standard input, a line a command:
//   plug | unplug | press BUTTON | release BUTTON | axis AXIS VALUE | focus | quiet
// (BUTTON and AXIS by SDL's names: a, b, back, start, dpleft, leftx, ...).
// This side lays out the field once the game has started, and says what it
// saw ("focus" names the control with the keyboard's focus; "quiet" stops its
// own watching, for bench/gamepad-idle.sh to measure the game alone).
// On the offscreen platform of the other tests there is nothing to play.

#include "Program.h"
#include "tests/support/virtual_pad.h"
#include "tests/support/window_play.h"
#include "toolkit/gamepad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

TEST(GamepadWindow, APlayerWinsWithAControllerAndAnswersTheDialogs) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "played on a real display by tests/realwindow/gamepad.sh";

    tk::Application& app = tk::Application::instance();
    app.setTitle(QStringLiteral("Крушилон"));
    Randomize();
    // A real controller plugged in at start-up starts SDL at once; the
    // virtual one has no device node to be seen by, so SDL is started here.
    tk::Gamepad::startSdl();
    ASSERT_TRUE(tk::Gamepad::sdlStarted());

    windowplay::ExpressGame game;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!app.terminating())
            game.look();
    });
    std::unique_ptr<padtest::VirtualPad> pad;
    std::string line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        line.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
            std::istringstream command(line.substr(0, end));
            std::string verb, name;
            int value = 0;
            command >> verb >> name >> value;
            if (verb == "plug") {
                pad = std::make_unique<padtest::VirtualPad>();
                tk::Gamepad::instance().poll(); // as a device node appearing makes it look
                windowplay::report(tk::Gamepad::instance().attached() == 1 ? "plugged" : "not plugged");
            } else if (verb == "unplug") {
                pad.reset();
                windowplay::report("unplugged");
            } else if (verb == "press" || verb == "release") {
                pad->set(SDL_GameControllerGetButtonFromString(name.c_str()), verb == "press");
            } else if (verb == "axis") {
                pad->axis(SDL_GameControllerGetAxisFromString(name.c_str()), value);
            } else if (verb == "quiet") {
                watch.stop(); // for a measure of the idle game: nothing of this side runs
            } else if (verb == "focus") {
                // A button by its caption, anything else by its kind.
                const QWidget* focus = QApplication::focusWidget();
                const auto* button = qobject_cast<const QAbstractButton*>(focus);
                const QString what = button  ? button->text().remove(QLatin1Char('&'))
                                     : focus ? QString::fromLatin1(focus->metaObject()->className())
                                             : QStringLiteral("-");
                std::printf("focus %s\n", qPrintable(what));
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "unknown command: %s\n", line.substr(0, end).c_str());
            }
        }
    });

    watch.start();
    const int status = app.run(CreateForms);
    watch.stop();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(game.arranged);
    EXPECT_EQ(game.goal, 1) << "the player chose \"Экспресс-игра\"";
    EXPECT_TRUE(game.won);
    EXPECT_EQ(game.smashed, 1);
}
