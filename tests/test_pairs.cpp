// SPDX-License-Identifier: GPL-3.0-or-later
// Every two things that can happen at once: one action is started, and the
// other at every tick of the first; after every handler the field, the hero's
// cell, layer and picture, the carried item, the count, the lock and the
// window must agree. A failure names the pair and the moment.

#include "flow/AbUnit.h"
#include "flow/ExUnit.h"
#include "flow/NwGmUnit.h"
#include "game/AnimUnit.h"
#include "tests/support/overlap_fixture.h"
#include "toolkit/clock.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fieldtest;

namespace {

// Whatever still runs of a hero action, a smash, a show or a pending answer.
bool busy(const std::vector<std::unique_ptr<tk::Alarm>>& later) {
    const TfmMain& m = *fmMain;
    for (const tk::Timer* t : {m.tmMove, m.tmClimbL, m.tmClimbR, m.tmDown, m.tmFly, m.tmDrop, m.tmRebuild,
                               m.tmExplo, m.tmReturn, m.tmWaitFor})
        if (t->running())
            return true;
    for (const auto& alarm : later)
        if (alarm->armed())
            return true;
    return false;
}

} // namespace

class PairTest : public overlaptest::OverlapTest {
protected:
    struct Starter {
        const char* name;
        std::function<void(PairTest&)> start;
    };
    struct Field {
        const char* name;
        Rows rows;
        Byte facing;
        Byte carried;
        bool idle; // the idle animation runs, as after a climb onto row 1
    };

    // A player's key into the main window (what keys do in a dialog over it is
    // that dialog's business).
    static void key(PairTest&, int qtKey) { tktest::pressKey(qtKey, Qt::NoModifier, fmMain->widget()); }

    // What a test arms for later (an answer to a question, "Продолжить").
    std::vector<std::unique_ptr<tk::Alarm>> later;
    void at(qint64 inMs, std::function<void()> action) {
        later.push_back(std::make_unique<tk::Alarm>(std::move(action)));
        later.back()->arm(clock.now() + inMs);
    }

    // The hero's actions, by their keys on the fields below.
    static std::vector<Starter> keys() {
        return {
            {"Left", [](PairTest& t) { key(t, Qt::Key_Left); }},
            {"Right", [](PairTest& t) { key(t, Qt::Key_Right); }},
            {"Right Right",
             [](PairTest& t) {
                 key(t, Qt::Key_Right);
                 key(t, Qt::Key_Right);
             }},
            {"Left Space",
             [](PairTest& t) {
                 key(t, Qt::Key_Left);
                 key(t, Qt::Key_Space);
             }},
            {"Up", [](PairTest& t) { key(t, Qt::Key_Up); }},
            {"Down", [](PairTest& t) { key(t, Qt::Key_Down); }},
            {"Space", [](PairTest& t) { key(t, Qt::Key_Space); }},
        };
    }

    // What else may come in: the end of a smash, the outcomes, the pause and
    // every dialog a key or the menu opens. Commands come only while the
    // main window takes them, as they would from a player.
    static std::vector<Starter> events() {
        return {
            {"the word after a smash", [](PairTest& t) { t.sayWord(); }},
            {"the winning smash",
             [](PairTest& t) {
                 Session.DestroyGoal = Byte(Game.Smashed + 1);
                 fmMain->pbDestruct->setMax(Session.DestroyGoal);
                 t.sayWord();
             }},
            // A game won or lost has its clock stopped for good.
            {"the clock running out",
             [](PairTest& t) {
                 if (fmMain->enabled())
                     t.runClock(2);
             }},
            {"the pause, then Продолжить",
             [](PairTest& t) {
                 if (!fmMain->enabled())
                     return;
                 t.runClock(6000);
                 key(t, Qt::Key_Pause);
                 t.at(600, [] {
                     if (fmMain->pnPause->visible())
                         fmMain->btConti->click();
                 });
             }},
            {"F2, then Нет",
             [](PairTest& t) {
                 key(t, Qt::Key_F2);
                 t.at(500, [] {
                     if (fmNewGm->visible())
                         fmNewGm->bbNo->click();
                 });
             }},
            {"the exit question, then Нет",
             [](PairTest& t) {
                 if (!fmMain->enabled())
                     return;
                 fmMain->mmExit->click();
                 t.at(500, [] {
                     if (fmExit->visible())
                         fmExit->bbNo->click();
                 });
             }},
            {"the About box for 500 ms",
             [](PairTest& t) {
                 if (!fmMain->enabled())
                     return;
                 t.answerModal([&t](tk::Form&) {
                     t.run(500);
                     fmAbout->Button1->click();
                 });
                 fmMain->N4->click();
             }},
            {"the control hint for 500 ms",
             [](PairTest& t) {
                 if (!fmMain->enabled())
                     return;
                 tk::Application::instance().setMessageAnswerer(
                     [&t](const tk::ShownMessage&) { t.run(500); });
                 fmMain->imFieldClick(fmMain->imField);
                 tk::Application::instance().setMessageAnswerer(nullptr);
             }},
            {"F1", [](PairTest& t) { key(t, Qt::Key_F1); }},
        };
    }

