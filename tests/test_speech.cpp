// SPDX-License-Identifier: GPL-3.0-or-later
// The hero's idle turn on the top row, his word after every smash (where the
// count and the win are decided) and the win show.

#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>

using fieldtest::kFacingLeft;
using fieldtest::kFacingRight;
using gametest::GameTest;

namespace {

// The order is part of the contract: wordIndex() returns a position in this table, and balloon()
// maps positions 0 to 3, 4 to 7 and 8 to three different pictures. The same names also make the
// wave files in useWordFolder(), so a reordered or renamed entry affects all three.
const char* const kWordNames[] = {"Брумзи1", "Брумзи2", "Брумзи3", "Брумзи4", "Qwenk1",
                                  "Qwenk2",  "Qwenk3",  "Qwenk4",  "Bibabobu"};

// The word a file name says, or -1.
int wordIndex(const QString& fileName) {
    // The bound repeats the table's length and has to change with it. The path is built from the
    // current Session.ExeDir with backslashes, so a file name set under an earlier folder gives
    // -1.
    for (int i = 0; i < 9; ++i)
        if (fileName == Session.ExeDir + "\\Snd\\" + QString::fromUtf8(kWordNames[i]) + ".wav")
            return i;
    return -1;
}

// The balloon picture of a word on a side.
const QImage& balloon(int word, bool left) {
    // Words 0 to 3 share one pair of pictures, words 4 to 7 share another, and word 8 has its own.
    // An index of -1 would land in the first group, so callers check wordIndex() before coming
    // here.
    if (word < 4)
        return (left ? DLLForm->imBrumziL : DLLForm->imBrumziR)->picture();
    if (word < 8)
        return (left ? DLLForm->imQwenkL : DLLForm->imQwenkR)->picture();
    return (left ? DLLForm->imBibabobuL : DLLForm->imBibabobur)->picture();
}

bool heroShows(const tk::ImageView* sprite) {
    return fieldtest::shows(*ManLayer, sprite);
}

// A mono 16-bit wave file of `frames` silent frames at 22050 Hz.
void writeWav(const QString& path, int frames) {
    QFile file(path);
    // A failed ASSERT in a helper returns from the helper alone; the calling test records the
    // failure but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // RIFF numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // Two bytes per 16-bit mono sample: 10 frames give 20 data bytes and a RIFF size of 56,
    // because the size field leaves out its own first 8 bytes.
    const quint32 data = quint32(frames) * 2;
    // writeRawData() puts out the bare tag bytes; streaming a C string with << would put a length
    // in front and break the header.
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    // A 16-byte format block: PCM, one channel, 22050 samples and 44100 bytes a second, 2 bytes
    // per frame, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(22050) << quint32(44100) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (int i = 0; i < frames; ++i)
        out << qint16(0);
}

bool commandsEnabled() {
    for (tk::MenuItem* item :
         {fmMain->mmPickUp, fmMain->mmUp, fmMain->mmBTLeft, fmMain->mmBTRight, fmMain->mmDown})
        if (!item->enabled())
            return false;
    return true;
}

// Not the negation of commandsEnabled(): with some items on and others off both return false, so a
// half-finished lock fails either check.
bool commandsDisabled() {
    for (tk::MenuItem* item :
         {fmMain->mmPickUp, fmMain->mmUp, fmMain->mmBTLeft, fmMain->mmBTRight, fmMain->mmDown})
        if (item->enabled())
            return false;
    return true;
}

gametest::SettingsAnswer express() {
    return [](TfmSettings& d) {
        d.rbXpress->click();
        d.btOK->click();
    };
}

// The box is toggled, not set, so the result depends on the state the dialog opens with.
gametest::SettingsAnswer untimed() {
    return [](TfmSettings& d) {
        d.cbByTime->toggle();
        d.btOK->click();
    };
}

} // namespace

