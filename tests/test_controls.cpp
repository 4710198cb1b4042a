// The visual controls: firing rules of radio buttons, check boxes and track
// bars, ranges of the progress bar and spin edit, picture transparency and
// clipping, button clicks from code and from the keyboard.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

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

namespace {

// Records which handlers ran, in order.
struct Log {
    std::vector<std::string> entries;
    Handler record(const std::string& name) {
        return [this, name](Component*) { entries.push_back(name); };
    }
    std::string joined() const {
        std::string s;
        for (const auto& e : entries)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

QImage solid(int w, int h, QRgb rgb) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(rgb);
    return img;
}

} // namespace

// --- Radio buttons

class RadioGroup : public ::testing::Test {
public:
    RadioGroup() {
        for (int i = 0; i < 3; ++i) {
            radios[i] = std::make_unique<RadioButton>();
            radios[i]->setName(QString("rb%1").arg(char('A' + i)));
            radios[i]->onClick = log.record(std::string(1, char('A' + i)));
            panel.insertChild(radios[i].get());
            radios[i]->setBounds(8, 8 + 24 * i, 113, 17);
        }
        panel.setBounds(0, 0, 185, 129);
        panel.widget()->show(); // the player clicks only what is on the screen
        other.insertChild(&loner);
        loner.onClick = log.record("loner");
    }
    std::string checkedNames() const {
        std::string s;
        for (const auto& r : radios)
            s += r->checked() ? '1' : '0';
        return s;
    }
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
             g.radios[2]->setEnabled(false);
             QTest::keyClick(g.radios[1]->widget(), Qt::Key_Right);
         },
         "A", "100"},
        {"arrow up wraps round",
         [](RadioGroup& g) {
             QTest::keyClick(g.radios[0]->widget(), Qt::Key_Up);
             g.radios[2]->setEnabled(true);
         },
         "B", "010"},
        {"another parent is another group", [](RadioGroup& g) { g.loner.setChecked(true); }, "loner", "010"},
    };
    for (const Step& s : steps) {
        log.entries.clear();
        s.act(*this);
        EXPECT_EQ(log.joined(), s.fired) << s.what;
        EXPECT_EQ(checkedNames(), s.checked) << s.what;
        for (const auto& r : radios)
            EXPECT_EQ(static_cast<QAbstractButton*>(r->widget())->isChecked(), r->checked()) << s.what;
    }
    EXPECT_TRUE(loner.checked());
}

TEST_F(RadioGroup, HandlerSeesTheNewSelection) {
    std::string seen;
    radios[1]->onClick = [&](Component* sender) {
        seen = sender == radios[1].get() ? "sender ok " : "wrong sender ";
        seen += checkedNames();
    };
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
        bool allowGrayed;
        std::function<void(CheckBox&)> act;
        S end;
        int fired;
    };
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
        box.setState(c.start);
        int fired = 0;
        S seen = c.start;
        box.onClick = [&](Component*) {
            ++fired;
            seen = box.state();
        };
        c.act(box);
        EXPECT_EQ(box.state(), c.end) << c.what;
        EXPECT_EQ(fired, c.fired) << c.what;
        if (c.fired) {
            EXPECT_EQ(seen, c.end) << c.what << ": the handler sees the new state";
        }
        const auto shown = static_cast<QCheckBox*>(box.widget())->checkState();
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
    a.setChecked(true);
    b.setChecked(true);
    int aRuns = 0;
    a.onClick = [&](Component*) {
        ++aRuns;
        b.setChecked(a.checked());
    };
    QTest::mouseClick(a.widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(a.checked());
    EXPECT_FALSE(b.checked());
    EXPECT_EQ(aRuns, 1);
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
        bar.setProperty("Max", Value::ofInt(c.max));
        bar.setProperty("Min", Value::ofInt(c.min));
        bar.setProperty("Position", Value::ofInt(c.position));
        bar.setLineSize(1);
        bar.setPageSize(1);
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
        auto* slider = static_cast<QSlider*>(bar.widget());
        EXPECT_EQ(slider->value(), bar.position()) << c.what;
        EXPECT_EQ(slider->maximum(), bar.max()) << c.what;
    }
}

