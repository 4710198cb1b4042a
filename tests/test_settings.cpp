// SPDX-License-Identifier: GPL-3.0-or-later
// The difficulty dialog, driven through its controls while the real start-up
// waits in its modal loop, and its exit confirmation.

#include "flow/ExxUnit.h"
#include "flow/SetUnit.h"
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"
#include "tests/support/game_fixture.h"
#include "toolkit/help.h"

#include <QPointer>

#include <functional>

namespace {

using Dialog = std::function<void(TfmSettings&)>;

// Each test hands startUp a lambda that runs while the dialog sits in its modal loop. What exists
// only while the dialog is open is stored in locals by that lambda, and the checks on the started
// game follow once startUp returns. The lambda has to end the dialog itself, by play or another
// way out.
class SettingsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Help is shared by all tests in the process, so requests left by an earlier test would
        // spoil the exact count of one that the help test expects.
        tk::Help::instance().clearRequests();
    }
    void TearDown() override {
        // The viewer belongs to the shared Help object, not to the fixture, so it is closed here
        // before the base class takes the rest down.
        tk::Help::instance().closeViewer();
        GameTest::TearDown();
    }

    // Runs the program's start-up; `first` plays the first game's dialog.
    void startUp(Dialog first) { startProgram(std::move(first)); }
    // The next game's dialog, as a "Да" after a game opens it.
    void nextGame(Dialog next) { startLevel(std::move(next)); }
    // The fmExxit that the next step brings up is answered with this button.
    void answerExit(bool yes) {
        // This only queues the answer, so it must be called before the step that opens the
        // confirmation. The lambda runs after answerExit has returned, hence `yes` is captured by
        // value.
        answerModal([this, yes](tk::Form& form) {
            // Compares addresses, so the flag tells that the modal form was the exit confirmation
            // itself and not some other dialog.
            exitShown = &form == fmExxit;
            (yes ? fmExxit->bbYes : fmExxit->bbNo)->click();
        });
    }

    // Ends the dialog the way a player starts a game; statements after it in a dialog lambda would
    // run with the button already pressed.
    static void play(TfmSettings& s) { s.btOK->click(); }
    // A new run of the program within one test.
    void freshRun() { restart(); }

    // Nothing here sets it back except a test itself, so a test that loops over several runs must
    // clear it before each one.
    bool exitShown = false;
};

QColor textColor(const tk::Control& c) {
    return c.fontColor();
}

// --- Standard levels

struct LevelCase {
    const char* name;
    // A pointer to member, because the parameters are built before any dialog exists; the test
    // resolves it on the live dialog with `s.*c.level`.
    tk::RadioButton* TfmSettings::* level;
    // The goal is at most the item count less 5: Xpress 6 and 1, Easy 10 and 5 and Hard 60 and 55
    // sit at that bound, Medium with 40 and 20 lies below it.
    int items, goal;
    const char* clock;
    const char* limit; // lbOgr; the selected level fires no click, so its initial caption stands
};

// Joins the dialog helpers to the level table, so that each level becomes a test of its own with
// its own start-up.
class StandardLevelTest : public SettingsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StandardLevelTest, TheLevelSetsItemsGoalAndClock) {
    const LevelCase& c = GetParam();
    QString limit;
    startUp([&](TfmSettings& s) {
        (s.*c.level)->click();
        // Read before play, while the dialog still shows what the click on the level did.
        limit = s.lbOgr->caption();
        play(s);
    });
    EXPECT_EQ(limit, QString::fromUtf8(c.limit));
    EXPECT_EQ(Session.BeginCount, c.items);
    EXPECT_EQ(Session.DestroyGoal, c.goal);
    EXPECT_EQ(fmMain->lbTime->caption(), c.clock);
    EXPECT_EQ(textColor(*fmMain->lbTime), QColor(0, 128, 0));
    EXPECT_TRUE(fmMain->lbTime->visible());
    EXPECT_TRUE(fmMain->tmTime->enabled());
    EXPECT_TRUE(Session.ClockFresh);
    // The standard limits are whole minutes, so tenths and seconds both start at 0 and only the
    // minutes differ between levels.
    EXPECT_EQ(Session.TimeTenths, 0);
    EXPECT_EQ(Session.TimeSec, 0);
    // The field must really hold the items promised, not just the number kept in Session.
    EXPECT_EQ(Game.Cells.count(), c.items);
}

