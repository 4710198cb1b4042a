// Walking and turning: the arrow keys, the step of eight sub-steps, the edges,
// the carrying hero at a ledge.

#include "game/AnimUnit.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

using namespace fieldtest;
using gametest::GameTest;

class WalkTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startProgram();
    }
};

TEST_F(WalkTest, FixturePlacesTheHeroAndTheInvariantsHold) {
    arrange({"............", "............", "............", "............", "............", "............",
             "..3.........", "..1H...24..."},
            kFacingRight, 2);
    EXPECT_EQ(ManCol, 4);
    EXPECT_EQ(ManRow, 8);
    EXPECT_EQ(Cells(7, 3), 3);
    EXPECT_EQ(ManLayer->location(), (tk::FloatRect{177, 385, 269, 518}));
    EXPECT_TRUE(shows(*ManLayer, fmAnim->CarryRightFrame2));
    EXPECT_EQ(NoshaLayer->location(), (tk::FloatRect{246, 440, 316, 510}));
    EXPECT_EQ(NoshaLayer->tag(), 2);
    EXPECT_EQ(fmMain->tmMove->interval(), 110);
    EXPECT_TRUE(checkInvariants(5).empty());
    // A floating extra item and a misplaced hero (his item left behind) are
    // four faults: the count, the column, the hero's layer, the carried item.
    Cells(5, 9) = 1;
    ManLayer->setLocation(heroRect(5, 8));
    EXPECT_EQ(checkInvariants(5).size(), 4u);
}