TEST(TrackBarRules, AHandlerLoweringAnotherMaximumFiresThatOneToo) {
    // The first bar's handler keeps the second one's maximum five below it.
    TrackBar items, goal;
    items.setProperty("Min", Value::ofInt(6));
    items.setProperty("Max", Value::ofInt(92));
    items.setProperty("Position", Value::ofInt(60));
    goal.setProperty("Min", Value::ofInt(1));
    goal.setProperty("Max", Value::ofInt(55));
    goal.setProperty("Position", Value::ofInt(55));
    Log log;
    items.onChange = [&](Component*) {
        log.entries.push_back("items");
        goal.setMax(items.position() - 5);
    };
    goal.onChange = log.record("goal");

    items.setPosition(40);
    EXPECT_EQ(log.joined(), "items goal");
    EXPECT_EQ(goal.position(), 35);
    log.entries.clear();
    items.setPosition(92);
    EXPECT_EQ(log.joined(), "items") << "raising the maximum leaves the goal alone";
    EXPECT_EQ(goal.max(), 87);
    EXPECT_EQ(goal.position(), 35);
}

// --- Spin edits

class SpinEditInput : public ::testing::Test {
protected:
    SpinEditInput() {
        spin.setMinValue(0);
        spin.setMaxValue(59);
        spin.setMaxLength(2);
        spin.setValue(0);
        spin.onChange = [this](Component*) { texts.push_back(spin.text().toStdString()); };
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
    const Case cases[] = {
        {"75", "75", 75}, {"123", "12", 12}, {"a5", "5", 5},   {"", "", 0},
        {"-", "-", 0},    {"+-", "+-", 0},   {"-7", "-7", -7},
    };
    for (const Case& c : cases) {
        edit->clear();
        texts.clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(spin.text().toStdString(), c.text) << "typed " << c.typed;
        EXPECT_EQ(spin.value(), c.value) << "typed " << c.typed;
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
    const Case cases[] = {
        {"75", "59", true}, {"-3", "0", true}, {"30", "30", false}, {"", "", false}, {"x", "x", false}};
    for (const Case& c : cases) {
        edit->setText(c.text);
        texts.clear();
        spin.focusLeft();
        EXPECT_EQ(spin.text().toStdString(), c.after) << c.text;
        EXPECT_EQ(texts.size(), c.changes ? 1u : 0u) << c.text;
    }
}

TEST_F(SpinEditInput, HandlerCorrectingTheValueOnChange) {
    // As a handler that caps the seconds would do.
    spin.onChange = [this](Component*) {
        texts.push_back(spin.text().toStdString());
        if (spin.value() > 59)
            spin.setValue(59);
    };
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
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 31);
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
             p.setPosition(3);
             p.setMax(20);
             p.setPosition(0);
         },
         0, 20, 0},
        {"steps stop at the maximum",
         [](ProgressBar& p) {
             p.setMax(2);
             p.stepBy(1);
             p.stepBy(1);
             p.stepBy(1);
         },
         0, 2, 2},
        {"minimum above the position", [](ProgressBar& p) { p.setMin(10); }, 10, 100, 10},
        {"maximum below the minimum",
         [](ProgressBar& p) {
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
        auto* q = static_cast<QProgressBar*>(bar.widget());
        EXPECT_EQ(q->value(), c.position) << c.what;
        EXPECT_EQ(q->maximum(), c.max) << c.what;
    }
}

// --- Pictures

TEST(ImagePicture, TransparentKeysOutTheBottomLeftColour) {
    QImage picture = solid(3, 2, qRgb(0, 255, 0)); // the key colour, bottom-left
    picture.setPixel(1, 0, qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(0, 254, 0)); // close is not the key
    Image image;
    image.setAutoSize(true);
    image.setPicture(picture);
    picture.fill(qRgb(1, 1, 1));
    EXPECT_EQ(image.picture().pixel(1, 0), qRgb(10, 20, 30)) << "the control keeps its own copy";
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);

    QImage shown = image.render();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 0)) << "opaque while not transparent";

    image.setTransparent(true);
    shown = image.render();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(0, 1)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 0);
    EXPECT_EQ(shown.pixel(1, 0), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 254, 0));
}

TEST(ImagePicture, WithoutAutoSizeDrawnFromTheTopLeftAndClipped) {
    QImage banner = solid(8, 6, qRgb(212, 208, 200));
    banner.setPixel(7, 4, qRgb(255, 0, 0)); // below the control's bottom edge
    banner.setPixel(2, 1, qRgb(0, 0, 255));
    Image image;
    image.setBounds(5, 5, 8, 4);
    image.setTransparent(true);
    image.setPicture(banner);
    EXPECT_EQ(image.width(), 8);
    EXPECT_EQ(image.height(), 4);
    const QImage shown = image.render();
    ASSERT_EQ(shown.size(), QSize(8, 4));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(shown.pixel(7, 3)), 0);

    image.setBounds(5, 5, 10, 10); // larger than the picture: the rest stays empty
    EXPECT_EQ(qAlpha(image.render().pixel(9, 9)), 0);
    EXPECT_EQ(image.render().pixel(7, 4), qRgb(255, 0, 0));
}