// The last argument names each test after its level. GoogleTest requires such names to be unique
// and made of ASCII letters and digits, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Levels, StandardLevelTest,
    ::testing::Values(LevelCase{"Xpress", &TfmSettings::rbXpress, 6, 1, "01:00.0", " 1 мин"},
                      LevelCase{"Easy", &TfmSettings::rbEasy, 10, 5, "05:00.0", "5 мин"},
                      LevelCase{"Medium", &TfmSettings::rbMedium, 40, 20, "15:00.0", "15 мин"},
                      LevelCase{"Hard", &TfmSettings::rbHard, 60, 55, "30:00.0", "30 мин"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, TheFirstDialogConfirmedWithEnterIsAnEasyTimedGame) {
    bool mainHidden = false;
    QString limit, begin, destroy;
    startUp([&](TfmSettings& s) {
        // At the first start the dialog comes before the main window, which must be visible only
        // once the game has begun; the check after startUp covers that second half.
        mainHidden = !fmMain->widget()->isVisible();
        limit = s.lbOgr->caption();
        begin = s.lbBegin->caption();
        destroy = s.lbDestroy->caption();
        // The key goes to the dialog as a whole and not to btOK, so this covers Enter as a
        // shortcut for the button, which a call to play would bypass.
        tktest::pressKey(Qt::Key_Return, Qt::NoModifier, s.widget());
    });
    EXPECT_TRUE(mainHidden);
    EXPECT_EQ(limit, "5 мин");
    EXPECT_EQ(begin, "10");
    EXPECT_EQ(destroy, "5 (max)");
    EXPECT_EQ(Session.BeginCount, 10);
    EXPECT_EQ(Session.DestroyGoal, 5);
    EXPECT_EQ(Session.TimeMin, 5);
    EXPECT_EQ(fmMain->lbTime->caption(), "05:00.0");
    EXPECT_EQ(textColor(*fmMain->lbTime), QColor(0, 128, 0));
    EXPECT_TRUE(fmMain->tmTime->enabled());
    EXPECT_TRUE(fmMain->widget()->isVisible());
    // The dialog is hidden, not destroyed, when it closes; other tests rely on this when they read
    // fmSettings after startUp.
    EXPECT_FALSE(fmSettings->widget()->isVisible());
}

// --- Custom mode: track bars and their read-outs

TEST_F(SettingsTest, TheItemCountBoundsTheGoal) {
    // Serves both as a row of expectations and as a record of what was observed; the record fills
    // in only the positions and the maximum.
    struct Step {
        int begin;   // tbBegin moved here (0: left alone)
        int destroy; // then tbDestroy moved here (0: left alone)
        int goal;    // the goal afterwards
        int goalMax; // tbDestroy's maximum
        const char* lbBegin;
        const char* lbDestroy;
    };
    // One player's path through the custom track bars, each step from the one before.
    const Step steps[] = {
        {0, 0, 5, 5, "10", "5 (max)"},   // entering custom mode
        {92, 0, 5, 87, "92 (max)", "5"}, // more items, the goal stays and loses " (max)"
        {0, 87, 87, 87, "92 (max)", "87 (max)"},
        {40, 0, 35, 35, "40", "35 (max)"}, // fewer items drag the goal down
        {41, 0, 35, 36, "41", "35"},       // raised again: the goal stays
        {40, 0, 35, 35, "40", "35 (max)"}, // the maximum lands exactly on the goal
        {0, 10, 10, 35, "40", "10"},
        {6, 0, 1, 1, "6 (min)", "1 (max)"}, // the fewest items force the goal to 1
        {7, 0, 1, 2, "7", "1"},
    };
    std::vector<Step> seen;
    // The steps share one dialog on purpose: each expectation depends on the state before it.
    // Going from 92 items to 40 pulls a goal of 87 down to 35, while going on to 41 raises the
    // maximum to 36 and leaves the goal at 35.
    startUp([&](TfmSettings& s) {
        s.rbCustom->click();
        for (const Step& step : steps) {
            // 0 can mean "left alone" because no step ever needs to move a bar to 0.
            if (step.begin)
                s.tbBegin->setPosition(step.begin);
            // The goal bar moves second because the item count sets its maximum.
            if (step.destroy)
                s.tbDestroy->setPosition(step.destroy);
            // The captions are left null since they are compared right below, while they still
            // show this step. Pushing first makes seen.size() the step's number counted from 1.
            seen.push_back(
                {step.begin, step.destroy, s.tbDestroy->position(), s.tbDestroy->max(), nullptr, nullptr});
            EXPECT_EQ(s.lbBegin->caption(), QString::fromUtf8(step.lbBegin)) << "after step " << seen.size();
            EXPECT_EQ(s.lbDestroy->caption(), QString::fromUtf8(step.lbDestroy))
                << "after step " << seen.size();
            // The rule behind the whole table: at least 5 items more than the goal. With 6 items
            // that leaves a goal of 1, with 92 a goal of 87.
            EXPECT_LE(s.tbDestroy->position(), s.tbBegin->position() - 5);
        }
        // The last step left 7 items and a maximum goal of 2, so the items must go up first to
        // make room for 87. The game then starts at the top of both ranges.
        s.tbBegin->setPosition(92);
        s.tbDestroy->setPosition(87);
        play(s);
    });
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].goal, steps[i].goal) << "step " << i + 1;
        EXPECT_EQ(seen[i].goalMax, steps[i].goalMax) << "step " << i + 1;
    }
    EXPECT_EQ(Session.BeginCount, 92);
    EXPECT_EQ(Session.DestroyGoal, 87);
    EXPECT_EQ(Game.Cells.count(), 92);
}

