// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the program and of every level: the forms in order, the
// modal difficulty dialog, the hero's reset and the random fill.

#include "Program.h"
#include "flow/ExxUnit.h"
#include "flow/NewUnit.h"
#include "flow/PicUnit.h"
#include "game/AnimUnit.h"
#include "media/DLLFrm.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"
#include "toolkit/screen.h"

#include <QPointer>

#include <iterator>
#include <random>
#include <vector>

using gametest::GameTest;

namespace {

// Every item stands on the floor or on another item.
bool settled() {
    for (int c = 1; c <= kCols; ++c)
        for (int r = 1; r < kRows; ++r)
            if (Game.Cells(r, c) != kEmpty && Game.Cells(r + 1, c) == kEmpty)
                return false;
    return true;
}

bool kindsValid() {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if (!IsItemKind(Game.Cells(r, c)) && Game.Cells(r, c) != kEmpty)
                return false;
    return true;
}

// A dialog answer that lets the dialog confirm, then asks for `count` items
// (also counts the dialog itself cannot offer).
gametest::SettingsAnswer withItems(int count) {
    return [count](TfmSettings& d) {
        d.btOK->click();
        Session.BeginCount = Byte(count);
    };
}

} // namespace

class LevelStartTest : public GameTest {
protected:
    // What holds after every level start.
    void expectFreshLevel(int items) {
        EXPECT_EQ(Game.Cells.count(), items);
        EXPECT_TRUE(settled()) << fieldText();
        EXPECT_TRUE(kindsValid()) << fieldText();
        EXPECT_EQ(Game.ManCol, 11);
        EXPECT_EQ(Game.ManRow, 8);
        EXPECT_EQ(Game.Facing, 0);
        EXPECT_EQ(Game.WalkPhase, 1);
        EXPECT_FALSE(Game.PickUpMode);
        EXPECT_FALSE(Game.NoshaHeld);
        EXPECT_EQ(ManLayer->location(), (tk::FloatRect{625, 385, 717, 518}));
        EXPECT_EQ(ManLayer->bitmap().image(), fmMain->picimMan->bitmap().image());
        EXPECT_TRUE(ManLayer->visible());
        EXPECT_FALSE(NoshaLayer->visible());
        EXPECT_FALSE(ExploLayer->visible());
        EXPECT_FALSE(fmMain->imNoshax->visible());
        EXPECT_FALSE(fmMain->imWord->visible());
        EXPECT_FALSE(fmMain->imYouWintxt->visible());
        EXPECT_FALSE(fmMain->pnPause->visible());
        EXPECT_EQ(fmMain->tmMove->interval(), kWalkTick);
        EXPECT_TRUE(fmMain->mmEnabler->checked());
        for (tk::MenuItem* item :
             {fmMain->mmPickUp, fmMain->mmUp, fmMain->mmBTLeft, fmMain->mmBTRight, fmMain->mmDown})
            EXPECT_TRUE(item->enabled()) << item->name().toStdString();
        EXPECT_EQ(fmMain->pbDestruct->max(), Session.DestroyGoal);
        EXPECT_EQ(fmMain->pbDestruct->position(), 0);
        EXPECT_TRUE(fmMain->visible());
    }
};

