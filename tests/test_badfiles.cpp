// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files beside the program: a fixed sound file ends the start-up with
// a box that names it, a word file names itself when the word is said and the
// game goes on, and so does a help file that is missing.

#include "Program.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/help.h"
#include "toolkit/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

enum class Damage { Missing, Empty, Corrupt };

const char* damageName(Damage d) {
    switch (d) {
    case Damage::Missing:
        return "missing";
    case Damage::Empty:
        return "empty";
    case Damage::Corrupt:
        return "corrupt";
    }
    return "?";
}

// A wave file's header is kept but its format chunk is overwritten, so the
// name and the first bytes still look like a sound.
QByteArray corrupted(QByteArray wav) {
    for (int i = 12; i < 44 && i < wav.size(); ++i)
        wav[i] = char(0xFF);
    return wav;
}

// Damages `path` (a good file, or none) as `d` says.
void damage(const QString& path, Damage d, const QByteArray& good) {
    QFile::remove(path);
    if (d == Damage::Missing)
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    if (d == Damage::Corrupt)
        f.write(corrupted(good));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir dir(from);
    for (const QString& name : dir.entryList(QDir::Files))
        if (!QFile::copy(dir.filePath(name), to + "/" + name))
            return false;
    return true;
}

// A help page of exactly `size` bytes, most of them a comment.
QByteArray helpPage(qint64 size) {
    const QByteArray start = "<html><head><title>Справка</title></head><body><p>Крушилон</p><!--";
    const QByteArray end = "--></body></html>";
    return start + QByteArray(size - start.size() - end.size(), ' ') + end;
}

constexpr const char* kChildVariable = "KRSHLN_BADFILES_STARTUP";

// --- A fixed sound file damaged: the start-up of a copy of the program.

// In the child, the start-up the entry runs, headless, with every box it
// showed printed and its status.
TEST(BadFilesStartUp, ChildRunsTheStartUpAndPrintsItsBoxes) {
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs only as the child of the start-up test";
    tk::Application& app = tk::Application::instance();
    app.reset();
    app.setTitle(QStringLiteral("Крушилон"));
    app.setHeadless(true);
    // The difficulty dialog comes up in the middle of the start-up; the
    // forms after it are created once it is answered.
    app.setModalAnswerer([&app](tk::Form& form) {
        std::printf("modal: %s\n", form.name().toUtf8().constData());
        if (auto* settings = dynamic_cast<TfmSettings*>(&form))
            settings->btOK->click();
        else
            app.terminate();
    });
    const int status = app.run(CreateForms);
    for (const tk::ShownMessage& m : app.messages())
        std::printf("box: %s\n", m.text.toUtf8().constData());
    std::printf("status: %d\n", status);
    std::fflush(stdout);
    app.reset();
}

class BadFixedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString exe = QCoreApplication::applicationFilePath();
        self = dir.filePath(QFileInfo(exe).fileName());
        program = dir.filePath("krshln");
        ASSERT_TRUE(QFile::copy(exe, self));
        ASSERT_TRUE(QFile::copy(tk::programDir() + "/krshln", program))
            << "the program is built beside the tests";
        ASSERT_TRUE(copyFolder(tk::programDir() + "/Snd", dir.filePath("Snd")));
        ASSERT_TRUE(copyFolder(tk::programDir() + "/Hlp", dir.filePath("Hlp")));
    }

    // Runs `exe` from another working folder; false when it did not end.
    bool run(QProcess& p, const QString& exe, const QStringList& args, bool child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        if (child)
            env.insert(kChildVariable, "1");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(elsewhere.path());
        p.start(exe, args);
        return p.waitForFinished(60000);
    }

    QTemporaryDir dir, elsewhere;
    QString self, program;
};

TEST_F(BadFixedSoundTest, EachFixedSoundDamagedEndsTheStartUpWithABoxNamingIt) {
    // The sound form is created before the difficulty dialog comes up; the
    // loser's dialog, holding meepmeep, after it is answered.
    const struct {
        const char* file;
        bool beforeDialog;
    } cases[] = {{"Signos.wav", true}, {"Explo.wav", true}, {"Youwin.WAV", true}, {"meepmeep.WAV", false}};
    for (const auto& [file, beforeDialog] : cases) {
        const QString path = dir.filePath(QStringLiteral("Snd/") + file);
        const QByteArray good = readAll(path);
        ASSERT_FALSE(good.isEmpty()) << file;
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Corrupt}) {
            SCOPED_TRACE(std::string(file) + " " + damageName(d));
            damage(path, d, good);

            QProcess child;
            ASSERT_TRUE(run(child, self, {"--gtest_filter=BadFilesStartUp.*"}, true));
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(out.count("box: "), 1) << out.toStdString();
            EXPECT_TRUE(out.contains(
                QRegularExpression(QStringLiteral("box: [^\n]*") + QRegularExpression::escape(file))))
                << out.toStdString();
            EXPECT_TRUE(out.contains("status: 1\n")) << out.toStdString();
            EXPECT_EQ(out.contains("modal: fmSettings\n"), !beforeDialog) << out.toStdString();
            if (!beforeDialog)
                continue; // the program itself, headless, has nobody to answer the dialog

            // The program itself ends with the failure status, not a crash.
            QProcess game;
            ASSERT_TRUE(run(game, program, {}, false));
            EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << game.readAllStandardError().toStdString();
            EXPECT_EQ(game.exitCode(), 1);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
    }

    // With every file whole again, the start-up reaches the difficulty dialog.
    QProcess child;
    ASSERT_TRUE(run(child, self, {"--gtest_filter=BadFilesStartUp.*"}, true));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("modal: fmSettings\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("box: ")) << out.toStdString();
    EXPECT_TRUE(out.contains("status: 0\n")) << out.toStdString();
}

