// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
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

// The first text measured would read fontconfig's whole configuration and
// list every font into Qt's database: a good part of the start-up, spent on
// a thread of its own while the display opens and the first forms are read.
// fontconfig loads its configuration once whoever asks first, and Qt's font
// database locks itself, so a form that measures a text before the thread is
// done waits for it instead of doing the work twice.
class FontListing {
public:
    FontListing() : mainCpu_(sched_getcpu()), thread_([this] { run(); }) {}
    FontListing(const FontListing&) = delete;
    FontListing& operator=(const FontListing&) = delete;
    ~FontListing() { finish(); }

    // Qt's font database needs the application; without one to show, nothing
    // but fontconfig's own configuration is read, and let go again.
    void decide(bool listFonts) {
        {
            const std::lock_guard lock(mutex_);
            if (decided_)
                return;
            decided_ = true;
            listFonts_ = listFonts;
        }
        decision_.notify_one();
    }
    // Before the application goes: the thread may be in its font database.
    void finish() {
        decide(false);
        if (thread_.joinable())
            thread_.join();
    }

private:
    void run() {
        keepOffMainCpu();
        FcInit();
        std::unique_lock lock(mutex_);
        decision_.wait(lock, [this] { return decided_; });
        // Nobody else would free what fontconfig read: the program ends.
        if (!listFonts_) {
            FcFini();
            return;
        }
        lock.unlock();
        QFontDatabase::families();
    }

    // Left where it starts, next to the main thread, it slows the opening of
    // the display by about as much as it saves there.
    void keepOffMainCpu() const {
        cpu_set_t cpus;
        if (mainCpu_ < 0 || sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2 ||
            !CPU_ISSET(mainCpu_, &cpus))
            return;
        CPU_CLR(mainCpu_, &cpus);
        sched_setaffinity(0, sizeof cpus, &cpus);
    }

    const int mainCpu_;
    std::mutex mutex_;
    std::condition_variable decision_;
    bool decided_ = false;
    bool listFonts_ = false;
    std::thread thread_;
};

// The listing starts before the application and ends before it.
class DisplayApplication : private FontListing, public QApplication {
public:
    DisplayApplication(int& argc, char** argv) : FontListing(), QApplication(argc, argv) {}
    ~DisplayApplication() override { finish(); }
    using FontListing::decide;
};

} // namespace

QString needsDisplayText(const QString& reason) {
    const QString why = reason.trimmed();
    const QString line = QStringLiteral("Крушилону нужен графический дисплей");
    return why.isEmpty() ? line + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(line, why);
}

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    held.clear();
    previous = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<DisplayApplication>(argc, argv);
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
        app->decide(false);
        say(needsDisplayText(QStringLiteral("платформа %1 ничего не показывает").arg(platform)));
        return nullptr;
    }
    app->decide(true);
    return app;
}

} // namespace tk