// --- Buttons

TEST(ButtonClick, FromCodeRunsVisibleOrNotEnabledOrNot) {
    Button button;
    int runs = 0;
    button.onClick = [&](Component* sender) {
        EXPECT_EQ(sender, &button);
        ++runs;
    };
    button.setVisible(false);
    button.setEnabled(false);
    button.click();
    EXPECT_EQ(runs, 1);
    button.onClick = [](Component*) { throw std::runtime_error("boom"); };
    EXPECT_THROW(button.click(), std::runtime_error) << "a click from code is not guarded";
}

TEST(ButtonClick, CopiesTheModalResultToTheForm) {
    Form form;
    Button ok, plain;
    ok.setForm(&form);
    plain.setForm(&form);
    ok.setProperty("ModalResult", Value::ofIdent("mrOk"));
    form.insertChild(&ok);
    form.insertChild(&plain);
    ok.click();
    EXPECT_EQ(form.modalResult(), ModalResult::Ok);
    plain.click();
    EXPECT_EQ(form.modalResult(), ModalResult::None) << "mrNone is copied as well";
    EXPECT_THROW(ok.setProperty("ModalResult", Value::ofIdent("mrMaybe")), PropertyError);
}

TEST(ButtonClick, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    Form form;
    BitBtn yes, no;
    Button other;
    Log log;
    for (auto [b, name] : {std::pair<Button*, const char*>{&yes, "yes"}, {&no, "no"}, {&other, "other"}}) {
        b->setForm(&form);
        b->setName(name);
        b->onClick = log.record(name);
        form.insertChild(b);
    }
    yes.setProperty("Kind", Value::ofIdent("bkYes"));
    no.setProperty("Kind", Value::ofIdent("bkNo"));
    EXPECT_EQ(yes.modalResult(), ModalResult::Yes);
    EXPECT_TRUE(yes.isDefault());
    EXPECT_EQ(no.modalResult(), ModalResult::No);
    EXPECT_TRUE(no.isCancel());
    for (Button* b : {static_cast<Button*>(&yes), static_cast<Button*>(&no), &other})
        b->loaded();
    form.widget()->show();
    QWidget* window = form.widget();

    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(log.joined(), "yes no yes");

    log.entries.clear();
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    yes.setVisible(false);
    QTest::keyClick(window, Qt::Key_Return);
    no.setEnabled(false);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(log.joined(), "") << "no modifiers; only a shown, enabled button answers";

    other.widget()->setFocus();
    yes.setVisible(true);
    QTest::keyClick(other.widget(), Qt::Key_Return);
    EXPECT_EQ(log.joined(), "other") << "Enter on a focused button clicks that button";
    form.widget()->hide();
}

TEST(BitBtnGlyph, SplitsNormalAndDisabledGlyphsAndKeysOutTheCorner) {
    QImage glyphs = solid(36, 18, qRgb(0, 128, 128)); // key colour
    for (int y = 2; y < 16; ++y) {
        glyphs.setPixel(9, y, qRgb(0, 0, 0));            // normal glyph: a black bar
        glyphs.setPixel(18 + 9, y, qRgb(128, 128, 128)); // disabled twin: grey
    }
    BitBtn button;
    button.setGlyph(glyphs);
    EXPECT_EQ(button.numGlyphs(), 2);
    const QImage normal = button.icon().pixmap(QSize(18, 18), QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(18, 18));
    EXPECT_EQ(qAlpha(normal.pixel(0, 17)), 0);
    EXPECT_EQ(qAlpha(normal.pixel(3, 3)), 0);
    EXPECT_EQ(normal.pixel(9, 5), qRgb(0, 0, 0));
    EXPECT_EQ(disabled.pixel(9, 5), qRgb(128, 128, 128));

    BitBtn mark;
    mark.setKind(BitBtn::Kind::Yes);
    const QImage check = mark.icon().pixmap(QSize(18, 18)).toImage();
    int green = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            if (qAlpha(check.pixel(x, y)) == 255 && qGreen(check.pixel(x, y)) > 2 * qRed(check.pixel(x, y)))
                ++green;
    EXPECT_GT(green, 10) << "the yes mark is a green check";
}

// --- Stream properties shared by all of them

