// SPDX-License-Identifier: GPL-3.0-or-later
// The firing rules of radio buttons, check boxes and track bars, and the
// ranges of spin edits and the progress bar.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tk;
using tk::stream::Value;
using tktest::Log;

// --- Radio buttons

class RadioGroup : public ::testing::Test {
public:
    // Builds buttons rbA, rbB and rbC in one panel, each logging its letter when clicked, and a
    // loner in a second panel. The panels receive plain pointers; the fixture stays the owner.
    RadioGroup() {
        for (int i = 0; i < 3; ++i) {
            radios[i] = std::make_unique<RadioButton>();
            radios[i]->setName(QString("rb%1").arg(char('A' + i)));
            radios[i]->onClick = log.record(std::string(1, char('A' + i)));
            panel.insertChild(radios[i].get());
            // Tops are 8, 32 and 56, so the last button ends at 73, inside the panel's height of
            // 129.
            radios[i]->setBounds(8, 8 + 24 * i, 113, 17);
        }
        panel.setBounds(0, 0, 185, 129);
        panel.widget()->show(); // the player clicks only what is on the screen
        other.insertChild(&loner);
        loner.onClick = log.record("loner");
    }
    // One digit per button in the order A, B, C: "010" means that only B is selected.
    std::string checkedNames() const {
        std::string s;
        for (const auto& r : radios)
            s += r->checked() ? '1' : '0';
        return s;
    }
    // Members are destroyed in reverse order, so the buttons go before the panels that hold them.
    Panel panel, other;
    std::unique_ptr<RadioButton> radios[3];
    RadioButton loner;
    Log log;
};

TEST_F(RadioGroup, FiresOnlyWhenAButtonBecomesSelected) {
    struct Step {
        const char* what;
        std::function<void(RadioGroup&)> act;
        const char* fired;   // handlers run by this step
        const char* checked; // A, B, C afterwards
    };
    // The steps run on one fixture and each starts from the selection the previous one left.
    // Inserting, removing or reordering a row changes what the later rows should expect.
    const Step steps[] = {
        {"stream value", [](RadioGroup& g) { g.radios[0]->setProperty("Checked", Value::ofBool(true)); }, "",
         "100"},
        {"already selected", [](RadioGroup& g) { g.radios[0]->setChecked(true); }, "", "100"},
        {"select another", [](RadioGroup& g) { g.radios[1]->setChecked(true); }, "B", "010"},
        {"the unselected one does not fire", [](RadioGroup& g) { g.radios[2]->setChecked(false); }, "",
         "010"},
        {"unselecting fires nothing", [](RadioGroup& g) { g.radios[1]->setChecked(false); }, "", "000"},
        {"select from none", [](RadioGroup& g) { g.radios[2]->setChecked(true); }, "C", "001"},
        {"player clicks a new one",
         [](RadioGroup& g) { QTest::mouseClick(g.radios[0]->widget(), Qt::LeftButton, {}, QPoint(6, 8)); },
         "A", "100"},
        {"player clicks the selected one",
         [](RadioGroup& g) { QTest::mouseClick(g.radios[0]->widget(), Qt::LeftButton, {}, QPoint(6, 8)); },
         "", "100"},
        {"arrow down selects the next",
         [](RadioGroup& g) { QTest::keyClick(g.radios[0]->widget(), Qt::Key_Down); }, "B", "010"},
        {"arrows skip a disabled button",
         [](RadioGroup& g) {
             // C is disabled before the key press, so Right from B passes over it and wraps round
             // to A.
             g.radios[2]->setEnabled(false);
             QTest::keyClick(g.radios[1]->widget(), Qt::Key_Right);
         },
         "A", "100"},
        {"arrow up wraps round",
         [](RadioGroup& g) {
             // C is still disabled at this point, so Up from A wraps past it and lands on B.
             // Enabling it before the key press would make C the target instead.
             QTest::keyClick(g.radios[0]->widget(), Qt::Key_Up);
             g.radios[2]->setEnabled(true);
         },
         "B", "010"},
        {"another parent is another group", [](RadioGroup& g) { g.loner.setChecked(true); }, "loner", "010"},
    };
    for (const Step& s : steps) {
        // Emptied before each step, so that the log holds only the handlers which that step ran.
        log.entries.clear();
        s.act(*this);
        EXPECT_EQ(log.joined(), s.fired) << s.what;
        EXPECT_EQ(checkedNames(), s.checked) << s.what;
        // The control and its Qt button each hold a checked state; this catches a change that
        // reached only one of them.
        for (const auto& r : radios)
            EXPECT_EQ(static_cast<QAbstractButton*>(r->widget())->isChecked(), r->checked()) << s.what;
    }
    // Selecting the loner left the first panel at "010", and the loner itself stays selected too.
    EXPECT_TRUE(loner.checked());
}

