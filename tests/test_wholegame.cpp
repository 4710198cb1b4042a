// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games on the virtual clock, played with the keys from the difficulty
// dialog to the outcome dialog and on to the next game.

#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "game/AnimUnit.h"
#include "media/DLLFrm.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <sstream>

using gametest::GameTest;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines)
        out << line << '\n';
    return out.str();
}

} // namespace

class WholeGameTest : public GameTest {
protected:
    // One key, then time for what it starts; the game must be sound after it.
    void play(int qtKey, int ms, int itemsLeft) {
        tktest::pressKey(qtKey);
        advance(ms);
        EXPECT_EQ(joined(fieldtest::checkInvariants(itemsLeft)), "") << fieldtest::cellsText();
    }
};

TEST_F(WholeGameTest, AnExpressGameWonByAThrowFromATower) {
    startProgram([](TfmSettings& d) {
        d.rbXpress->click();
        d.btOK->click();
    });
    ASSERT_EQ(Session.DestroyGoal, 1);
    ASSERT_EQ(fmMain->lbTime->caption(), "01:00.0");
    // Stairs up to a tower of three, one item at their foot to carry up.
    fieldtest::arrange("............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "....1.......\n"
                       "....11......\n"
                       "....1111H...\n",
                       fieldtest::kFacingLeft);
    SettleAndRedraw();
    constexpr int kItems = 7;

    play(Qt::Key_Space, 1000, kItems); // lift the item at the foot of the stairs
    ASSERT_TRUE(Game.NoshaHeld);
    play(Qt::Key_Left, 1500, kItems); // carry it one cell on
    ASSERT_EQ(Game.ManCol, 8);
    for (int row : {7, 6, 5}) {
        play(Qt::Key_Up, 2500, kItems); // one stair at a time
        ASSERT_EQ(Game.ManRow, row);
        ASSERT_TRUE(Game.NoshaHeld);
    }
    ASSERT_EQ(Game.ManCol, 5);
    EXPECT_TRUE(fmMain->tmTime->enabled());

    // Thrown into the empty column, the item falls three rows and smashes.
    tktest::pressKey(Qt::Key_Space);
    ASSERT_TRUE(advanceUntil(3000, [] { return fmMain->imYouWintxt->visible(); })) << "no win show";
    EXPECT_EQ(fmMain->pbDestruct->position(), 1);
    EXPECT_EQ(Game.Cells.count(), kItems - 1);
    EXPECT_FALSE(fmMain->tmTime->enabled()) << "the clock stops at the win";
    const QString stoppedAt = fmMain->lbTime->caption();
    EXPECT_FALSE(fmMain->enabled());
    EXPECT_FALSE(fmWinner->visible());

    // The keys do nothing during the win show.
    tktest::pressKey(Qt::Key_Right);
    advance(200);
    EXPECT_EQ(Game.Facing, fieldtest::kFacingLeft);

    ASSERT_TRUE(advanceUntil(5000, [] { return fmWinner->visible(); }));
    EXPECT_EQ(fmMain->lbTime->caption(), stoppedAt);
    EXPECT_TRUE(fieldtest::shows(*ManLayer, DLLForm->imYouWin));
    EXPECT_EQ(joined(fieldtest::checkInvariants(kItems - 1)), "");
    advance(60000);
    EXPECT_FALSE(fmLoser->visible()) << "a won game cannot be lost";

    // "Да": the difficulty dialog, then a fresh game.
    bool asked = false;
    answerSettings([&](TfmSettings& d) {
        asked = true;
        d.rbEasy->click();
        d.btOK->click();
    });
    tktest::pressKey(Qt::Key_Return, Qt::NoModifier, fmWinner->widget());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fmWinner->visible());
    EXPECT_TRUE(fmMain->enabled());
    EXPECT_FALSE(fmMain->imYouWintxt->visible());
    EXPECT_EQ(fmMain->pbDestruct->position(), 0);
    EXPECT_EQ(fmMain->pbDestruct->max(), 5);
    EXPECT_EQ(fmMain->lbTime->caption(), "05:00.0");
    EXPECT_EQ(joined(fieldtest::checkInvariants(Session.BeginCount)), "");
    play(Qt::Key_Right, 1000, Session.BeginCount);
    EXPECT_EQ(Game.Facing, fieldtest::kFacingRight) << "the next game answers the keys";
}

TEST_F(WholeGameTest, ATimedGameLostWhileTheHeroWalks) {
    startProgram([](TfmSettings& d) {
        d.rbCustom->click();
        d.seMin->setText("0");
        d.seSec->setText("3");
        d.btOK->click();
    });
    fieldtest::arrange("............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "1......H....\n",
                       fieldtest::kFacingLeft);
    SettleAndRedraw();
    play(Qt::Key_Left, 1000, 1);
    play(Qt::Key_Left, 1000, 1);
    EXPECT_EQ(Game.ManCol, 6);
    EXPECT_EQ(fmMain->lbTime->caption(), "00:01.0");
    EXPECT_FALSE(fmLoser->visible());

    play(Qt::Key_Left, 1000, 1); // the time runs out after this step
    EXPECT_TRUE(fmLoser->visible());
    EXPECT_EQ(fmMain->lbTime->caption(), "00:00.0");
    EXPECT_FALSE(fmMain->enabled());
    EXPECT_EQ(fmLoser->mpMeep->mode(), tk::MediaMode::Playing);
    EXPECT_TRUE(fieldtest::shows(*ManLayer, DLLForm->imBackSide1));

    // The lost game takes no keys; its hero keeps his back turned.
    tktest::pressKey(Qt::Key_Right);
    advance(2000);
    EXPECT_EQ(Game.Facing, fieldtest::kFacingLeft);
    EXPECT_TRUE(fieldtest::shows(*ManLayer, DLLForm->imBackSide1));
    EXPECT_FALSE(fmWinner->visible());

    // "Нет" (Esc) ends the program.
    tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, fmLoser->widget());
    EXPECT_TRUE(tk::Application::instance().terminating());
}
