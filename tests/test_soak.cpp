// SPDX-License-Identifier: GPL-3.0-or-later
// Random play on the virtual clock: keys at random moments, new levels at
// random moments, and after every handler the state every action relies on.
// A failing run prints its seed; KRSHLN_SOAK_SEED=<n> replays just that one.
// KRSHLN_SOAK_GAMES and KRSHLN_SOAK_EVENTS set the number of games (seeds 1 to N) and of
// actions in each, for a long run; without them it is a quick run for CI.

#include "game/AnimUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <cstdlib>
#include <deque>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

using gametest::GameTest;

namespace {

constexpr unsigned kGamesInCi = 8;
constexpr int kActionsInCi = 3000;

// A positive whole number from the environment, or the fallback.
unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value == 0 || value > 100'000'000) {
        std::cerr << name << "=" << text << " is not a usable count; using " << fallback << "\n";
        return fallback;
    }
    return unsigned(value);
}

const int kActionsPerRun = int(fromEnvironment("KRSHLN_SOAK_EVENTS", kActionsInCi));

struct Key {
    int code;
    const char* name;
    int weight;
};
// Down comes seldom, so the hero stays high long enough for a throw to smash.
constexpr Key kKeys[] = {{Qt::Key_Left, "Left", 3},
                         {Qt::Key_Right, "Right", 3},
                         {Qt::Key_Up, "Up", 3},
                         {Qt::Key_Down, "Down", 1},
                         {Qt::Key_Space, "Space", 3}};

} // namespace