// --- A word file damaged: named when the word is said; the game goes on.

class BadFileGameTest : public gametest::GameTest {};

TEST_F(BadFileGameTest, AnEmptyOrCorruptWordFileIsNamedWhenSaidAndTheGameGoesOn) {
    const char* const words[] = {"Брумзи1", "Брумзи2", "Брумзи3", "Брумзи4", "Qwenk1",
                                 "Qwenk2",  "Qwenk3",  "Qwenk4",  "Bibabobu"};
    for (Damage d : {Damage::Empty, Damage::Corrupt}) {
        for (bool sound : {true, false}) {
            SCOPED_TRACE(std::string(damageName(d)) + (sound ? ", sound on" : ", sound off"));
            restart();
            startProgram([](TfmSettings& dialog) {
                dialog.cbByTime->toggle();
                dialog.btOK->click();
            });
            Session.SoundOn = sound;
            QTemporaryDir folder;
            ASSERT_TRUE(QDir(folder.path()).mkpath("Snd"));
            for (const char* word : words) {
                const QString name = QString::fromUtf8(word) + ".wav";
                damage(folder.path() + "/Snd/" + name, d, readAll(tk::programDir() + "/Snd/" + name));
            }
            Session.ExeDir = QDir::toNativeSeparators(folder.path());

            auto say = [] { tk::Application::instance().guard([] { fmMain->btSay->click(); }); };
            say();
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].icon, tk::MessageIcon::Error);
            const QString said = QFileInfo(tk::localPath(fmSound->mpSayWord->fileName())).fileName();
            EXPECT_TRUE(said.endsWith(".wav")) << said.toStdString();
            EXPECT_TRUE(messages()[0].text.contains(said)) << messages()[0].text.toStdString();

            // The game goes on: still running, and the next word names its file too.
            EXPECT_FALSE(tk::Application::instance().terminating());
            EXPECT_TRUE(fmMain->enabled());
            advance(10000);
            say();
            EXPECT_EQ(messages().size(), 2u);
            EXPECT_FALSE(tk::Application::instance().terminating());
        }
    }
}

// --- The help file missing, empty, not a help file or far too large: named
// when help is asked for; the game goes on.

TEST_F(BadFileGameTest, ABadHelpFileIsNamedWhenHelpIsAskedForAndTheHeroStillWalks) {
    const struct {
        const char* way;
        void (*ask)();
    } ways[] = {
        {"F1", [] { tktest::pressKey(Qt::Key_F1); }},
        {"the menu", [] { fmMain->N2->click(); }},
    };
    const struct {
        const char* name;
        const char* contents; // null: no file at all
        int size;
        qint64 pageOf = 0;   // else a whole page of this many bytes
        qint64 sparseTo = 0; // then NULs (valid UTF-8), left sparse, up to this size
    } files[] = {
        {"missing", nullptr, 0},
        {"empty", "", 0},
        {"not text", "\x89PNG\r\n\x1a\n\xff\xfe\x00\x01", 12},
        {"text but no page", "just some words", 15},
        {"a page a byte over the bound", "", 0, tk::kLargestHelpFile + 1},
        {"a page of 200 MB", "<html><body>help</body></html>", 30, 0, qint64(200) << 20},
    };
    for (const auto& file : files)
        for (const auto& [way, ask] : ways) {
            SCOPED_TRACE(std::string(file.name) + ", " + way);
            restart();
            startProgram([](TfmSettings& dialog) {
                dialog.cbByTime->toggle();
                dialog.btOK->click();
            });
            QTemporaryDir folder;
            if (file.contents) {
                ASSERT_TRUE(QDir(folder.path()).mkdir("Hlp"));
                QFile f(folder.path() + "/Hlp/Krshhelp.hlp");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(file.contents, file.size);
                if (file.pageOf)
                    f.write(helpPage(file.pageOf));
                if (file.sparseTo) {
                    ASSERT_TRUE(f.resize(file.sparseTo));
                }
            }
            tk::Help::instance().setFile(QDir::toNativeSeparators(folder.path()) + "\\Hlp\\Krshhelp.hlp");
            std::string empty;
            for (int row = 0; row < 8; ++row)
                empty += "............\n";
            setField(empty);
            fieldtest::placeHero(6, 8, fieldtest::kFacingLeft);

            ask();
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_TRUE(messages()[0].text.contains("Krshhelp.hlp")) << messages()[0].text.toStdString();
            EXPECT_EQ(tk::Help::instance().viewer(), nullptr);

            EXPECT_FALSE(tk::Application::instance().terminating());
            tktest::pressKey(Qt::Key_Left);
            advance(560);
            EXPECT_EQ(Game.ManCol, 5) << "the hero walks on after the box";
            EXPECT_EQ(messages().size(), 1u);
        }
}

// The bound leaves room: a page of exactly that size is shown.
TEST(HelpFileSize, APageOfTheLargestSizeOpens) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray page = helpPage(tk::kLargestHelpFile);
    ASSERT_EQ(page.size(), tk::kLargestHelpFile);
    QFile f(folder.filePath("Krshhelp.hlp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(page);
    f.close();
    tk::Application::instance().clearMessages();
    tk::Help::instance().setFile(QDir::toNativeSeparators(f.fileName()));
    tk::Help::instance().showContents();
    EXPECT_TRUE(tk::Application::instance().messages().empty());
    ASSERT_NE(tk::Help::instance().viewer(), nullptr);
    EXPECT_EQ(tk::Help::instance().viewer()->documentTitle(), "Справка");
    tk::Help::instance().closeViewer();
}

} // namespace