    void begin(const Field& field) {
        for (auto& alarm : later)
            alarm->disarm();
        later.clear();
        arrange(field.rows, field.facing, field.carried);
        // The idle turn about to begin, so that it meets whatever comes.
        if (field.idle) {
            Session.LookPhase = 0;
            fmMain->tmLookAtMe->setInterval(100);
            fmMain->tmLookAtMe->setEnabled(true);
        }
    }

    // Runs until nothing is left running (at most `maxMs`), checking throughout.
    bool settle(qint64 maxMs) {
        for (qint64 waited = 0; waited < maxMs && busy(later); waited += 50)
            if (!run(50))
                return false;
        // Long enough for a turn of the idle animation, too.
        if (!run(fmMain->tmLookAtMe->enabled() ? 1500 : 300))
            return false;
        EXPECT_FALSE(busy(later)) << context << ": still running after " << maxMs << " ms";
        return !busy(later);
    }

    // The moments, after the start of `first`, at which its handlers run.
    std::vector<qint64> ticksOf(const Field& field, const Starter& first) {
        begin(field);
        context = std::string(field.name) + ": " + first.name + " alone";
        const qint64 start = clock.now();
        first.start(*this);
        std::set<qint64> moments{0};
        while (busy(later) && clock.now() - start < 12000) {
            if (!clock.fireNext(start + 12000))
                break;
            moments.insert(clock.now() - start);
            if (!holds())
                return {};
        }
        return {moments.begin(), moments.end()};
    }

    // The first started, the second at every tick of it.
    void pairs(const Field& field, const std::vector<Starter>& firsts, const std::vector<Starter>& seconds) {
        for (const Starter& first : firsts) {
            const std::vector<qint64> moments = ticksOf(field, first);
            ASSERT_FALSE(moments.empty()) << context;
            for (const Starter& second : seconds)
                for (qint64 moment : moments) {
                    begin(field);
                    context = std::string(field.name) + ": " + first.name + ", then " + second.name + " " +
                              std::to_string(moment) + " ms later";
                    first.start(*this);
                    ASSERT_TRUE(holds());
                    ASSERT_TRUE(run(moment));
                    second.start(*this);
                    ASSERT_TRUE(holds());
                    ASSERT_TRUE(settle(15000));
                }
        }
    }

    static std::vector<Starter> both() {
        std::vector<Starter> all = keys();
        for (const Starter& s : events())
            all.push_back(s);
        return all;
    }

    void TearDown() override {
        for (auto& alarm : later)
            alarm->disarm();
        later.clear();
        tk::Application::instance().setMessageAnswerer(nullptr);
        OverlapTest::TearDown();
    }
};

// On a tower between a higher column to climb or lift from and a gap to walk
// off into.
TEST_F(PairTest, OnATowerEmptyHanded) {
    const Field field{"on a tower",
                      "............\n"
                      "............\n"
                      "............\n"
                      "....2.......\n"
                      "....1H......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n",
                      kFacingLeft, 0, false};
    pairs(field, keys(), both());
}

// Carrying on a tower beside an empty column: a throw from there smashes.
TEST_F(PairTest, CarryingOnATowerBesideAGap) {
    const Field field{"carrying beside a gap",
                      "............\n"
                      "............\n"
                      "............\n"
                      "............\n"
                      "....1H......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n",
                      kFacingRight, 3, false};
    pairs(field, keys(), both());
}

// Carrying on the floor before a single item: a climb with the item, a
// set-down on top of it, a set-down into the free cell behind him.
TEST_F(PairTest, CarryingOnTheFloor) {
    const Field field{"carrying on the floor",
                      "............\n"
                      "............\n"
                      "............\n"
                      "............\n"
                      "............\n"
                      "............\n"
                      "............\n"
                      "...1H.......\n",
                      kFacingLeft, 2, false};
    std::vector<Starter> firsts = keys();
    firsts.push_back({"Right Space", [](PairTest& t) {
                          key(t, Qt::Key_Right);
                          key(t, Qt::Key_Space);
                      }});
    pairs(field, firsts, both());
}

// On the top row, where the idle animation runs.
TEST_F(PairTest, OnTheTopRow) {
    const Field field{"on the top row",
                      "....1H......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n",
                      kFacingLeft, 0, true};
    pairs(field, keys(), both());
}

// The events that run on by themselves, each with every key and event after it.
TEST_F(PairTest, EventsFirst) {
    const Field field{"events first",
                      "............\n"
                      "............\n"
                      "............\n"
                      "....2.......\n"
                      "....1H......\n"
                      "....11......\n"
                      "....11......\n"
                      "....11......\n",
                      kFacingLeft, 0, false};
    const std::vector<Starter> all = events();
    pairs(field, {all[0], all[1], all[2], all[3]}, both());
}