class SoakTest : public GameTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    std::mt19937 rng;
    std::deque<std::string> recent; // the last actions, for the failure message
    int itemsLeft = 0;
    int smashBase = 0;
    int levels = 0;
    std::unique_ptr<fieldtest::SmashCounter> smashes;

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    const Key& pickKey() {
        int total = 0;
        for (const Key& k : kKeys)
            total += k.weight;
        int pick = uniform(0, total - 1);
        for (const Key& k : kKeys) {
            if (pick < k.weight)
                return k;
            pick -= k.weight;
        }
        return kKeys[0];
    }

    void note(std::string what) {
        recent.push_back(std::to_string(clock.now()) + " ms: " + std::move(what));
        if (recent.size() > 25)
            recent.pop_front();
    }

    // A level with a random number of items and a goal out of reach, so the
    // run never ends in the win show.
    gametest::SettingsAnswer randomLevel() {
        const int items = uniform(6, 92);
        return [items](TfmSettings& dialog) {
            // Untimed: a lost game would leave the keys to the lose dialog.
            if (dialog.cbByTime->checked())
                dialog.cbByTime->toggle();
            dialog.btOK->click();
            Session.BeginCount = Byte(items);
            Session.DestroyGoal = 255;
        };
    }

    // Random fields seldom lift the hero high enough for a throw to smash, so
    // two levels in three are rebuilt: a staircase rising from beside the
    // hero, or a tower he stands on between a full column to lift from and an
    // empty one to throw into. Either may be mirrored.
    void rebuildSomeLevels() {
        const int kind = uniform(0, 2);
        if (kind == 0)
            return;
        const bool mirrored = uniform(0, 1) == 0;
        auto column = [mirrored](int col) { return mirrored ? kCols + 1 - col : col; };
        auto stack = [this](int col, int height) {
            for (int row = kRows; row > kRows - height; --row)
                Game.Cells(row, col) = Byte(uniform(1, kItemKindCount));
        };
        const Byte carried = uniform(0, 2) == 0 ? kEmpty : Byte(uniform(1, kItemKindCount));
        const Byte towardHigh = mirrored ? fieldtest::kFacingLeft : fieldtest::kFacingRight;
        Game.Cells.clear();
        if (kind == 1) {
            for (int step = 1; step <= 6; ++step)
                stack(column(1 + step), step);
            fieldtest::placeHero(column(1), kRows, towardHigh, carried);
            note("staircase");
        } else {
            stack(column(6), 5);
            stack(column(7), kRows);
            for (int col = 8; col <= kCols; ++col)
                stack(column(col), uniform(0, 4));
            fieldtest::placeHero(column(6), 3, towardHigh, carried);
            note("tower");
        }
        SettleAndRedraw();
    }

    void levelStarted() {
        rebuildSomeLevels();
        ++levels;
        itemsLeft = Game.Cells.count() + (Game.NoshaHeld ? 1 : 0);
        smashBase = smashes->count();
        note("level with " + std::to_string(itemsLeft) + " items");
    }

    // False (and the test failed) when an invariant is broken.
    bool holds(std::uint32_t seed, int action) {
        const auto faults = fieldtest::checkInvariants(itemsLeft - (smashes->count() - smashBase));
        // Every smashed item is counted once, when its explosion ends or
        // when the next smash cuts it short.
        const int smashed = smashes->count() - smashBase;
        const int pending = fmMain->tmExplo->enabled() ? 1 : 0;
        if (faults.empty() && fmMain->pbDestruct->position() == smashed - pending)
            return true;
        std::ostringstream text;
        text << "seed " << seed << ", action " << action << ":\n";
        if (fmMain->pbDestruct->position() != smashed - pending)
            text << "  progress " << fmMain->pbDestruct->position() << " after " << smashed << " smashed, "
                 << pending << " exploding\n";
        for (const auto& f : faults)
            text << "  " << f << "\n";
        text << "field:\n"
             << fieldtest::cellsText() << "hero at column " << int(Game.ManCol) << ", row "
             << int(Game.ManRow) << ", facing " << int(Game.Facing) << (Game.NoshaHeld ? ", carrying" : "")
             << "\nlast actions:\n";
        for (const auto& r : recent)
            text << "  " << r << "\n";
        ADD_FAILURE() << text.str();
        return false;
    }

    // Runs the handlers due in the next `ms` one at a time, checking after each.
    bool advanceChecked(std::uint32_t seed, int action, int ms) {
        const qint64 end = clock.now() + ms;
        while (clock.fireNext(end))
            if (!holds(seed, action))
                return false;
        clock.advanceTo(end);
        return true;
    }

    void run(std::uint32_t seed) {
        rng.seed(seed);
        RandSeed(seed);
        startProgram(randomLevel());
        smashes = std::make_unique<fieldtest::SmashCounter>();
        fieldtest::ButtonClicks drops(fmMain->btDropLeft);
        levelStarted();
        if (!holds(seed, 0))
            return;
        for (int action = 1; action <= kActionsPerRun; ++action) {
            // Mostly quick presses that land mid-animation, now and then a
            // pause long enough for everything to come to rest.
            int wait = uniform(0, 9) < 8 ? uniform(0, 150) : uniform(150, 3000);
            while (wait > 0) {
                const int chunk = std::min(wait, uniform(1, 60));
                if (!advanceChecked(seed, action, chunk))
                    return;
                wait -= chunk;
            }
            if (uniform(0, 99) == 0) {
                note("new level");
                startLevel(randomLevel());
                levelStarted();
            } else if (uniform(0, 14) == 0) {
                // Turn, lift, turn back, throw, once or again in quick
                // succession: the way to a throw while an item still falls
                // and to a smash while another still explodes.
                const bool left = uniform(0, 1) == 0;
                const int turn = left ? Qt::Key_Left : Qt::Key_Right,
                          back = left ? Qt::Key_Right : Qt::Key_Left;
                const int rounds = uniform(1, 3);
                note(std::string(left ? "Left Space Right Space" : "Right Space Left Space") + " x" +
                     std::to_string(rounds));
                for (int round = 0; round < rounds; ++round) {
                    for (int key : {turn, int(Qt::Key_Space), back, int(Qt::Key_Space)}) {
                        tktest::pressKey(key);
                        if (!holds(seed, action))
                            return;
                        if (!advanceChecked(seed, action, uniform(1, 80)))
                            return;
                    }
                }
            } else {
                const Key& key = pickKey();
                note(key.name);
                tktest::pressKey(key.code);
            }
            if (!holds(seed, action))
                return;
        }
        // Let everything come to rest, then once more.
        if (advanceChecked(seed, kActionsPerRun + 1, 10000) && holds(seed, kActionsPerRun + 1))
            std::cout << "seed " << seed << ": " << levels << " levels, " << drops.count() << " dropped, "
                      << smashes->count() << " smashed\n";
    }

    void TearDown() override {
        smashes.reset();
        GameTest::TearDown();
    }
};

TEST_P(SoakTest, RandomPlayKeepsTheInvariants) {
    std::uint32_t seed = GetParam();
    if (const char* forced = std::getenv("KRSHLN_SOAK_SEED")) {
        if (seed != 1)
            GTEST_SKIP() << "replaying one seed only";
        seed = std::uint32_t(std::strtoul(forced, nullptr, 10));
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    run(seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest,
                         ::testing::Range(1u, 1u + fromEnvironment("KRSHLN_SOAK_GAMES", kGamesInCi)));