TEST(ControlStreams, RegisteredClassesTakeTheirProperties) {
    struct Case {
        const char* className;
        const char* property;
        Value value;
    };
    const Case good[] = {
        {"TButton", "Default", Value::ofBool(true)},
        {"TBitBtn", "Kind", Value::ofIdent("bkNo")},
        {"TLabel", "Alignment", Value::ofIdent("taCenter")},
        {"TStaticText", "BorderStyle", Value::ofIdent("sbsSunken")},
        {"TPanel", "BevelInner", Value::ofIdent("bvRaised")},
        {"TBevel", "Shape", Value::ofIdent("bsFrame")},
        {"TRadioButton", "Checked", Value::ofBool(true)},
        {"TCheckBox", "State", Value::ofIdent("cbChecked")},
        {"TTrackBar", "TickMarks", Value::ofIdent("tmBottomRight")},
        {"TSpinEdit", "MaxLength", Value::ofInt(2)},
        {"TProgressBar", "Smooth", Value::ofBool(true)},
        {"TImage", "Transparent", Value::ofBool(true)},
        {"TImage32", "Bitmap.DrawMode", Value::ofIdent("dmBlend")},
        {"TLabel", "Font.Height", Value::ofInt(-16)}, // passed on to the common control
    };
    for (const Case& c : good) {
        auto component = ComponentRegistry::instance().create(c.className);
        ASSERT_NE(component, nullptr) << c.className;
        EXPECT_NO_THROW(component->setProperty(c.property, c.value)) << c.className << "." << c.property;
    }
    const Case bad[] = {
        {"TBevel", "Shape", Value::ofIdent("bsCircle")}, {"TTrackBar", "Position", Value::ofString("5")},
        {"TLabel", "Glyph.Data", Value::ofBinary("")},   {"TProgressBar", "Smooth", Value::ofBool(false)},
        {"TCheckBox", "Checked", Value::ofInt(1)},
    };
    for (const Case& c : bad) {
        auto component = ComponentRegistry::instance().create(c.className);
        EXPECT_THROW(component->setProperty(c.property, c.value), PropertyError)
            << c.className << "." << c.property;
    }
}

TEST(ControlStreams, LabelFitsItsTextUnlessAutoSizeIsOff) {
    Label label;
    label.setCaption("Инструкции");
    const int narrow = label.width();
    label.setCaption("Начальное количество единиц оргтехники  - ");
    EXPECT_GT(label.width(), narrow);
    label.setAutoSize(false);
    label.setBounds(0, 0, 40, 12);
    label.setCaption("Подробнее...");
    EXPECT_EQ(label.width(), 40);
    EXPECT_EQ(label.height(), 12);
}

// --- Controls on a form made from its stream

namespace {

using namespace tktest;

// A small dialog: a radio group in a panel, a check box, a track bar and an
// OK / exit pair of buttons, every handler logging its name.
class ControlsDialog : public Form {
public:
    Log log;
    ControlsDialog() {
        for (const char* h : {"rbAClick", "rbBClick", "cbTimeClick", "tbChange", "btOKClick", "btExitClick"})
            addHandler(h, log.record(h));
        using P = std::vector<stream::Property>;
        const auto radio = [](const char* name, int top, bool checked, const char* handler) {
            return node("TRadioButton", name,
                        P{prop("Left", 8), prop("Top", top), prop("Width", 113), prop("Height", 17),
                          prop("Caption", name), flag("Checked", checked), ident("OnClick", handler)});
        };
        const auto button = [](const char* name, int left, P extra) {
            extra.insert(extra.end(), {prop("Left", left), prop("Top", 100), prop("Width", 75),
                                       prop("Height", 25), prop("Caption", name)});
            return node("TButton", name, extra);
        };
        createFrom(
            stream::write(
                node("TControlsDialog", "fmControls", P{prop("ClientWidth", 300), prop("ClientHeight", 140)},
                     {node("TPanel", "pnLevel",
                           P{prop("Left", 0), prop("Top", 0), prop("Width", 140), prop("Height", 60),
                             ident("BevelOuter", "bvNone")},
                           {radio("rbA", 8, true, "rbAClick"), radio("rbB", 30, false, "rbBClick")}),
                      node("TCheckBox", "cbTime",
                           P{prop("Left", 150), prop("Top", 8), prop("Width", 105), prop("Height", 17),
                             flag("Checked", true), ident("OnClick", "cbTimeClick")}),
                      node("TTrackBar", "tbBegin",
                           P{prop("Left", 0), prop("Top", 64), prop("Width", 300), prop("Height", 25),
                             prop("Max", 92), prop("Min", 6), prop("Position", 10),
                             ident("OnChange", "tbChange")}),
                      button("btOK", 60,
                             P{flag("Default", true), ident("ModalResult", "mrOk"),
                               ident("OnClick", "btOKClick")}),
                      button("btExit", 150, P{flag("Cancel", true), ident("OnClick", "btExitClick")})})),
            "TControlsDialog");
    }
};

class ControlsOnAForm : public ToolkitTest {};

} // namespace