class SpeechTest : public GameTest {
protected:
    // The explosion's end, as the timer runs it: an error shows in a box.
    void say() {
        tk::Application::instance().guard([] { fmMain->btSay->click(); });
    }
    // Word files of the given length in a folder of their own.
    void useWordFolder(int frames) {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("Snd"));
        // A negative count makes the Snd folder but no files, which is how a test gets a word that
        // cannot be opened.
        if (frames >= 0)
            for (const char* word : kWordNames)
                writeWav(folder.path() + "/Snd/" + QString::fromUtf8(word) + ".wav", frames);
        Session.ExeDir = QDir::toNativeSeparators(folder.path());
    }
    // GoogleTest builds a new fixture object for each test, so each gets its own folder, and
    // QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(SpeechTest, TheWordsBalloonStandsBesideTheHeroByHisColumn) {
    struct Case {
        int col, row;
        Byte facing;
        float shift; // the layer between two whole pixels, as mid-flight
        bool left;
    };
    // Columns 9 and 10 straddle the switch: up to 9 the balloon stands on the right, from 10 on
    // the left. Their facings point the opposite way, which shows that the column decides and not
    // the direction he looks in.
    const Case cases[] = {
        {9, 8, kFacingLeft, 0, false},    {10, 8, kFacingRight, 0, true}, {3, 5, kFacingRight, 0.6f, false},
        {12, 1, kFacingLeft, 0.6f, true}, {1, 2, kFacingLeft, 0, false},
    };
    for (bool sound : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "column " << c.col << ", row " << c.row << ", shift "
                                            << c.shift << (sound ? ", sound on" : ", sound off"));
            restart();
            startProgram(untimed());
            Session.SoundOn = sound;
            fieldtest::placeHero(c.col, c.row, c.facing);
            MoveMan(c.shift, c.shift);
            const int before = fmMain->pbDestruct->position();

            say();
            ASSERT_TRUE(messages().empty());
            EXPECT_TRUE(heroShows(DLLForm->imFace));
            EXPECT_EQ(fmMain->pbDestruct->position(), before + 1);
            const int word = wordIndex(fmSound->mpSayWord->fileName());
            ASSERT_GE(word, 0) << fmSound->mpSayWord->fileName().toStdString();
            EXPECT_TRUE(fmSound->mpSayWord->isOpen());
            // With the sound off the file is still opened, since the balloon's time comes from its
            // length; it just isn't played.
            EXPECT_EQ(fmSound->mpSayWord->mode(), sound ? tk::MediaMode::Playing : tk::MediaMode::Stopped);

            tk::Image& balloonShown = *fmMain->imWord;
            EXPECT_TRUE(balloonShown.visible());
            EXPECT_EQ(balloonShown.picture(), balloon(word, c.left));
            // The fraction is cut off, not rounded: a layer edge at 100.6 counts as pixel 100,
            // where rounding would give 101 and put the balloon one pixel off.
            const int layerLeft = int(std::trunc(Game.ManRect.left));
            EXPECT_EQ(balloonShown.top(), int(std::trunc(Game.ManRect.top)));
            EXPECT_EQ(balloonShown.left(), c.left ? layerLeft - 121 : layerLeft + 72);

            const qint64 length = fmSound->mpSayWord->length();
            ASSERT_GT(length, 0);
            EXPECT_TRUE(fmMain->tmReturn->enabled());
            // Whole-number arithmetic in milliseconds: a word of 1234 ms gives 1234 + 246 = 1480.
            EXPECT_EQ(fmMain->tmReturn->interval(), length + length / 5);
        }
    }
}

