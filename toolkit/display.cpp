// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tk {

namespace {

// What Qt says while it opens the display is held back: if it fails, its
// lines about plugins would bury the one that matters.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;

void say(const QString& line) {
    std::fputs(line.toLocal8Bit().append('\n').constData(), stderr);
    std::fflush(stderr);
}

void holdWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    // The first complaint names the cause ("could not connect to display :99");
    // the fatal one only says that no platform plugin could be started.
    say(needsDisplayText(held.empty() ? QString() : held.front().text));
    // Qt would abort right after this handler, leaving a core behind.
    std::_Exit(1);
}

} // namespace

QString needsDisplayText(const QString& reason) {
    const QString why = reason.trimmed();
    const QString line = QStringLiteral("Крушилону нужен графический дисплей");
    return why.isEmpty() ? line + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(line, why);
}

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    held.clear();
    previous = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         m.category.empty() ? nullptr : m.category.c_str());
        if (previous)
            previous(m.type, context, m.text);
        else
            qt_message_output(m.type, context, m.text);
    }
    held.clear();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        say(needsDisplayText(QStringLiteral("платформа %1 ничего не показывает").arg(platform)));
        return nullptr;
    }
    return app;
}

} // namespace tk