TEST_F(LevelStartTest, TheFirstLevelStartsInsideTheCreationOfTheDifficultyDialog) {
    bool asked = false;
    startProgram([&](TfmSettings& d) {
        asked = true;
        // Only the first six forms exist, and the main window is hidden.
        EXPECT_NE(fmExxit, nullptr);
        EXPECT_EQ(fmWinner, nullptr);
        EXPECT_FALSE(fmMain->visible());
        EXPECT_NE(DLLForm, nullptr);
        d.btOK->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(tk::Application::instance().mainForm(), fmMain);
    EXPECT_NE(fmPictura, nullptr);
    EXPECT_FALSE(tk::Application::instance().terminating());
    // The dialog as it first comes: an easy game of 10 items, goal 5, five minutes.
    EXPECT_EQ(Session.BeginCount, 10);
    EXPECT_EQ(Session.DestroyGoal, 5);
    expectFreshLevel(10);
    EXPECT_TRUE(fmMain->lbTime->visible());
}

TEST_F(LevelStartTest, TheSoundDeviceGetsReadyWhenALevelBeginsNotWhileTheDialogIsUp) {
    // Under way on a thread long before the first key can ask for a sound;
    // a start-up for a dialog that plays nothing loads no audio library.
    struct Counting : tk::audio::SilentOutput {
        void prepare() override { ++prepared; }
        int prepared = 0;
    } output;
    tk::audio::Output::setCurrent(&output);
    startProgram([&](TfmSettings& d) {
        advance(5000); // the dialog's loop runs the clock
        EXPECT_EQ(output.prepared, 0) << "while the first dialog is up";
        d.btOK->click();
    });
    EXPECT_GE(output.prepared, 1) << "the level has begun";

    // Nor for a program that ends from its first dialog.
    restart();
    tk::audio::Output::setCurrent(&output);
    output.prepared = 0;
    startProgram([](TfmSettings&) { tk::Application::instance().terminate(); });
    EXPECT_TRUE(tk::Application::instance().terminating());
    EXPECT_EQ(output.prepared, 0);
    tk::audio::Output::setCurrent(audio.get());
}

TEST_F(LevelStartTest, FillsHoldExactlyTheItemsAskedForAllResting) {
    for (int items : {1, 6, 47, 92, 96}) {
        restart();
        startProgram(withItems(items));
        SCOPED_TRACE(items);
        expectFreshLevel(items);
    }
}

// The fill is the generator's alone: the same seed gives the same field, and
// over many levels no kind and no column is favoured.
TEST_F(LevelStartTest, TheFillIsTheGeneratorsAloneAndFavoursNoKindOrColumn) {
    constexpr int kItems = 40;
    startProgram(withItems(kItems));
    auto levelWithSeed = [this](std::uint32_t seed) {
        startLevel([seed](TfmSettings& d) {
            d.btOK->click();
            Session.BeginCount = kItems;
            RandSeed(seed);
        });
        return Game.Cells;
    };
    EXPECT_TRUE(levelWithSeed(77) == levelWithSeed(77));
    EXPECT_FALSE(levelWithSeed(77) == levelWithSeed(78));

    constexpr int kLevels = 200;
    std::vector<int> kinds(kItemKindCount + 1, 0), columns(kCols + 1, 0);
    for (std::uint32_t seed = 1; seed <= kLevels; ++seed) {
        const TCells cells = levelWithSeed(seed);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                if (cells(r, c) != kEmpty) {
                    ++kinds[cells(r, c)];
                    ++columns[c];
                }
    }
    // Some 7 standard deviations either side: never by chance.
    const int perKind = kLevels * kItems / kItemKindCount, perColumn = kLevels * kItems / kCols;
    for (int k = 1; k <= kItemKindCount; ++k) {
        EXPECT_NEAR(kinds[k], perKind, perKind * 15 / 100) << "kind " << k;
    }
    for (int c = 1; c <= kCols; ++c) {
        EXPECT_NEAR(columns[c], perColumn, perColumn * 20 / 100) << "column " << c;
    }
}

TEST_F(LevelStartTest, TheHeroStartsAfreshAlsoWhenTheLastLevelEndedWhileHeCarried) {
    startProgram();
    // Carrying a monitor, facing right, two cells up and to the left.
    Game.PickUpMode = Game.NoshaHeld = true;
    NoshaLayer->setTag(4);
    NoshaLayer->setVisible(true);
    Game.Facing = 1;
    Game.ManCol = 6;
    Game.ManRow = 6;
    Game.WalkPhase = 4;
    PlaceMan({305, 257, 397, 390});
    ManLayer->setBitmap(fmAnim->CarryRightFrame2->bitmap());
    SetWalkPace(true);
    fmMain->imWord->setVisible(true);
    fmMain->imNoshax->setVisible(true);
    fmMain->imYouWintxt->setVisible(true);

    startLevel();
    expectFreshLevel(Session.BeginCount);
}

TEST_F(LevelStartTest, ANewGameStartedWhilePausedIsNotPaused) {
    startProgram();
    fmMain->btPause->click();
    ASSERT_TRUE(fmMain->pnPause->visible());
    ASSERT_FALSE(fmMain->mmBTLeft->enabled());

    startLevel();
    expectFreshLevel(Session.BeginCount);
    EXPECT_TRUE(fmMain->tmTime->enabled());
}

TEST_F(LevelStartTest, ANewLevelStopsEveryActionThatWasStillRunning) {
    startProgram();
    TfmMain& m = *fmMain;
    tk::Timer* actions[] = {m.tmMove, m.tmClimbL,  m.tmClimbR, m.tmDown,   m.tmFly,
                            m.tmDrop, m.tmRebuild, m.tmExplo,  m.tmReturn, m.tmLookAtMe};
    for (tk::Timer* action : actions) {
        SCOPED_TRACE(action->name().toStdString());
        // An action under way: its timer runs, the lock is on for a step down
        // or a fall, an explosion shows.
        action->setEnabled(true);
        m.mmEnabler->click();
        ExploLayer->setVisible(true);
        int ticksAfterStart = 0;
        bool started = false;
        action->onTimer = [&](tk::Component*) { ticksAfterStart += started ? 1 : 0; };

        startLevel([&](TfmSettings& d) {
            advance(1000); // the dialog's loop delivers the ticks
            d.btOK->click();
        });
        started = true;
        EXPECT_FALSE(action->enabled());
        advance(5000);
        EXPECT_EQ(ticksAfterStart, 0);
        expectFreshLevel(Session.BeginCount);
        action->onTimer = nullptr;
    }
}

TEST_F(LevelStartTest, ANarrowScreenEndsTheProgramWithoutWaitingForTheDialog) {
    tk::Screen::instance().overrideSize(799, 600);
    // No answer is queued: the difficulty dialog must not wait for one.
    CreateForms();
    auto& app = tk::Application::instance();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Вы не сможете играть при разрешении, меньшем, чем 800x600");
    EXPECT_EQ(messages()[0].caption, "Крушилон");
    EXPECT_TRUE(app.terminating());
    EXPECT_NE(app.exitStatus(), 0) << "a refused start is no success";
    // The forms after the dialog are never made; the level was still built
    // from the values the globals hold at start.
    EXPECT_EQ(fmWinner, nullptr);
    EXPECT_EQ(Game.Cells.count(), 5);
    // The sheet goes once the queued events are handled.
    ASSERT_NE(DLLForm, nullptr);
    QPointer<QWidget> sheet = DLLForm->widget();
    app.destroyReleased();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(LevelStartTest, AScreenOf800PixelsIsEnough) {
    tk::Screen::instance().overrideSize(800, 600);
    startProgram();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(tk::Application::instance().terminating());
    expectFreshLevel(10);
}

// Random play with a new level every few dozen keys, often in the middle of
// an action: each level start must leave every field of the game's state as
// a fresh one has it, except what the start itself sets up. A field that no
// game ever left changed at a level start would make its row prove nothing,
// so that is a failure too.
TEST_F(LevelStartTest, ANewLevelLeavesNothingOfTheLastGameInItsState) {
    struct Field {
        const char* name;
        bool (*same)(const GameState&, const GameState&);
        bool setByLevel; // the field, the hero's place and the repaint's record
    };
#define KRSHLN_FIELD(f, set) {#f, [](const GameState& a, const GameState& b) { return a.f == b.f; }, set}
    const Field fields[] = {
        KRSHLN_FIELD(Cells, true),      KRSHLN_FIELD(ManCol, false),        KRSHLN_FIELD(ManRow, false),
        KRSHLN_FIELD(Facing, false),    KRSHLN_FIELD(PickUpMode, false),    KRSHLN_FIELD(NoshaHeld, false),
        KRSHLN_FIELD(ManRect, true),    KRSHLN_FIELD(NoshaRect, false),     KRSHLN_FIELD(WalkPhase, false),
        KRSHLN_FIELD(StepCount, false), KRSHLN_FIELD(ClimbPhase, false),    KRSHLN_FIELD(DownPhase, false),
        KRSHLN_FIELD(FlyOffset, false), KRSHLN_FIELD(RebuildOffset, false), KRSHLN_FIELD(ExploPhase, false),
        KRSHLN_FIELD(DropCol, false),   KRSHLN_FIELD(DropFromRow, false),   KRSHLN_FIELD(DropToRow, false),
        KRSHLN_FIELD(Falling, false),   KRSHLN_FIELD(Smashed, false),       KRSHLN_FIELD(LastRedraw, true),
    };
#undef KRSHLN_FIELD
    std::vector<bool> leftChanged(std::size(fields), false);

    std::mt19937 rng(kSeed);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Untimed, with a goal out of reach: the keys stay with the main window.
    const gametest::SettingsAnswer level = [](TfmSettings& d) {
        if (d.cbByTime->checked())
            d.cbByTime->toggle();
        d.btOK->click();
        Session.BeginCount = 40;
        Session.DestroyGoal = 255;
    };
    // A tower in column 6 to stand on, a full column 7 to lift from and an
    // empty column 5 to throw into: smashes come often.
    auto tower = [] {
        Game.Cells.clear();
        for (int row = kRows; row >= 4; --row)
            Game.Cells(row, 6) = 1;
        for (int row = kRows; row >= 1; --row)
            Game.Cells(row, 7) = Byte(1 + row % 4);
        fieldtest::placeHero(6, 3, fieldtest::kFacingLeft);
        SettleAndRedraw();
    };
    startProgram(level);
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space};
    for (int game = 0; game < 120; ++game) {
        if (game % 2 == 1)
            tower();
        for (int press = uniform(5, 60); press > 0; --press) {
            advance(uniform(0, 9) < 8 ? uniform(0, 150) : uniform(150, 1500));
            tktest::pressKey(keys[uniform(0, 4)]);
        }
        advance(uniform(0, 300));
        const GameState played = Game;
        startLevel(level);
        const GameState fresh;
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (!fields[i].same(played, fresh))
                leftChanged[i] = true;
            if (!fields[i].setByLevel) {
                EXPECT_TRUE(fields[i].same(Game, fresh)) << fields[i].name << " after game " << game;
            }
        }
        // A field added without a row of its own is still compared.
        GameState rest = Game;
        rest.Cells = fresh.Cells;
        rest.ManRect = fresh.ManRect;
        rest.LastRedraw = fresh.LastRedraw;
        EXPECT_TRUE(rest == fresh) << "after game " << game;
    }
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (!fields[i].setByLevel) {
            EXPECT_TRUE(leftChanged[i]) << fields[i].name << " was never left changed by a game";
        }
    }
}