TEST_F(SettingsTest, EnteringCustomModeAfterALevelTakesItsNumbers) {
    int goalMax = 0;
    QString begin, destroy;
    bool standardOff = false, customOn = false;
    startUp([&](TfmSettings& s) {
        // Hard is picked first so that its 60 items and goal of 55 differ from the 10 and 5 custom
        // mode would show from the initial level.
        s.rbHard->click();
        s.rbCustom->click();
        goalMax = s.tbDestroy->max();
        begin = s.lbBegin->caption();
        destroy = s.lbDestroy->caption();
        // Each control is asked for itself, not just its panel, since the controls must be
        // disabled along with the panel around them.
        standardOff =
            !s.pnLevel->enabled() && !s.rbEasy->enabled() && !s.cbByTime->enabled() && !s.lbOgr->enabled();
        customOn = s.pnSettings->enabled() && s.tbBegin->enabled() && s.tbDestroy->enabled() &&
                   s.cbCusTime->enabled() && s.seMin->enabled() && s.seSec->enabled();
        play(s);
    });
    EXPECT_EQ(goalMax, 55);
    EXPECT_EQ(begin, "60");
    EXPECT_EQ(destroy, "55 (max)");
    EXPECT_TRUE(standardOff);
    EXPECT_TRUE(customOn);
    // Custom mode keeps the custom time box's limit, 30 minutes.
    EXPECT_EQ(fmMain->lbTime->caption(), "30:00.0");
}

