// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <langinfo.h>
#include <sched.h>

#include <cerrno>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tk {

namespace {

// The encoding of the locale the program was started in, read before Qt
// opens the display: Qt 6.8 puts a locale that is not UTF-8 to C.UTF-8.
std::string startEncoding;

void takeStartEncoding() {
    std::setlocale(LC_ALL, ""); // as Qt does, a moment later
    startEncoding = nl_langinfo(CODESET);
}

// `line` in the start encoding, or null when it cannot hold it.
std::optional<QByteArray> inStartEncoding(const QByteArray& utf8) {
    iconv_t cd = iconv_open(startEncoding.c_str(), "UTF-8");
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size());
    const bool whole = iconv(cd, &in, &inLeft, &to, &outLeft) != std::size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

bool isUtf8(const std::string& encoding) {
    return encoding == "UTF-8" || encoding == "utf8" || encoding == "UTF8";
}

// What Qt says while it opens the display is held back: if it fails, its
// lines about plugins would bury the one that matters.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;
const DisplayTexts* openingTexts = nullptr;

// Qt 6.8's notice that it put the locale to UTF-8: said for every start
// under C or POSIX, and the program needs nothing else (its own lines keep
// the start encoding).
bool isLocaleNotice(const HeldMessage& m) {
    return (m.category.empty() || m.category == "default") &&
           m.text.startsWith(QLatin1String("Detected locale \""));
}

// The reason the display could not be opened: Qt's first warning (debug
// lines, when its logging is on, come before), not its locale notice.
QString reasonAmong(const std::vector<HeldMessage>& messages) {
    for (const HeldMessage& m : messages)
        if (m.type != QtDebugMsg && m.type != QtInfoMsg && !isLocaleNotice(m))
            return m.text;
    return {};
}

void holdWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    // The first complaint names the cause ("could not connect to display :99");
    // the fatal one only says that no platform plugin could be started.
    printLine(needsDisplayText(*openingTexts, reasonAmong(held)));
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

QString needsDisplayText(const DisplayTexts& texts, const QString& reason) {
    const QString why = reason.trimmed();
    const QString& line = texts.needsDisplay;
    return why.isEmpty() ? line + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(line, why);
}

void printLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::optional<QByteArray> bytes;
    if (!startEncoding.empty() && !isUtf8(startEncoding))
        bytes = inStartEncoding(utf8);
    const QByteArray& out = bytes ? *bytes : utf8;
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stderr);
    std::fflush(stderr);
}

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv, const DisplayTexts& texts) {
    takeStartEncoding();
    held.clear();
    openingTexts = &texts;
    previous = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<DisplayApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : held) {
        if (isLocaleNotice(m))
            continue;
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
        printLine(needsDisplayText(texts, texts.showsNothing.arg(platform)));
        return nullptr;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 24) {
        app->decide(false);
        printLine(needsDisplayText(texts, texts.tooFewColours.arg(screen->depth())));
        return nullptr;
    }
    app->decide(true);
    return app;
}

} // namespace tk