TEST_F(RadioGroup, HandlerSeesTheNewSelection) {
    std::string seen;
    // The handler must run after the whole switch is done, with B on and A already off. Run
    // between the two changes, it would record "110".
    radios[1]->onClick = [&](Component* sender) {
        seen = sender == radios[1].get() ? "sender ok " : "wrong sender ";
        seen += checkedNames();
    };
    // Gives the group an old selection, so that selecting B has something to clear.
    radios[0]->setChecked(true);
    radios[1]->setChecked(true);
    EXPECT_EQ(seen, "sender ok 010");
}

// --- Check boxes

TEST(CheckBoxRules, SettingTheStateFiresWhenItChanges) {
    using S = CheckBox::State;
    struct Case {
        const char* what;
        S start;
        // Governs toggle() only: setState(Grayed) works in the table even with this off.
        bool allowGrayed;
        std::function<void(CheckBox&)> act;
        S end;
        int fired;
    };
    // Each row gets its own box, so the order is free. With graying allowed, toggle() goes from
    // ticked to gray to unticked; without it, straight from ticked to unticked. Values from the
    // stream change the state but run no handler.
    const Case cases[] = {
        {"tick from code", S::Unchecked, false, [](CheckBox& c) { c.setChecked(true); }, S::Checked, 1},
        {"tick an already ticked box", S::Checked, false, [](CheckBox& c) { c.setChecked(true); }, S::Checked,
         0},
        {"untick from code", S::Checked, false, [](CheckBox& c) { c.setChecked(false); }, S::Unchecked, 1},
        {"untick an unticked box", S::Unchecked, false, [](CheckBox& c) { c.setChecked(false); },
         S::Unchecked, 0},
        {"grayed from code", S::Checked, false, [](CheckBox& c) { c.setState(S::Grayed); }, S::Grayed, 1},
        {"toggle ticks", S::Unchecked, false, [](CheckBox& c) { c.toggle(); }, S::Checked, 1},
        {"toggle unticks", S::Checked, false, [](CheckBox& c) { c.toggle(); }, S::Unchecked, 1},
        {"toggle grays when allowed", S::Checked, true, [](CheckBox& c) { c.toggle(); }, S::Grayed, 1},
        {"toggle leaves gray", S::Grayed, true, [](CheckBox& c) { c.toggle(); }, S::Unchecked, 1},
        {"player clicks", S::Checked, false,
         [](CheckBox& c) { QTest::mouseClick(c.widget(), Qt::LeftButton, {}, QPoint(6, 8)); }, S::Unchecked,
         1},
        {"player presses space", S::Unchecked, false,
         [](CheckBox& c) { QTest::keyClick(c.widget(), Qt::Key_Space); }, S::Checked, 1},
        {"stream value", S::Unchecked, false,
         [](CheckBox& c) { c.setProperty("Checked", Value::ofBool(true)); }, S::Checked, 0},
        {"stream state", S::Unchecked, false,
         [](CheckBox& c) { c.setProperty("State", Value::ofIdent("cbGrayed")); }, S::Grayed, 0},
    };
    for (const Case& c : cases) {
        CheckBox box;
        box.setBounds(0, 0, 105, 17);
        box.widget()->show();
        box.setAllowGrayed(c.allowGrayed);
        // Done before the handler is attached, so that reaching the start state is not counted.
        box.setState(c.start);
        int fired = 0;
        S seen = c.start;
        box.onClick = [&](Component*) {
            ++fired;
            // Read inside the handler to prove that the state is already updated when onClick
            // runs.
            seen = box.state();
        };
        c.act(box);
        EXPECT_EQ(box.state(), c.end) << c.what;
        EXPECT_EQ(fired, c.fired) << c.what;
        if (c.fired) {
            EXPECT_EQ(seen, c.end) << c.what << ": the handler sees the new state";
        }
        const auto shown = static_cast<QCheckBox*>(box.widget())->checkState();
        // Translates the three states to Qt's, with Grayed as PartiallyChecked, to check that the
        // widget shows what the control reports.
        EXPECT_EQ(shown, c.end == S::Checked  ? Qt::Checked
                         : c.end == S::Grayed ? Qt::PartiallyChecked
                                              : Qt::Unchecked)
            << c.what;
    }
}