TEST_F(SpeechTest, TheBalloonAndTheFaceLastAFifthLongerThanTheWord) {
    startProgram(untimed());
    Session.SoundOn = false;
    fieldtest::placeHero(6, 8, kFacingRight);
    say();
    const int shown = fmMain->tmReturn->interval();
    // Stopping one millisecond short and then stepping over the edge pins the exact moment, not
    // just that the balloon goes at some point.
    advance(shown - 1);
    EXPECT_TRUE(fmMain->imWord->visible());
    EXPECT_TRUE(heroShows(DLLForm->imFace));
    advance(1);
    EXPECT_FALSE(fmMain->imWord->visible());
    EXPECT_TRUE(heroShows(fmAnim->imRightB));
    EXPECT_FALSE(fmMain->tmReturn->enabled());
    // The word's own interval must not stick to the timer; 400 is also the value found when no
    // word has set it.
    EXPECT_EQ(fmMain->tmReturn->interval(), 400);
}

TEST_F(SpeechTest, EveryOneOfTheNineWordsIsAsLikely) {
    startProgram(untimed());
    Session.SoundOn = false;
    constexpr int kDraws = 1800;
    Session.DestroyGoal = 255;
    fieldtest::placeHero(4, 8, kFacingLeft);
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) {
        // Without this reset the count would climb to the goal of 255 long before 1800 draws, and
        // the win show would replace the word.
        Game.Smashed = 0; // the goal stays out of reach
        say();
        const int word = wordIndex(fmSound->mpSayWord->fileName());
        ASSERT_GE(word, 0);
        ASSERT_EQ(fmMain->imWord->picture(), balloon(word, false)) << kWordNames[word];
        ++seen[word];
    }
    // The loop below visits just the words that were drawn, so a word that never came up has to be
    // caught here.
    ASSERT_EQ(seen.size(), 9u);
    for (auto [word, count] : seen) {
        // The expected count is 200 per word, and integer division makes the limits 133 and 266,
        // so 134 to 265 pass. The standard deviation is about 13, which puts the limits some five
        // deviations out and makes a chance failure very rare.
        EXPECT_GT(count, kDraws / 9 * 2 / 3) << kWordNames[word];
        EXPECT_LT(count, kDraws / 9 * 4 / 3) << kWordNames[word];
    }
}

TEST_F(SpeechTest, ASoundOfLengthZeroLeavesTheBalloonUntilTheNextCommand) {
    startProgram(untimed());
    // Ten frames at 22050 Hz last about 0.45 ms, which comes out as a length of 0. The interval is
    // then 0 + 0 / 5 = 0, and with that the return timer does not fire, even over the minute
    // advanced below.
    useWordFolder(10); // under a millisecond
    fieldtest::placeHero(6, 8, kFacingLeft);
    say();
    ASSERT_TRUE(messages().empty());
    EXPECT_EQ(fmSound->mpSayWord->length(), 0);
    EXPECT_EQ(fmMain->tmReturn->interval(), 0);
    advance(60000);
    EXPECT_TRUE(fmMain->imWord->visible());
    EXPECT_TRUE(heroShows(DLLForm->imFace));
}

TEST_F(SpeechTest, AMissingWordFileIsNamedInABoxAndTheBalloonStays) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        restart();
        startProgram(untimed());
        Session.SoundOn = sound;
        useWordFolder(-1);
        fieldtest::placeHero(6, 8, kFacingLeft);
        say();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].icon, tk::MessageIcon::Error);
        EXPECT_TRUE(messages()[0].text.contains(".wav")) << messages()[0].text.toStdString();
        // The smash is counted and the balloon and face are shown before the file is opened, so
        // the error leaves those in place. The timer steps come after it, hence the timer still
        // off and its interval still at 400.
        EXPECT_EQ(fmMain->pbDestruct->position(), 1);
        EXPECT_TRUE(fmMain->imWord->visible());
        EXPECT_TRUE(heroShows(DLLForm->imFace));
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_EQ(fmMain->tmReturn->interval(), 400);
        advance(10000);
        EXPECT_TRUE(heroShows(DLLForm->imFace));
    }
}

