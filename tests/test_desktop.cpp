// SPDX-License-Identifier: GPL-3.0-or-later
// How the toolkit's windows look and answer on the desktop: disabled controls
// look disabled whatever their font colour, a disabled window keeps its
// controls' look while it takes no input, a centred static text is centred down as well, menu
// separators draw no text, Alt opens a menu by its first letter, and windows
// never start above or left of the screen.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/controls_buttons.h"
#include "toolkit/controls_range.h"
#include "toolkit/controls_text.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace tktest;

namespace {

// Judges controls mostly by the pixels they draw: shot() grabs a widget into one fixed format,
// count() with reddish() looks for text drawn in kFormRed, and darkestGrey() tells how dark the
// rest is. Tests that expect no red, or an unchanged picture, first make sure that red was there
// to begin with. The remaining tests work on menus through a real QMenuBar, on the application
// icon, and on window positions against a screen size that is overridden and then restored.
const QColor kFormRed(255, 0, 0);

// The limits let through pure red and mostly red smoothed edges. Three quarters red over the face
// colour (212, 208, 200) gives about (244, 52, 50) and counts; an even mix gives about (233, 104,
// 100) and does not.
bool reddish(QRgb p) {
    return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Pixels of the image that pass `pick`.
int count(const QImage& image, const std::function<bool(QRgb)>& pick) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += pick(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Starts from white, so an image without pixels gives 255. Text sets the result as long as
// everything around it is lighter.
int darkestGrey(const QImage& image) {
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// One common pixel format lets two shots be compared with == and leaves alpha out of the
// comparison.
QImage shot(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class DesktopTest : public ToolkitTest {};

TEST_F(DesktopTest, EveryControlKindLooksDisabledWhateverItsFontColour) {
    QImage glyphs(36, 18, QImage::Format_RGB32);
    glyphs.fill(qRgb(0, 128, 128)); // the key colour
    // Six columns by fourteen rows make 84 red pixels, so the glyph alone is well over the limit
    // of 4 used below.
    for (int y = 2; y < 16; ++y)
        for (int x = 6; x < 12; ++x) {
            glyphs.setPixel(x, y, qRgb(255, 0, 0));          // the glyph: a red bar
            glyphs.setPixel(18 + x, y, qRgb(128, 128, 128)); // its greyed twin
        }
    // Factories, because each kind needs a control of its own, and two of them need more than a
    // caption before they draw anything to measure.
    const struct {
        const char* kind;
        std::function<std::unique_ptr<tk::Control>()> make;
    } kinds[] = {
        {"label", [] { return std::make_unique<tk::Label>(); }},
        {"static text", [] { return std::make_unique<tk::StaticText>(); }},
        {"check box", [] { return std::make_unique<tk::CheckBox>(); }},
        {"radio button", [] { return std::make_unique<tk::RadioButton>(); }},
        {"button", [] { return std::make_unique<tk::Button>(); }},
        {"bitmap button",
         [&] {
             auto b = std::make_unique<tk::BitBtn>();
             b->setGlyph(glyphs);
             return b;
         }},
        {"spin edit",
         [] {
             auto s = std::make_unique<tk::SpinEdit>();
             s->setText(QStringLiteral("88"));
             return s;
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        auto control = k.make();
        // Passes the control's own font back, so only the colour changes.
        control->setFont(control->font(), kFormRed);
        if (!dynamic_cast<tk::SpinEdit*>(control.get()))
            control->setCaption(QStringLiteral("Текст"));
        control->setBounds(0, 0, 120, 26);
        // Without this check, the zero count after disabling would also pass for a control that
        // never drew red.
        EXPECT_GT(count(shot(control->widget()), reddish), 4) << "the form's colour while enabled";
        control->setEnabled(false);
        const QImage off = shot(control->widget());
        EXPECT_EQ(count(off, reddish), 0) << "nothing in the form's colour once disabled";
        // Grey text (128, lighter where smoothed), and nothing darker.
        const int darkest = darkestGrey(off);
        // Text still drawn in black would come out near 0 and fail the lower limit; text too pale
        // to stand out would fail the upper one.
        EXPECT_GE(darkest, 100);
        EXPECT_LE(darkest, 160);
    }

    // The track bar has no text; it still changes its look, as the game's own bars stand (the
    // part of the groove before the thumb; a bar at its minimum has none, and Qt 6.8 no longer
    // greys the ticks).
    const struct {
        // The first bar stands just off its minimum, (10 - 6) / (92 - 6) or about 5% along, so
        // little of the groove lies before the thumb. The second stands at its maximum.
        int min, max, position;
    } bars[] = {{6, 92, 10}, {1, 5, 5}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.max);
        tk::TrackBar bar;
        bar.setBounds(0, 0, 625, 25);
        bar.setMax(b.max);
        bar.setMin(b.min);
        bar.setPosition(b.position);
        const QImage live = shot(bar.widget());
        bar.setEnabled(false);
        EXPECT_NE(shot(bar.widget()), live);
    }
}

// A disabled form takes no input, but its controls look as they did: the
// finished bar and the clock during the win show, the pause panel behind a
// confirmation.
TEST_F(DesktopTest, ADisabledFormTakesNoInputButKeepsItsControlsLook) {
    tk::Form form;
    form.setBorderStyle(tk::BorderStyle::Single);
    form.setClientSize(300, 90);
    tk::ProgressBar bar;
    tk::StaticText clock;
    tk::Label words;
    tk::Button button;
    for (tk::Control* c : std::initializer_list<tk::Control*>{&bar, &clock, &words, &button})
        form.insertChild(c);
    bar.setBounds(0, 80, 300, 9);
    bar.setMax(5);
    bar.setPosition(5);
    // With AutoSize off the clock keeps the 128 by 27 box set below, whatever its caption needs.
    clock.setAutoSize(false);
    clock.setAlignment(tk::Alignment::Center);
    clock.setFont(clock.font(), kFormRed);
    clock.setCaption(QStringLiteral("00:56.5"));
    clock.setBounds(0, 0, 128, 27);
    words.setFont(words.font(), QColor(0, 0, 128));
    words.setCaption(QStringLiteral("Пауза в игре"));
    words.setBounds(140, 5, 100, 20);
    button.setCaption(QStringLiteral("Продолжить"));
    button.setBounds(140, 40, 120, 30);
    int clicks = 0;
    button.onClick = [&](tk::Component*) { ++clicks; };
    form.show();
    const QImage live = shot(form.containerWidget());
    // Makes sure the clock's red is in the reference picture, so the equality below also covers
    // coloured text.
    ASSERT_GT(count(live, reddish), 20);

    form.setEnabled(false);
    EXPECT_EQ(shot(form.containerWidget()), live) << "every control as the player left it";
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    // Space presses a focused button, so focus is requested first to give the key its best chance
    // of getting through.
    button.widget()->setFocus();
    pressKey(Qt::Key_Space, Qt::NoModifier, button.widget());
    EXPECT_EQ(clicks, 0) << "no click and no key reaches a disabled form";

    form.setEnabled(true);
    // The same click counts once the form is enabled again, so the earlier zero came from the
    // disabled form and not from a click that missed.
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Disabled itself, the clock greys after all.
    clock.setEnabled(false);
    EXPECT_EQ(count(shot(clock.widget()), reddish), 0);
    form.hide();
}

TEST_F(DesktopTest, ACentredStaticTextIsCentredDownTheBoxByItsDigits) {
    tk::StaticText clock;
    QFont f(tk::Control::fontFamily(QStringLiteral("Courier New")));
    f.setPixelSize(21);
    f.setBold(true);
    clock.setFont(f, kFormRed);
    clock.setAutoSize(false);
    clock.setAlignment(tk::Alignment::Center);
    clock.setBorder(tk::StaticText::Border::Sunken);
    clock.setColor(QColor(212, 208, 200));
    for (const char* text : {"05:00.0", "99:59.0", "00:00.1"}) {
        SCOPED_TRACE(text);
        clock.setCaption(QString::fromLatin1(text));
        clock.setBounds(0, 0, 128, 27);
        const QImage image = shot(clock.widget());
        // Collects the box around all red pixels. -1 stands for nothing found, and left starts at
        // the width so that the first hit lowers it.
        int top = -1, bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (reddish(image.pixel(x, y))) {
                    // Rows are scanned downwards, so the first hit fixes top, while bottom is
                    // simply overwritten until the last one.
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(top, 0);
        // Twice the centres, in whole pixels: within one pixel of the box's.
        EXPECT_LE(std::abs(top + bottom + 1 - 27), 2) << "digits from row " << top << " to " << bottom;
        // Across, the limit of 4 allows the centre to be two pixels off. Columns 20 to 107 give 20
        // + 107 + 1 - 128 = 0, and 22 to 109 give 4, which still passes.
        EXPECT_LE(std::abs(left + right + 1 - 128), 4) << "and across";
    }
}

TEST_F(DesktopTest, SeparatorsDrawNoTextAndAltOpensAMenuByItsFirstLetter) {
    QWidget window;
    auto* barWidget = new QMenuBar(&window);
    tk::MainMenu menu;
    // Owns the items; the menu tree is handed plain pointers. Growth of the vector moves the
    // owning pointers but not the items, so the addresses returned by the lambda stay valid.
    std::vector<std::unique_ptr<tk::MenuItem>> items;
    auto item = [&](tk::Component* parent, const char* caption) {
        items.push_back(std::make_unique<tk::MenuItem>());
        items.back()->setCaption(QString::fromUtf8(caption));
        parent->insertChild(items.back().get());
        return items.back().get();
    };
    tk::MenuItem* game = item(&menu, "Игра");
    item(game, "Новая");
    tk::MenuItem* line = item(game, "-");
    item(game, "Выход");
    tk::MenuItem* help = item(&menu, "Справка");
    item(help, "О программе");
    menu.attach(barWidget);
    window.show();

    ASSERT_EQ(barWidget->actions().size(), 2);
    const QList<QAction*> actions = barWidget->actions()[0]->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[1]->text().isEmpty()) << "a style would draw the \"-\"";
    // Only the action's text is emptied; the item itself keeps the dash as its caption.
    EXPECT_EQ(line->caption(), "-");

    int opened = 0;
    help->onClick = [&](tk::Component*) { ++opened; };
    // No top-level caption starts with this letter, so nothing opens. The next call passes a small
    // letter and must still match the capital in the caption.
    EXPECT_FALSE(menu.openByAccessKey(QChar(u'Ж')));
    EXPECT_TRUE(menu.openByAccessKey(QChar(u'с')));
    EXPECT_EQ(barWidget->activeAction(), barWidget->actions()[1]);
    EXPECT_EQ(opened, 1) << "opening the menu clicks its item, as the mouse does";
    EXPECT_EQ(help->caption(), "Справка") << "the caption stays as it is";
    game->setVisible(false);
    // The letter belongs to the first menu, hidden after it was attached, so visibility is checked
    // at the time of the key.
    EXPECT_FALSE(menu.openByAccessKey(QChar(u'И'))) << "a hidden menu has no key";
}

TEST_F(DesktopTest, TheWindowIconCarriesEverySizeTheDesktopIconsAreDrawnIn) {
    // The result is not used; the call makes sure the toolkit's application exists before the
    // window icon is read.
    tk::Application::instance();
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST_F(DesktopTest, WindowsNeverStartAboveOrLeftOfTheScreen) {
    // The form's client height of 526 is more than the 400 rows of this screen, while its width of
    // 770 is below 800, so the two directions behave differently when centred.
    tk::Screen::instance().overrideSize(800, 400);
    tk::Form form;
    form.setBorderStyle(tk::BorderStyle::Single);
    form.setClientSize(770, 526);
    form.setBounds(-15, -80, form.width(), form.height());
    EXPECT_EQ(form.left(), 0);
    EXPECT_EQ(form.top(), 0);
    form.setBounds(20, 30, form.width(), form.height());
    EXPECT_EQ(form.left(), 20) << "inside the screen a window goes where it is put";
    EXPECT_EQ(form.top(), 30);

    // Centring a height of 526 on 400 rows would put the top at (400 - 526) / 2 = -63, and a title
    // bar or menu only takes it lower; it is raised to 0.
    form.setPosition(tk::FormPosition::ScreenCenter);
    form.show();
    EXPECT_EQ(form.left(), (800 - form.width()) / 2);
    EXPECT_EQ(form.top(), 0) << "taller than the screen: the title bar and menu stay on it";
    // The screen object is shared by the whole program, so an override left in place would reach
    // the tests that run later.
    tk::Screen::instance().clearSizeOverride();
}

} // namespace