// Back in standard mode the selected level decides again, not what custom mode left behind.
TEST_F(SettingsTest, ReturningToStandardModeAppliesTheSelectedLevel) {
    QString limit, destroy;
    bool customOff = false;
    startUp([&](TfmSettings& s) {
        // Every custom value differs from Easy's 10 items, goal of 5 and 5 minutes, so anything
        // carried over into standard mode would show up below.
        s.rbCustom->click();
        s.tbBegin->setPosition(92);
        s.tbDestroy->setPosition(87);
        s.seMin->setText("2");
        s.rbStand->click();
        limit = s.lbOgr->caption();
        destroy = s.lbDestroy->caption();
        customOff = !s.pnSettings->enabled() && !s.tbBegin->enabled() && !s.cbCusTime->enabled() &&
                    !s.seMin->enabled() && !s.lbMinLb->enabled() && !s.seSec->enabled() &&
                    !s.lbSecLb->enabled();
        play(s);
    });
    EXPECT_TRUE(fmSettings->rbEasy->checked());
    EXPECT_EQ(Session.BeginCount, 10);
    EXPECT_EQ(Session.DestroyGoal, 5);
    // The leading space tells this caption from the initial "5 мин": coming back to standard mode
    // has written the limit anew.
    EXPECT_EQ(limit, " 5 мин");
    EXPECT_EQ(destroy, "5 (max)");
    EXPECT_TRUE(customOff);
    EXPECT_EQ(fmMain->lbTime->caption(), "05:00.0");
    EXPECT_EQ(Game.Cells.count(), 10);
}

// --- Time boxes

TEST_F(SettingsTest, EitherTimeBoxShowsOrHidesTheClockAndSetsTheOther) {
    // A snapshot after one click, taken with the dialog still open, because the boxes act on the
    // main form's clock at once and not when the game starts.
    struct Seen {
        bool clockShown, otherTicked;
        QString limit;
    };
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom" : "standard");
        // The standard pass ends with both boxes unticked; without a new run the custom pass would
        // start from there and every expectation would be inverted.
        freshRun();
        std::vector<Seen> seen;
        startUp([&](TfmSettings& s) {
            if (custom)
                s.rbCustom->click();
            tk::CheckBox* box = custom ? s.cbCusTime : s.cbByTime;
            tk::CheckBox* other = custom ? s.cbByTime : s.cbCusTime;
            // From ticked, three toggles give off, on, off. The odd number leaves the game untimed
            // for the checks after the dialog.
            for (int i = 0; i < 3; ++i) {
                box->toggle();
                seen.push_back({fmMain->lbTime->visible(), other->checked(), s.lbOgr->caption()});
            }
            // lbOgr shows the standard level's limit, so the level click and the limit check are
            // made in the standard pass alone.
            if (!custom) {
                s.rbMedium->click(); // an untimed level shows no limit either
                seen.push_back({fmMain->lbTime->visible(), other->checked(), s.lbOgr->caption()});
            }
            play(s);
        });
        // Asserted, so that a lambda which did not run to its end cannot pass by leaving the loop
        // below with too few entries.
        ASSERT_EQ(seen.size(), custom ? 3u : 4u);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const bool ticked = i == 1; // the box starts ticked
            EXPECT_EQ(seen[i].clockShown, ticked) << "toggle " << i + 1;
            EXPECT_EQ(seen[i].otherTicked, ticked) << "toggle " << i + 1;
            if (!custom) {
                EXPECT_EQ(seen[i].limit, ticked ? " 5 мин" : "--") << "toggle " << i + 1;
            }
        }
        EXPECT_FALSE(fmMain->lbTime->visible()) << "an untimed game shows no clock";
        EXPECT_FALSE(fmMain->tmTime->enabled());
    }
}