TEST_F(SpeechTest, TheGoalReachedStartsTheWinShowAndTheWinDialogFiveSecondsLater) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        restart();
        startProgram(express());
        ASSERT_EQ(Session.DestroyGoal, 1);
        ASSERT_TRUE(fmMain->tmTime->enabled());
        Session.SoundOn = sound;
        fieldtest::placeHero(6, 8, kFacingLeft);
        // The win has to cancel this pending return, or its tick would put the standing sprite
        // over the win pose.
        fmMain->tmReturn->setEnabled(true); // a pose return pending
        // An unchanged file name afterwards proves that no word was chosen, even one that was
        // loaded but not played.
        const QString lastWord = fmSound->mpSayWord->fileName();

        say();
        // No word: the win show at once, and the clock stops.
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_EQ(fmSound->mpSayWord->fileName(), lastWord);
        EXPECT_FALSE(fmMain->tmTime->enabled());
        EXPECT_FALSE(fmMain->enabled());
        EXPECT_TRUE(fmMain->imYouWintxt->visible());
        EXPECT_TRUE(heroShows(DLLForm->imYouWin));
        EXPECT_EQ(fmSound->mpYouWin->mode(), sound ? tk::MediaMode::Playing : tk::MediaMode::Stopped);
        EXPECT_FALSE(fmMain->mmEnabler->checked());
        EXPECT_TRUE(commandsDisabled());
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_TRUE(fmMain->tmWaitFor->enabled());

        advance(4999);
        EXPECT_FALSE(fmWinner->visible());
        advance(1);
        EXPECT_TRUE(fmWinner->visible());
        // Since the dialog does not block the main form by being modal, the form has to stay
        // disabled by itself.
        EXPECT_FALSE(fmWinner->isModal());
        EXPECT_FALSE(fmMain->enabled());
        EXPECT_TRUE(fmMain->mmEnabler->checked());
        EXPECT_FALSE(fmMain->tmWaitFor->enabled());
        EXPECT_TRUE(fmMain->imYouWintxt->visible());
        EXPECT_TRUE(heroShows(DLLForm->imYouWin));

        // The stopped clock can no longer lose the game.
        advance(2 * 60 * 1000);
        EXPECT_FALSE(fmLoser->visible());
        EXPECT_EQ(fmMain->lbTime->caption(), "01:00.0");
    }
}

TEST_F(SpeechTest, TheWinPoseComesInFrontOfTheExplosionLowInTheField) {
    for (int row : {1, 3, 4, 5, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        restart();
        startProgram(express());
        fieldtest::placeHero(6, row, kFacingRight);
        // The hero starts behind the explosion, so any change of order below comes from the win
        // itself.
        ASSERT_LT(ManLayer->index(), ExploLayer->index());
        say();
        // Rows 4 to 7 bring him to the front; 3 and 8 are the nearest rows on either side that
        // must leave the order alone.
        EXPECT_EQ(ManLayer->index() > ExploLayer->index(), row >= 4 && row <= 7);
    }
}

// Once a game is decided, a later smash neither counts nor starts a second outcome.
TEST_F(SpeechTest, ASmashAfterTheOutcomeChangesNothing) {
    // Lost: the time ran out before the item smashed.
    startProgram([](TfmSettings& d) {
        d.rbCustom->click();
        d.seMin->setText("0");
        d.seSec->setText("1");
        d.btOK->click();
    });
    fieldtest::placeHero(6, 8, kFacingLeft);
    advance(1000);
    ASSERT_TRUE(fmLoser->visible());
    const int count = fmMain->pbDestruct->position();
    // The same count serves both passes because neither smash may add to it. From a count of 0 the
    // goals are 2, which one smash would not reach, and 1, which it would.
    for (int goal : {count + 2, count + 1}) { // a plain smash and a winning one
        SCOPED_TRACE(testing::Message() << "goal " << goal);
        Session.DestroyGoal = Byte(goal);
        fmMain->pbDestruct->setMax(goal);
        say();
        EXPECT_EQ(fmMain->pbDestruct->position(), count);
        EXPECT_TRUE(heroShows(DLLForm->imBackSide1));
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->tmReturn->enabled());
        EXPECT_FALSE(fmMain->imYouWintxt->visible());
        EXPECT_FALSE(fmMain->tmWaitFor->enabled());
    }
    // Longer than the five seconds between a win and its dialog, so a win show started by mistake
    // would have come to light by now.
    advance(6000);
    EXPECT_FALSE(fmWinner->visible());
    EXPECT_TRUE(fmLoser->visible());

    // Won: a second item smashes during the win show, and one after the dialog.
    restart();
    startProgram(express());
    fieldtest::placeHero(6, 8, kFacingLeft);
    say();
    advance(2000);
    say();
    EXPECT_FALSE(fmMain->mmEnabler->checked()) << "locked once only";
    EXPECT_TRUE(heroShows(DLLForm->imYouWin));
    EXPECT_FALSE(fmMain->imWord->visible());
    // 2000 + 3000 ms makes five seconds from the first smash. Had the second smash restarted the
    // wait, the dialog would not be due until 7000.
    advance(3000);
    ASSERT_TRUE(fmWinner->visible());
    EXPECT_TRUE(fmMain->mmEnabler->checked());
    // mmEnabler is checked again by now, so a smash that toggled it here would lock the controls
    // with no timer left to unlock them.
    say();
    EXPECT_TRUE(fmMain->mmEnabler->checked());
    EXPECT_FALSE(fmMain->tmWaitFor->enabled());

    // The answer is handed over before the click, because the click brings up the settings and
    // needs it ready.
    answerSettings(express());
    fmWinner->bbYes->click();
    EXPECT_TRUE(fmMain->enabled());
    EXPECT_TRUE(fmMain->mmEnabler->checked());
    EXPECT_TRUE(commandsEnabled()) << "the next game has live controls";
    EXPECT_EQ(fmMain->pbDestruct->position(), 0);
}

class IdleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startProgram(untimed());
    }
    // Puts the hero on the top row and starts the idle timer as a climb does.
    void arriveOnTop(Byte facing) {
        fieldtest::placeHero(5, 1, facing);
        fmMain->tmLookAtMe->setEnabled(true);
    }
};

TEST_F(IdleTest, OneCycleTurnsToThePlayerAndBackInNinePhases) {
    struct Phase {
        int at; // ms after arriving
        tk::ImageView* sprite;
    };
    for (Byte facing : {kFacingLeft, kFacingRight}) {
        SCOPED_TRACE(facing == kFacingLeft ? "facing left" : "facing right");
        restart();
        arriveOnTop(facing);
        tk::ImageView* standing = facing == kFacingLeft ? fmAnim->imLeftB : fmAnim->imRightB;
        // The turn runs through four sprites and back. The ticks are 100 ms apart, except for a
        // full second on the last sprite (4300 to 5300) and four seconds on the standing one (5700
        // to 9700) before the cycle repeats.
        const Phase phases[] = {
            {4000, fmAnim0->imLookatme0}, {4100, fmAnim0->imLookatme1}, {4200, fmAnim0->imLookatme2},
            {4300, fmAnim0->imLookatme3}, {5300, fmAnim0->imLookatme3}, {5400, fmAnim0->imLookatme2},
            {5500, fmAnim0->imLookatme1}, {5600, fmAnim0->imLookatme0}, {5700, standing},
            {9700, fmAnim0->imLookatme0}, {9800, fmAnim0->imLookatme1},
        };
        // LookPhase holds the phase the next tick will show, so it is one ahead of the sprite on
        // screen: the tick showing phase 0 leaves 1, and the ninth, phase 8, wraps to 0.
        const int phaseAfter[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2};
        int now = 0;
        for (std::size_t i = 0; i < std::size(phases); ++i) {
            SCOPED_TRACE(testing::Message() << "tick at " << phases[i].at);
            advance(phases[i].at - now - 1);
            EXPECT_EQ(Session.LookPhase, i == 0 ? 0 : phaseAfter[i - 1]) << "a millisecond before";
            advance(1);
            now = phases[i].at;
            EXPECT_TRUE(heroShows(phases[i].sprite));
            EXPECT_EQ(Session.LookPhase, phaseAfter[i]);
            // Turning swaps the sprite and must not move the layer off its cell.
            EXPECT_EQ(ManLayer->location(), fieldtest::heroRect(5, 1));
        }
    }
}