TEST(CheckBoxRules, MirroredBoxesDoNotCallBackWhileOneIsDisconnected) {
    // Two boxes that copy their state to each other; only one is connected at a time.
    CheckBox a, b;
    a.widget()->show();
    // Both boxes are ticked before a handler exists, so aRuns starts from a clean zero.
    a.setChecked(true);
    b.setChecked(true);
    int aRuns = 0;
    a.onClick = [&](Component*) {
        ++aRuns;
        b.setChecked(a.checked());
    };
    // The click unticks a, whose handler then unticks b. With no handler on b the chain ends
    // there, after one run.
    QTest::mouseClick(a.widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(a.checked());
    EXPECT_FALSE(b.checked());
    EXPECT_EQ(aRuns, 1);
    // From here both boxes are connected. Ticking b runs its handler, which ticks a; a's handler
    // then sets b to the value it already has, which fires nothing. That rule is what stops the
    // two from calling each other forever.
    b.onClick = [&](Component*) { a.setChecked(b.checked()); };
    b.setChecked(true);
    EXPECT_TRUE(a.checked());
    EXPECT_EQ(aRuns, 2) << "setting a from b's handler runs a's handler once";
}

// --- Track bars

TEST(TrackBarRules, ChangeFiresWhenAndOnlyWhenThePositionChanges) {
    struct Case {
        const char* what;
        int min, max, position;
        std::function<void(TrackBar&)> act;
        int endMax, endPosition;
        int fired;
    };
    // A position outside the range is clamped, and the event depends on the clamped result: 99
    // from 5 moves to 10 and fires once, while 99 from 10 stays at 10 and fires nothing. Changing
    // a limit fires only if it pushes the position, as when a maximum of 35 pulls 55 down. Stream
    // values clamp too, but silently.
    const Case cases[] = {
        {"new position", 1, 10, 5, [](TrackBar& t) { t.setPosition(7); }, 10, 7, 1},
        {"same position", 1, 10, 5, [](TrackBar& t) { t.setPosition(5); }, 10, 5, 0},
        {"beyond the maximum", 1, 10, 5, [](TrackBar& t) { t.setPosition(99); }, 10, 10, 1},
        {"beyond the maximum while at it", 1, 10, 10, [](TrackBar& t) { t.setPosition(99); }, 10, 10, 0},
        {"below the minimum", 1, 10, 5, [](TrackBar& t) { t.setPosition(-3); }, 10, 1, 1},
        {"maximum raised", 1, 10, 5, [](TrackBar& t) { t.setMax(87); }, 87, 5, 0},
        {"maximum lowered above the position", 1, 10, 5, [](TrackBar& t) { t.setMax(6); }, 6, 5, 0},
        {"maximum lowered onto the position", 1, 10, 5, [](TrackBar& t) { t.setMax(5); }, 5, 5, 0},
        {"maximum lowered below the position", 1, 87, 55, [](TrackBar& t) { t.setMax(35); }, 35, 35, 1},
        {"minimum raised above the position", 1, 10, 2, [](TrackBar& t) { t.setMin(4); }, 10, 4, 1},
        {"stream position", 1, 10, 5, [](TrackBar& t) { t.setProperty("Position", Value::ofInt(8)); }, 10, 8,
         0},
        {"stream maximum", 1, 10, 5, [](TrackBar& t) { t.setProperty("Max", Value::ofInt(3)); }, 3, 3, 0},
        {"arrow key", 6, 92, 10, [](TrackBar& t) { QTest::keyClick(t.widget(), Qt::Key_Right); }, 92, 11, 1},
        {"page down", 6, 92, 10, [](TrackBar& t) { QTest::keyClick(t.widget(), Qt::Key_PageDown); }, 92, 11,
         1},
        {"arrow up", 6, 92, 10, [](TrackBar& t) { QTest::keyClick(t.widget(), Qt::Key_Up); }, 92, 9, 1},
        {"arrow key at the end", 6, 92, 92, [](TrackBar& t) { QTest::keyClick(t.widget(), Qt::Key_Right); },
         92, 92, 0},
    };
    for (const Case& c : cases) {
        TrackBar bar;
        // The range goes in before the position, so that a start such as 55 in 1..87 is not held
        // against the limits of a new bar.
        bar.setProperty("Max", Value::ofInt(c.max));
        bar.setProperty("Min", Value::ofInt(c.min));
        bar.setProperty("Position", Value::ofInt(c.position));
        // With both sizes at 1, Page Down moves 10 to 11 just like an arrow key. Page Down raises
        // the position and Up lowers it, the reverse of what a plain QSlider does with these keys.
        bar.setLineSize(1);
        bar.setPageSize(1);
        // The -1 lies outside all the ranges in the table, so it cannot pass for a position the
        // handler saw.
        int fired = 0, seen = -1;
        bar.onChange = [&](Component*) {
            ++fired;
            seen = bar.position();
        };
        c.act(bar);
        EXPECT_EQ(bar.max(), c.endMax) << c.what;
        EXPECT_EQ(bar.position(), c.endPosition) << c.what;
        EXPECT_EQ(fired, c.fired) << c.what;
        if (c.fired) {
            EXPECT_EQ(seen, c.endPosition) << c.what << ": the handler sees the new position";
        }
        // The slider keeps its own value and maximum, which must follow the control after clamping
        // as well.
        auto* slider = static_cast<QSlider*>(bar.widget());
        EXPECT_EQ(slider->value(), bar.position()) << c.what;
        EXPECT_EQ(slider->maximum(), bar.max()) << c.what;
    }
}

TEST(TrackBarRules, AHandlerLoweringAnotherMaximumFiresThatOneToo) {
    // The first bar's handler keeps the second one's maximum five below it.
    TrackBar items, goal;
    // Both bars start in agreement: 60 - 5 = 55 is the second one's maximum and also its position.
    // Stream values are used so that no handler is involved yet.
    items.setProperty("Min", Value::ofInt(6));
    items.setProperty("Max", Value::ofInt(92));
    items.setProperty("Position", Value::ofInt(60));
    goal.setProperty("Min", Value::ofInt(1));
    goal.setProperty("Max", Value::ofInt(55));
    goal.setProperty("Position", Value::ofInt(55));
    Log log;
    items.onChange = [&](Component*) {
        // Logged before setMax(), because that call can run the other handler at once; the log
        // then shows the outer event first.
        log.entries.push_back("items");
        goal.setMax(items.position() - 5);
    };
    goal.onChange = log.record("goal");

    // Lowers the second maximum to 40 - 5 = 35, below its position of 55, so that position drops
    // to 35 and its own handler fires inside the first one.
    items.setPosition(40);
    EXPECT_EQ(log.joined(), "items goal");
    EXPECT_EQ(goal.position(), 35);
    log.entries.clear();
    // The maximum rises to 92 - 5 = 87, which leaves position 35 valid, so the second bar stays
    // quiet.
    items.setPosition(92);
    EXPECT_EQ(log.joined(), "items") << "raising the maximum leaves the goal alone";
    EXPECT_EQ(goal.max(), 87);
    EXPECT_EQ(goal.position(), 35);
}

// --- Spin edits

class SpinEditInput : public ::testing::Test {
protected:
    // Range 0 to 59 and at most two typed characters, like a minutes or seconds field. The handler
    // comes last, so the setup adds nothing to texts.
    SpinEditInput() {
        spin.setMinValue(0);
        spin.setMaxValue(59);
        spin.setMaxLength(2);
        spin.setValue(0);
        spin.onChange = [this](Component*) { texts.push_back(spin.text().toStdString()); };
        // The line edit belongs to the spin edit's widget; the fixture only borrows it to send
        // keys straight to the input. findChild() gives null if there is none.
        edit = spin.widget()->findChild<QLineEdit*>();
    }
    SpinEdit spin;
    QLineEdit* edit = nullptr;
    std::vector<std::string> texts;
};

TEST_F(SpinEditInput, TypedTextReadsAsANumberOrZero) {
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        const char* text;
        int value;
    };
    // Typing is limited by character and length, not by range: "75" and "-7" stand although the
    // limits are 0 and 59. In "123" the third key is refused, and in "a5" the letter. Text that is
    // not a number, such as "-" or nothing, reads as 0.
    const Case cases[] = {
        {"75", "75", 75}, {"123", "12", 12}, {"a5", "5", 5},   {"", "", 0},
        {"-", "-", 0},    {"+-", "+-", 0},   {"-7", "-7", -7},
    };
    for (const Case& c : cases) {
        edit->clear();
        // Has to follow edit->clear(), since emptying the field can itself fire OnChange and would
        // spoil the count.
        texts.clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(spin.text().toStdString(), c.text) << "typed " << c.typed;
        EXPECT_EQ(spin.value(), c.value) << "typed " << c.typed;
        // Refused keys must not fire: "123" ends as "12" and gives two events, not three.
        EXPECT_EQ(texts.size(), std::string(c.text).size())
            << "one OnChange per accepted key, typed " << c.typed;
    }
}