TEST_F(SettingsTest, TickingTheCustomTimeBoxResetsTheLimit) {
    bool greyedOut = false;
    // -1 lies outside both fields' ranges, so values that were never read cannot pass for real
    // ones.
    int minutes = -1, seconds = -1;
    startUp([&](TfmSettings& s) {
        s.rbCustom->click();
        // 12:34 differs from the default in both fields, which shows that ticking the box again
        // restores 30:00 instead of the typed limit.
        s.seMin->setText("12");
        s.seSec->setText("34");
        s.cbCusTime->toggle();
        greyedOut =
            !s.seMin->enabled() && !s.lbMinLb->enabled() && !s.seSec->enabled() && !s.lbSecLb->enabled();
        s.cbCusTime->toggle();
        minutes = s.seMin->value();
        seconds = s.seSec->value();
        play(s);
    });
    EXPECT_TRUE(greyedOut);
    EXPECT_EQ(minutes, 30);
    EXPECT_EQ(seconds, 0);
    EXPECT_TRUE(fmMain->lbTime->visible());
    EXPECT_EQ(fmMain->lbTime->caption(), "30:00.0");
}

// The standard level's limit wins over whatever the custom box held.
TEST_F(SettingsTest, AStandardGameGetsItsLevelsLimitAfterCustomMode) {
    QString limit;
    startUp([&](TfmSettings& s) {
        s.rbXpress->click();
        s.rbCustom->click();
        // Two toggles leave the box ticked but reset its limit to 30 minutes; 45 is then typed
        // over it. Neither may reach the game, which must get the 1 minute of Xpress.
        s.cbCusTime->toggle();
        s.cbCusTime->toggle();
        s.seMin->setText("45");
        s.rbStand->click();
        limit = s.lbOgr->caption();
        play(s);
    });
    EXPECT_EQ(limit, " 1 мин");
    EXPECT_EQ(fmMain->lbTime->caption(), "01:00.0");
    EXPECT_EQ(Session.BeginCount, 6);
    EXPECT_EQ(Session.DestroyGoal, 1);
}

// --- Spin edits: what the player types

TEST_F(SettingsTest, TypedLimitsStayInRange) {
    struct Case {
        const char* minutes;
        const char* seconds;
        const char* clock; // the game's starting clock
    };
    // The fields are limited one by one, then the pair as a whole: "123" and "456" are cut to 12
    // and 45, while two zeros together turn into 99:59. A zero in one field alone is kept, as in
    // 07:00 and 00:09.
    const Case cases[] = {
        {"30", "75", "30:59.0"},   // seconds above 59
        {"0", "0", "99:59.0"},     // no limit means the largest
        {"", "", "99:59.0"},       // empty fields count as 0
        {"ab", "x", "99:59.0"},    // so does unreadable text
        {"-5", "-7", "99:59.0"},   // signs never get below 0
        {"123", "456", "12:45.0"}, // at most two digits
        {"7", "", "07:00.0"},      {"", "9", "00:09.0"}, {"99", "59", "99:59.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + " min " + c.seconds + " s");
        // Every case needs the dialog in its initial state, because settings carry over from one
        // game to the next within a run.
        freshRun();
        int minutes = -1, seconds = -1;
        startUp([&](TfmSettings& s) {
            s.rbCustom->click();
            s.seMin->setText(QString::fromUtf8(c.minutes));
            s.seSec->setText(QString::fromUtf8(c.seconds));
            // Setting the text does not move the focus, so the step of leaving each field is
            // played separately before the values are read.
            s.seMin->focusLeft();
            s.seSec->focusLeft();
            minutes = s.seMin->value();
            seconds = s.seSec->value();
            play(s);
        });
        // Only the range is checked on the fields; the exact outcome is checked on the clock,
        // where the substitution for a zero limit shows.
        EXPECT_GE(minutes, 0);
        EXPECT_LE(minutes, 99);
        EXPECT_GE(seconds, 0);
        EXPECT_LE(seconds, 59);
        EXPECT_EQ(fmMain->lbTime->caption(), c.clock);
        EXPECT_GE(Session.TimeMin, 0);
        EXPECT_LE(Session.TimeMin, 99);
        EXPECT_GE(Session.TimeSec, 0);
        EXPECT_LE(Session.TimeSec, 59);
    }
}

TEST_F(SettingsTest, ArrowsOfTheSpinEditsStopAtTheEnds) {
    int lowest = -1, highestSec = -1;
    startUp([&](TfmSettings& s) {
        s.rbCustom->click();
        s.seMin->setText("0");
        // Already at the lowest value, the step must do nothing: no negative number and no jump to
        // the other end.
        s.seMin->stepDown();
        lowest = s.seMin->value();
        s.seSec->setText("59");
        s.seSec->stepUp();
        highestSec = s.seSec->value();
        play(s);
    });
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highestSec, 59);
}

