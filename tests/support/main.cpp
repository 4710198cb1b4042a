// SPDX-License-Identifier: GPL-3.0-or-later
// Every test runs inside one QApplication on the offscreen platform.
#include "toolkit/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::Application::instance().applyLook(); // as the program has it from its start
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