TEST_F(SpinEditInput, LeavingBringsTheValueIntoRange) {
    struct Case {
        const char* text;
        const char* after;
        bool changes;
    };
    // Only text that reads as a number is corrected. An empty field and "x" stay as they are,
    // without an event, instead of turning into 0.
    const Case cases[] = {
        {"75", "59", true}, {"-3", "0", true}, {"30", "30", false}, {"", "", false}, {"x", "x", false}};
    for (const Case& c : cases) {
        // setText() gets past the filter on typed keys, which is how "x" can be in the field at
        // all.
        edit->setText(c.text);
        texts.clear();
        // Called directly, so the test does not depend on real window focus.
        spin.focusLeft();
        EXPECT_EQ(spin.text().toStdString(), c.after) << c.text;
        EXPECT_EQ(texts.size(), c.changes ? 1u : 0u) << c.text;
    }
}

TEST_F(SpinEditInput, HandlerCorrectingTheValueOnChange) {
    // As a handler that caps the seconds would do.
    spin.onChange = [this](Component*) {
        texts.push_back(spin.text().toStdString());
        // Typing "7" passes. The "5" makes 75, so setValue(59) is called from inside the handler;
        // should that run the handler again, it finds 59 and goes no deeper.
        if (spin.value() > 59)
            spin.setValue(59);
    };
    // Minimum and maximum are now both 0, which switches the limits off. The 59 at the end can
    // then come only from the handler.
    spin.setMaxValue(0); // no limits of its own
    edit->clear();
    QTest::keyClicks(edit, "75");
    EXPECT_EQ(spin.text(), "59");
    EXPECT_EQ(spin.value(), 59);
}