// --- Leaving the dialog

// The state a player leaves in the dialog before trying to get out of it.
void setUpCustomUntimed(TfmSettings& s) {
    s.rbCustom->click();
    // Items before goal: 50 items allow a goal of up to 45, whereas the initial 10 would allow no
    // more than 5 and could not take 20.
    s.tbBegin->setPosition(50);
    s.tbDestroy->setPosition(20);
    // A single toggle means untimed only because the box starts ticked, so this helper expects a
    // dialog in its initial state.
    s.cbCusTime->toggle();
}

TEST_F(SettingsTest, EveryWayOutButPlayAsksAndNoReturnsToTheDialog) {
    struct Case {
        const char* how;
        std::function<void(TfmSettings&)> leave;
    };
    const Case cases[] = {
        {"Esc", [](TfmSettings& s) { tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, s.widget()); }},
        {"Выход", [](TfmSettings& s) { s.btExit->click(); }},
        {"close box", [](TfmSettings& s) { s.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        freshRun();
        exitShown = false;
        bool stillOpen = false, unchanged = false;
        // Declared outside the start-up lambda because for the close box it runs after that lambda
        // has returned, when the dialog comes back; it is held by reference and must still exist
        // then.
        const Dialog backInTheDialog = [&](TfmSettings& s) {
            stillOpen = s.widget()->isVisible() && s.isModal();
            // Refusing to leave must cost the player nothing: these are the values
            // setUpCustomUntimed put in, and both time boxes must still be unticked.
            unchanged = s.rbCustom->checked() && s.tbBegin->position() == 50 &&
                        s.tbDestroy->position() == 20 && !s.cbCusTime->checked() && !s.cbByTime->checked();
            play(s);
        };
        startUp([&](TfmSettings& s) {
            setUpCustomUntimed(s);
            // The answer is queued first, because leaving may bring up the confirmation at once
            // and its modal loop would otherwise wait with nobody to answer.
            answerExit(false);
            c.leave(s);
            // Esc and "Выход" ask at once; the close box is refused when the
            // dialog's loop sees it, so the dialog is back for another answer.
            if (s.modalResult() == tk::ModalResult::None)
                backInTheDialog(s);
            else
                answerModal([&](tk::Form&) { backInTheDialog(*fmSettings); });
        });
        EXPECT_TRUE(exitShown);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(unchanged);
        EXPECT_FALSE(tk::Application::instance().terminating());
        EXPECT_EQ(Session.BeginCount, 50);
        EXPECT_EQ(Session.DestroyGoal, 20);
        EXPECT_FALSE(fmMain->lbTime->visible());
        EXPECT_TRUE(fmMain->widget()->isVisible());
    }
}

TEST_F(SettingsTest, YesInTheExitConfirmationEndsTheProgram) {
    // A QPointer turns null when its widget is destroyed, so the test can see the release without
    // touching a dead object.
    QPointer<QWidget> sheet;
    startUp([&](TfmSettings& s) {
        sheet = DLLForm->widget();
        answerExit(true);
        // No play here: after the yes, the program's termination is what ends the dialog and lets
        // startUp return.
        s.btExit->click();
    });
    auto& app = tk::Application::instance();
    EXPECT_TRUE(exitShown);
    EXPECT_TRUE(app.terminating());
    // Released forms are destroyed in this separate step, so the two checks on the sprite sheet
    // are valid only after it.
    app.destroyReleased();
    EXPECT_TRUE(sheet.isNull()) << "the sprite sheet is released before the end";
    EXPECT_EQ(DLLForm, nullptr);
}

TEST_F(SettingsTest, ASecondGameOpensWithTheFirstGamesSettings) {
    startUp([](TfmSettings& s) {
        setUpCustomUntimed(s);
        play(s);
    });
    struct Seen {
        bool custom, timed, untimedClock;
        int begin, goal;
        QString lbBegin;
    } seen{};
    nextGame([&](TfmSettings& s) {
        // The values follow the order of the fields in Seen. They are taken before anything is
        // changed, so they show what the second dialog opened with.
        seen = {s.rbCustom->checked(), s.cbCusTime->checked(),  !fmMain->lbTime->visible(),
                s.tbBegin->position(), s.tbDestroy->position(), s.lbBegin->caption()};
        // Ticking the box again sets the limit to 30:00; the 75 typed next is held to 59, which
        // gives the 30:59 expected on the clock.
        s.cbCusTime->toggle();
        s.seSec->setText("75");
        play(s);
    });
    EXPECT_TRUE(seen.custom);
    EXPECT_FALSE(seen.timed);
    EXPECT_TRUE(seen.untimedClock);
    EXPECT_EQ(seen.begin, 50);
    EXPECT_EQ(seen.goal, 20);
    EXPECT_EQ(seen.lbBegin, "50");
    EXPECT_EQ(fmMain->lbTime->caption(), "30:59.0");
    EXPECT_TRUE(fmMain->lbTime->visible());
}

// --- The waving hero and the help link

TEST_F(SettingsTest, TheHeroWavesOnlyWhileTheDialogIsShown) {
    std::vector<std::pair<bool, bool>> frames;
    startUp([&](TfmSettings& s) {
        for (int i = 0; i < 3; ++i) {
            // Recorded before each advance, so the three entries are the pictures at 0, 300 and
            // 600 ms on the virtual clock.
            frames.emplace_back(s.imFrm1->visible(), s.imFrm2->visible());
            advance(300);
        }
        EXPECT_EQ(s.tmHand->interval(), 300);
        play(s);
    });
    const std::vector<std::pair<bool, bool>> waving = {{true, false}, {false, true}, {true, false}};
    EXPECT_EQ(frames, waving);
    EXPECT_FALSE(fmSettings->tmHand->enabled());
    const bool frame1 = fmSettings->imFrm1->visible();
    // 900 ms would be three ticks of the 300 ms timer. An odd number matters: a timer still
    // running would leave the other frame showing, while after an even number the picture would
    // look unchanged.
    advance(900);
    EXPECT_EQ(fmSettings->imFrm1->visible(), frame1);
}

TEST_F(SettingsTest, MoreOpensTheHelpAtTheControlsTopic) {
    startUp([](TfmSettings& s) {
        // The handler is called directly with the label as its sender, so this covers what the
        // click does and not how the mouse finds the label.
        s.Label16->onClick(s.Label16);
        play(s);
    });
    const tk::Label& more = *fmSettings->Label16;
    EXPECT_EQ(more.caption(), "Подробнее...");
    EXPECT_EQ(more.hint(), "Управление главным героем");
    EXPECT_TRUE(more.showHint());
    EXPECT_EQ(more.cursor(), tk::kHandCursorSlot);
    EXPECT_EQ(more.fontColor(), QColor(0, 0, 255));
    EXPECT_TRUE(more.font().underline());
    // Asserted rather than expected, because the lines below index the first request.
    ASSERT_EQ(tk::Help::instance().requests().size(), 1u);
    EXPECT_EQ(tk::Help::instance().requests()[0].context, 50);
    EXPECT_TRUE(tk::Help::instance().requests()[0].file.endsWith("Krshhelp.hlp"));
    EXPECT_TRUE(messages().empty()) << "the help file beside the program opens";
}

} // namespace
