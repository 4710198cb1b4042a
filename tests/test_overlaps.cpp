// Two actions at once, as a player gets them by pressing a key at the wrong
// moment: each case here once left the hero or the game in a state that
// neither action allows alone.

#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"
#include "tests/support/overlap_fixture.h"

#include <string>
#include <vector>

using namespace fieldtest;
using overlaptest::OverlapTest;

// Space pressed during a climb would lift the very item he climbs onto.
TEST_F(OverlapTest, ALiftDuringAClimbLeavesHimOnWhatHeClimbs) {
    struct Case {
        const char* name;
        Rows field;
    };
    const std::vector<Case> cases = {
        {"onto a single item",
         {"............", "............", "............", "............", "............", "............",
          "............", "....1H......"}},
        {"onto the lowest of two",
         {"............", "............", "............", "............", "............", "............",
          "....2.......", "....1H......"}},
    };
    for (const Case& c : cases)
        for (int at : {0, 150, 350, 550, 750, 950}) {
            context = std::string(c.name) + ", Space " + std::to_string(at) + " ms into the climb";
            SCOPED_TRACE(context);
            arrange(c.field, kFacingLeft);
            const std::string before = cellsText();
            tktest::pressKey(Qt::Key_Up);
            ASSERT_TRUE(run(at));
            tktest::pressKey(Qt::Key_Space);
            ASSERT_TRUE(holds());
            ASSERT_TRUE(run(3000));
            EXPECT_EQ(ManCol, 5);
            EXPECT_EQ(ManRow, 7);
            EXPECT_FALSE(NoshaHeld);
            EXPECT_EQ(cellsText(), before);
        }
}
