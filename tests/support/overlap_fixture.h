// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two things at once: a game on the virtual clock whose handlers are run one
// at a time, with every invariant checked after each, including what picture
// the hero may show while his moves run, the lock, the pause and the outcome.

#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace overlaptest {

// An untimed game, so that no clock runs out unless a test asks for one.
void untimedGame(TfmSettings& dialog);

class OverlapTest : public gametest::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new untimed level on the given field, the hero on it; the goal is put
    // out of reach and the items in play are counted from here on.
    void arrange(const fieldtest::Rows& rows, Byte facing, Byte carried = 0);
    // Counts the items in play and the smashes from here on (after a level
    // start that the test did not make through arrange).
    void countAfresh();
    // The same level on another field: the count of smashes goes on.
    void rearrange(const fieldtest::Rows& rows, Byte facing, Byte carried = 0);
    // The end of an explosion (the word, or the win), as if an item had
    // smashed unseen.
    void sayWord();
    // A timed game with `tenths` left on the clock, running.
    void runClock(int tenths);

    // Runs the handlers due in the next `ms` one at a time and checks after
    // each; false (and the test failed, naming `context`) at the first fault.
    bool run(qint64 ms);
    // The checks of run(), now.
    std::vector<std::string> faults();
    // Fails the test with the faults found now; false when there were any.
    bool holds();

    // Shown in a failure, to tell the cases of a table apart.
    std::string context;
    int itemsLeft = 0;
    std::unique_ptr<fieldtest::SmashCounter> smashes;
    int smashBase = 0;

private:
    // Which of the hero's moves ran before the last handler, to know that a
    // climb and a step-down that overlap may each show the other's end.
    bool climbing_ = false, stepping_ = false;
    bool climbEndedInStep_ = false, stepEndedInClimb_ = false;
    void noteMoves();
};

// The name of the sprite the hero shows, for messages.
std::string heroPictureName();

} // namespace overlaptest
