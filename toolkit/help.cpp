// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/help.h"

#include "toolkit/application.h"
#include "toolkit/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

namespace tk {

namespace {
QPointer<QTextBrowser> window;
} // namespace

Help& Help::instance() {
    static Help help;
    return help;
}

void Help::setFile(const QString& file) {
    file_ = file;
}

void Help::showContext(int context) {
    open(context);
}

void Help::showContents() {
    open(0);
}

QTextBrowser* Help::viewer() const {
    return window;
}

void Help::closeViewer() {
    delete window.data();
}

namespace {

// The page of a help file, or nothing when the file cannot be read or is no
// help file at all (empty, far too large, not UTF-8 text, no HTML page in it).
QString readHelpPage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestHelpFile)
        return {};
    // Read no further than the bound: a file may grow, or not know its size.
    const QByteArray bytes = f.read(kLargestHelpFile + 1);
    if (bytes.size() > kLargestHelpFile)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || !text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        return {};
    return text;
}

} // namespace

void Help::open(int context) {
    requests_.push_back({file_, context});
    const QString path = localPath(file_);
    const QString page = readHelpPage(path);
    if (page.isEmpty()) {
        // Like the platform's viewer: a box that names the file, and the game goes on.
        Application::instance().showMessage(
            QStringLiteral("Не удаётся открыть файл справки %1.").arg(QFileInfo(path).absoluteFilePath()));
        return;
    }
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::Window);
        window->resize(560, 480);
    }
    window->setHtml(page);
    window->setWindowTitle(window->documentTitle());
    if (context == 0)
        window->verticalScrollBar()->setValue(0);
    else
        window->scrollToAnchor(QStringLiteral("context-%1").arg(context));
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
    window->activateWindow();
}

} // namespace tk
