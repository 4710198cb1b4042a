// SPDX-License-Identifier: GPL-3.0-or-later
// The program where it cannot show a window to a player: no display, a
// display nobody serves, or a platform that shows nothing. It says so in one
// line and ends with status 1, never by an abort (which would leave a core).

#include "game/Texts.h"
#include "toolkit/display.h"
#include "toolkit/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/resource.h>

namespace {

// `text` in the encoding named.
QByteArray encoded(const QString& text, const char* encoding) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size());
    const bool whole = iconv(cd, &in, &inLeft, &to, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    if (!whole)
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// A display number no X server holds (the real-window tests take 90 and up).
QString freeDisplay() {
    for (int n = 500; n < 600; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return {};
}

TEST(NoDisplay, TheProgramSaysInOneLineThatItNeedsADisplayAndEndsWithStatusOne) {
    const QString display = freeDisplay();
    ASSERT_FALSE(display.isEmpty());
    // The reason is checked where the text is ours; Qt words its own.
    const struct {
        const char* what;
        const char* platform; // QT_QPA_PLATFORM, or null for none
        QString displayVariable;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"no display at all", nullptr, {}, {}, nullptr},
        {"a display nobody serves, by argument", nullptr, {}, {"-display", display}, nullptr},
        {"a display nobody serves, from the environment", "xcb", display, {}, nullptr},
        {"the offscreen platform from the environment", "offscreen", {}, {}, "платформа offscreen"},
        {"the offscreen platform by argument",
         nullptr,
         display,
         {"-platform", "offscreen"},
         "платформа offscreen"},
        {"the minimal platform", nullptr, {}, {"-platform", "minimal"}, "платформа minimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder, runtime;
        ASSERT_TRUE(folder.isValid() && runtime.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            env.remove(name);
        if (c.platform)
            env.insert("QT_QPA_PLATFORM", c.platform);
        if (!c.displayVariable.isEmpty())
            env.insert("DISPLAY", c.displayVariable);
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("SDL_AUDIODRIVER", "dummy");
        QProcess game;
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(folder.path());
        // Cores allowed, so that an abort would leave one in the folder.
        game.setChildProcessModifier([] {
            rlimit limit{};
            if (getrlimit(RLIMIT_CORE, &limit) == 0) {
                limit.rlim_cur = limit.rlim_max;
                setrlimit(RLIMIT_CORE, &limit);
            }
        });
        game.start(tk::programDir() + "/krshln", c.args);
        ASSERT_TRUE(game.waitForFinished(60000)) << "still running";
        const QString err = QString::fromLocal8Bit(game.readAllStandardError());
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(game.exitCode(), 1) << err.toStdString();
        const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(tk::needsDisplayText(GameDisplayTexts(), {}).chopped(1)))
            << err.toStdString();
        if (c.reason) {
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.reason))) << err.toStdString();
        }
        EXPECT_TRUE(game.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(QDir(folder.path()).isEmpty())
            << "left in the working folder: " << QDir(folder.path()).entryList().join(' ').toStdString();
    }
}

// The line where the locale is no UTF-8 one, or none at all, and when Qt's
// logging is on: still one line, naming the display Qt could not reach, in
// the locale's encoding where it can hold the line (a Russian one), else in
// UTF-8; and no word from Qt about the locale.
TEST(NoDisplay, TheLineNamesTheDisplayWhateverTheLocaleAndQtsLogging) {
    const QString display = freeDisplay();
    ASSERT_FALSE(display.isEmpty());
    // A locale of KOI8-R, made for the test: few machines have one.
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    QProcess localedef;
    localedef.start("localedef", {"-i", "ru_RU", "-f", "KOI8-R", locales.filePath("ru_RU.KOI8-R")});
    ASSERT_TRUE(localedef.waitForFinished(60000));
    ASSERT_EQ(localedef.exitCode(), 0)
        << "localedef (package locales): " << localedef.readAllStandardError().toStdString();
    const struct {
        const char* what;
        const char* lang; // LANG, or null for no locale variable at all
        const char* logging = nullptr;
        const char* encoding = "UTF-8";
    } cases[] = {
        {"C", "C"},
        {"POSIX", "POSIX"},
        {"no locale set", nullptr},
        {"UTF-8", "C.UTF-8"},
        {"KOI8-R", "ru_RU.KOI8-R", nullptr, "KOI8-R"},
        {"Qt's debug lines on", "C", "*.debug=true"},
        {"Qt's debug lines on, KOI8-R", "ru_RU.KOI8-R", "*.debug=true", "KOI8-R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder, runtime;
        ASSERT_TRUE(folder.isValid() && runtime.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys())
            if (name.startsWith("LC_") || name == "LANG" || name == "LANGUAGE" || name.startsWith("QT_"))
                env.remove(name);
        env.insert("DISPLAY", display);
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("LOCPATH", locales.path());
        if (c.lang)
            env.insert("LANG", c.lang);
        if (c.logging)
            env.insert("QT_LOGGING_RULES", c.logging);
        QProcess game;
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(folder.path());
        game.start(tk::programDir() + "/krshln", {});
        ASSERT_TRUE(game.waitForFinished(60000)) << "still running";
        const QByteArray err = game.readAllStandardError();
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 1) << err.toStdString();
        ASSERT_EQ(err.count('\n'), 1) << err.toStdString();
        ASSERT_TRUE(err.endsWith('\n')) << err.toStdString();
        const QString expected = tk::needsDisplayText(GameDisplayTexts(), {}).chopped(1);
        EXPECT_TRUE(err.startsWith(encoded(expected, c.encoding))) << err.toStdString();
        EXPECT_TRUE(err.contains(("display " + display).toUtf8()))
            << "names the display: " << err.toStdString();
    }
}

} // namespace
