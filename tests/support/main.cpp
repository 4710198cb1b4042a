// SPDX-License-Identifier: GPL-3.0-or-later
// Every test runs inside one QApplication on the offscreen platform.
#include "toolkit/application.h"
#include "tools/utf8locale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The build lists the tests of each program: in a locale that is not UTF-8, Qt would warn
    // into the build output every time. The programs the tests start get the locale as it was.
    const bool hadLcAll = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray lcAll = qgetenv("LC_ALL");
    tools::useUtf8Locale();
    QApplication app(argc, argv);
    if (hadLcAll)
        qputenv("LC_ALL", lcAll);
    else
        qunsetenv("LC_ALL");
    tk::Application::instance().applyLook(); // as the program has it from its start
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