TEST_F(ControlsOnAForm, LoadingFiresNothingAndKeysAnswerTheModalDialog) {
    ControlsDialog dialog;
    EXPECT_EQ(dialog.log.joined(), "") << "values from the stream run no handler";
    EXPECT_TRUE(dialog.get<RadioButton>("rbA").checked());
    EXPECT_TRUE(dialog.get<CheckBox>("cbTime").checked());
    EXPECT_EQ(dialog.get<TrackBar>("tbBegin").position(), 10);

    dialog.get<RadioButton>("rbB").setChecked(true);
    EXPECT_FALSE(dialog.get<RadioButton>("rbA").checked()) << "the panel holds one group";
    EXPECT_EQ(dialog.log.joined(), "rbBClick");
    dialog.log.entries.clear();

    answerModal([](Form& form) {
        pressKey(Qt::Key_Escape, Qt::NoModifier, form.widget());
        EXPECT_EQ(form.modalResult(), ModalResult::None) << "the exit button has no modal result";
        form.setModalResult(ModalResult::Cancel);
    });
    EXPECT_EQ(dialog.showModal(), ModalResult::Cancel);
    answerModal([](Form& form) { pressKey(Qt::Key_Return, Qt::NoModifier, form.widget()); });
    EXPECT_EQ(dialog.showModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.log.joined(), "btExitClick btOKClick");
}

TEST_F(ControlsOnAForm, APlayersClickIsGuardedAndAClickFromCodeIsNot) {
    ControlsDialog dialog;
    auto& ok = dialog.get<Button>("btOK");
    ok.onClick = [](Component*) { throw std::runtime_error("Нет файла"); };
    dialog.show();
    QTest::mouseClick(ok.widget(), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Нет файла.");
    EXPECT_EQ(messages()[0].icon, MessageIcon::Error);

    auto& time = dialog.get<CheckBox>("cbTime");
    time.onClick = [](Component*) { throw std::runtime_error("inner"); };
    EXPECT_THROW(time.setChecked(false), std::runtime_error);
    EXPECT_FALSE(time.checked()) << "the state is set before the handler runs";
    EXPECT_EQ(messages().size(), 1u);
    dialog.hide();
}

TEST(ControlStacking, ControlsWithoutAWindowLieBelowWindowedSiblings) {
    Panel panel;
    Button button;
    Label label;
    Bevel bevel;
    Image image;
    for (Control* c : std::initializer_list<Control*>{&button, &label, &bevel, &image})
        panel.insertChild(c);
    for (Control* c : std::initializer_list<Control*>{&button, &label, &bevel, &image})
        c->loaded();
    const QObjectList order = panel.widget()->children(); // bottom first
    EXPECT_LT(order.indexOf(label.widget()), order.indexOf(bevel.widget()));
    EXPECT_LT(order.indexOf(bevel.widget()), order.indexOf(image.widget()));
    EXPECT_LT(order.indexOf(image.widget()), order.indexOf(button.widget()));
    EXPECT_TRUE(bevel.widget()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a bevel takes no clicks";
}

TEST_F(ControlsOnAForm, PicturesLabelsAndTheFieldTakeThePlayersClicks) {
    Panel window;
    Label label;
    StaticText clock;
    Image picture;
    ImageView field;
    Log log;
    label.onClick = log.record("label");
    clock.onClick = log.record("clock");
    picture.onClick = log.record("picture");
    field.onClick = log.record("field");
    const std::pair<Control*, const char*> targets[] = {
        {&label, "label"}, {&clock, "clock"}, {&picture, "picture"}, {&field, "field"}};
    int top = 0;
    for (auto [c, name] : targets) {
        window.insertChild(c);
        if (auto* l = dynamic_cast<Label*>(c))
            l->setAutoSize(false);
        c->setBounds(0, top, 50, 20);
        top += 25;
    }
    window.setBounds(0, 0, 60, 100);
    window.widget()->show();
    for (auto [c, name] : targets) {
        log.entries.clear();
        QTest::mouseClick(c->widget(), Qt::LeftButton);
        EXPECT_EQ(log.joined(), name);
    }
    field.onClick = [](Component*) { throw std::runtime_error("field"); };
    QTest::mouseClick(field.widget(), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u) << "the field's click is guarded too";
    window.widget()->hide();
}