TEST_F(IdleTest, AGuardStopsTheCycleWhereItStoodUntilTheNextArrival) {
    struct Case {
        const char* name;
        std::function<void()> breakIn;
        std::function<void()> mendIt;
    };
    const Case cases[] = {
        {"off the top row", [] { Game.ManRow = 2; }, [] { Game.ManRow = 1; }},
        {"the win banner", [] { fmMain->imYouWintxt->setVisible(true); },
         [] { fmMain->imYouWintxt->setVisible(false); }},
        {"carrying",
         [] {
             Game.NoshaHeld = true;
             Game.PickUpMode = true;
         },
         [] {
             Game.NoshaHeld = false;
             Game.PickUpMode = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        arriveOnTop(kFacingLeft);
        advance(4200); // phases 0 to 2 shown; phase 3 is next
        ASSERT_EQ(Session.LookPhase, 3);
        c.breakIn();
        // The tick due at 4300 meets the guard and turns the timer off without touching phase or
        // sprite, which is what lets the cycle resume later.
        advance(100);
        EXPECT_FALSE(fmMain->tmLookAtMe->enabled());
        EXPECT_EQ(Session.LookPhase, 3);
        EXPECT_TRUE(heroShows(fmAnim0->imLookatme2));
        advance(10000);
        EXPECT_EQ(Session.LookPhase, 3);

        c.mendIt();
        // Enabling the timer resets neither phase nor interval: the 100 ms set by phase 2 still
        // applies, so phase 3 appears after 100 ms and not after four seconds.
        fmMain->tmLookAtMe->setEnabled(true);
        advance(99);
        EXPECT_TRUE(heroShows(fmAnim0->imLookatme2));
        advance(1);
        EXPECT_TRUE(heroShows(fmAnim0->imLookatme3)) << "resumed at the stored phase";
        EXPECT_EQ(fmMain->tmLookAtMe->interval(), 1000);
    }
}

TEST_F(IdleTest, AWalkCutsTheCycleShort) {
    // The hero starts in column 5 of the top row with footing under columns 4 to 6, so one step
    // right ends in column 6 and he stays on the top row, where the idle cycle can go on.
    fieldtest::arrange("....H.......\n"
                       "...111......\n"
                       "...111......\n"
                       "...111......\n"
                       "...111......\n"
                       "...111......\n"
                       "...111......\n"
                       "...111......\n",
                       kFacingRight);
    fmMain->tmLookAtMe->setEnabled(true);
    advance(4100);
    ASSERT_TRUE(heroShows(fmAnim0->imLookatme1));
    tktest::pressKey(Qt::Key_Right);
    ASSERT_TRUE(fmMain->tmMove->enabled());
    advance(100);
    // The tick during the walk shows the standing sprite and waits the long interval.
    EXPECT_TRUE(heroShows(fmAnim->imRightB));
    EXPECT_EQ(Session.LookPhase, 0);
    EXPECT_EQ(fmMain->tmLookAtMe->interval(), 4000);
    // The long wait runs from the tick at 4200 and not from the end of the walk, so the next phase
    // is due at 8200: 3000 + 999 + 1 ms from here.
    advance(3000);
    ASSERT_FALSE(fmMain->tmMove->enabled());
    ASSERT_EQ(Game.ManCol, 6);
    EXPECT_TRUE(heroShows(fmAnim->imRightB));
    advance(999);
    EXPECT_TRUE(heroShows(fmAnim->imRightB));
    advance(1);
    EXPECT_TRUE(heroShows(fmAnim0->imLookatme0)) << "the next cycle starts from its first phase";
}