TEST_F(SpinEditInput, ValueFromCodeAndStepsStayInRange) {
    spin.setValue(80);
    EXPECT_EQ(spin.value(), 59);
    spin.stepUp();
    EXPECT_EQ(spin.value(), 59);
    spin.setValue(0);
    spin.stepDown();
    EXPECT_EQ(spin.value(), 0);
    spin.setValue(30);
    // The Up key sent to the inner line edit must step the value, 30 to 31, just as stepUp()
    // would.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 31);
    // The calls above may have fired OnChange; clearing here leaves only what the stream value
    // causes.
    texts.clear();
    spin.setProperty("Value", Value::ofInt(12));
    EXPECT_EQ(spin.value(), 12);
    EXPECT_TRUE(texts.empty()) << "a stream value fires nothing";

    spin.setMaxValue(0); // equal limits: none
    spin.setValue(500);
    EXPECT_EQ(spin.value(), 500) << "MaxLength holds only for typing";
}

// --- Progress bar

TEST(ProgressBarRange, PositionIsKeptWithinMinAndMax) {
    struct Case {
        const char* what;
        std::function<void(ProgressBar&)> act;
        int min, max, position;
    };
    // Each row starts from a new bar with range 0 to 100 at position 0. The position is pulled to
    // the nearer limit whenever it or a limit changes.
    const Case cases[] = {
        {"defaults", [](ProgressBar&) {}, 0, 100, 0},
        {"position within", [](ProgressBar& p) { p.setPosition(40); }, 0, 100, 40},
        {"position above", [](ProgressBar& p) { p.setPosition(140); }, 0, 100, 100},
        {"position below", [](ProgressBar& p) { p.setPosition(-1); }, 0, 100, 0},
        {"maximum below the position",
         [](ProgressBar& p) {
             p.setPosition(40);
             p.setMax(5);
         },
         0, 5, 5},
        {"new level",
         [](ProgressBar& p) {
             // Raising the maximum to 20 leaves position 3 alone, so the row sets 0 explicitly to
             // start the level afresh.
             p.setPosition(3);
             p.setMax(20);
             p.setPosition(0);
         },
         0, 20, 0},
        {"steps stop at the maximum",
         [](ProgressBar& p) {
             // Three steps against a maximum of 2 go 1, 2, 2: the last neither overshoots nor
             // wraps.
             p.setMax(2);
             p.stepBy(1);
             p.stepBy(1);
             p.stepBy(1);
         },
         0, 2, 2},
        {"minimum above the position", [](ProgressBar& p) { p.setMin(10); }, 10, 100, 10},
        {"maximum below the minimum",
         [](ProgressBar& p) {
             // The minimum first lifts the position from 0 to 10. A maximum of 5 then drags both
             // the minimum and the position down with it, so the range collapses to 5..5 instead
             // of being inverted.
             p.setMin(10);
             p.setMax(5);
         },
         5, 5, 5},
    };
    for (const Case& c : cases) {
        ProgressBar bar;
        c.act(bar);
        EXPECT_EQ(bar.min(), c.min) << c.what;
        EXPECT_EQ(bar.max(), c.max) << c.what;
        EXPECT_EQ(bar.position(), c.position) << c.what;
        // QProgressBar ignores a value outside its range and resets itself when a new range
        // excludes the current value. The control therefore has to pass on range and value in a
        // workable order, which comparing the widget's value checks.
        auto* q = static_cast<QProgressBar*>(bar.widget());
        EXPECT_EQ(q->value(), c.position) << c.what;
        EXPECT_EQ(q->maximum(), c.max) << c.what;
    }
}
