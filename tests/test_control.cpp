// SPDX-License-Identifier: GPL-3.0-or-later
// The properties every control shares: colours, fonts and their inheritance,
// visibility inside hidden parents, hints, cursors, bounds and ownership.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/control.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QBitmap>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPixmap>

#include <memory>

using namespace tktest;
using tk::stream::Value;

namespace {

// Drives bare controls, mostly by setting properties from stream values the way a loaded form
// would, then compares the control's own getters with the state of the Qt widget it wraps.
// Settings travel down from parent to child through insertChild(), so several tests change the
// parent after the children are in place and look for the effect below. Each test owns its
// controls through unique_ptr, while parents hold plain pointers to them. Rejected values surface
// as tk::PropertyError.
class ControlTest : public ToolkitTest {
protected:
    static std::unique_ptr<tk::Control> make() { return std::make_unique<tk::Control>(new QWidget); }
    static void set(tk::Control& c, const QString& path, const Value& v) { c.setProperty(path, v); }
};

TEST_F(ControlTest, ColoursReadAsTheirRgb) {
    // Plain numbers keep red in the lowest byte: 0x00C8D0D4 splits into blue C8 (200), green D0
    // (208) and red D4 (212). With FF in the top byte the low byte is an index into the system
    // colours instead, so 0xFF00000F gives the same grey as clBtnFace.
    const std::pair<Value, QColor> cases[] = {
        {Value::ofIdent("clBtnFace"), QColor(212, 208, 200)},
        {Value::ofIdent("clNavy"), QColor(0, 0, 128)},
        {Value::ofIdent("clBlue"), QColor(0, 0, 255)},
        {Value::ofIdent("clRed"), QColor(255, 0, 0)},
        {Value::ofIdent("clMaroon"), QColor(128, 0, 0)},
        {Value::ofIdent("clGreen"), QColor(0, 128, 0)},
        {Value::ofIdent("clWhite"), QColor(255, 255, 255)},
        {Value::ofIdent("clBlack"), QColor(0, 0, 0)},
        {Value::ofInt(0x00C8D0D4), QColor(212, 208, 200)}, // 0x00BBGGRR
        {Value::ofInt(0x000000FF), QColor(255, 0, 0)},
        {Value::ofInt(0x00FF0000), QColor(0, 0, 255)},
        {Value::ofInt(int(0xFF00000F)), QColor(212, 208, 200)}, // system colour 15
        {Value::ofInt(int(0xFF000008)), QColor(0, 0, 0)},       // window text
    };
    for (const auto& [value, rgb] : cases)
        EXPECT_EQ(tk::Control::colorFromValue("Color", value), rgb)
            << value.text.toStdString() << value.integer;
    // Refused here are clNone, an unknown name, a top byte that is neither 00 nor FF, a system
    // index of 255, and a valid name that arrives as a string instead of an identifier.
    for (const Value& bad : {Value::ofIdent("clNone"), Value::ofIdent("clPlaid"), Value::ofInt(0x1FFFFFFF),
                             Value::ofString("clRed"), Value::ofInt(int(0xFF0000FF))})
        EXPECT_THROW(tk::Control::colorFromValue("Color", bad), tk::PropertyError);
}

TEST_F(ControlTest, FontsOfTheFormsMapToInstalledTwins) {
    // The last row checks that a family outside the mapping comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},   {"Comic Sans MS", "URW Gothic"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& [name, twin] : cases)
        EXPECT_EQ(tk::Control::fontFamily(name), twin) << name;
}

TEST_F(ControlTest, EveryTwinIsInstalledAndWritesCyrillic) {
    for (const char* name : {"MS Sans Serif", "Times New Roman", "Courier New", "Comic Sans MS"}) {
        // QFont only records the family asked for; QFontInfo tells which one was really matched.
        // Comparing the two exposes a silent substitution by Qt.
        QFont font(tk::Control::fontFamily(name));
        font.setPixelSize(16);
        // Qt may add the foundry: "URW Gothic [UKWN]".
        EXPECT_TRUE(QFontInfo(font).family().startsWith(font.family()))
            << name << ": the twin is not installed";
        const QFontMetrics metrics(font);
        // Ё and ё lie outside the contiguous block of the other Cyrillic letters, so a font can
        // have the rest and still lack them.
        for (QChar c : QStringLiteral("ЖжЩщЁё"))
            EXPECT_TRUE(metrics.inFont(c)) << name << " lacks " << QString(c).toStdString();
    }
}

TEST_F(ControlTest, MenusAndBoxesUseTheSystemFontsTwin) {
    // Must come before the checks, which read the application-wide font that it sets.
    tk::Application::instance().applyLook();
    EXPECT_EQ(QApplication::font().family(), tk::Control::fontFamily("MS Sans Serif"));
    EXPECT_TRUE(QFontInfo(QApplication::font()).family().startsWith(QApplication::font().family()));
}

TEST_F(ControlTest, FontPropertiesReachTheWidgetAndFlowToChildrenWithParentFont) {
    auto parent = make();
    auto inheriting = make();
    // This child gets its Font.Height before the parent's font changes. One font property of its
    // own is enough to switch its ParentFont off, so the parent's later changes must pass it by.
    auto own = make();
    parent->insertChild(inheriting.get());
    parent->insertChild(own.get());
    set(*own, "Font.Height", Value::ofInt(-16));

    set(*parent, "Font.Name", Value::ofString("Courier New"));
    set(*parent, "Font.Height", Value::ofInt(-21));
    set(*parent, "Font.Style", Value::ofSet({"fsBold", "fsUnderline"}));
    set(*parent, "Font.Color", Value::ofIdent("clRed"));
    set(*parent, "Font.Charset", Value::ofIdent("RUSSIAN_CHARSET"));

    // A negative Font.Height is a size in pixels with the sign dropped: -21 becomes pixelSize 21.
    // The style set names only bold and underline, hence no italic.
    const QFont f = parent->widget()->font();
    EXPECT_EQ(f.family(), "Liberation Mono");
    EXPECT_EQ(f.pixelSize(), 21);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.italic());
    EXPECT_EQ(parent->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    EXPECT_TRUE(inheriting->parentFont());
    EXPECT_EQ(inheriting->font(), parent->font());
    EXPECT_EQ(inheriting->fontColor(), QColor(255, 0, 0));
    EXPECT_FALSE(own->parentFont());
    EXPECT_EQ(own->font().pixelSize(), 16);
    // The whole font is detached, not just the height: the family stays at Liberation Sans
    // although the parent has moved to Liberation Mono.
    EXPECT_EQ(own->font().family(), "Liberation Sans");

    set(*own, "ParentFont", Value::ofBool(true));
    EXPECT_EQ(own->font(), parent->font());
    // Font.Style takes a set, so a lone identifier is refused even when it names a valid style.
    EXPECT_THROW(set(*parent, "Font.Style", Value::ofIdent("fsBold")), tk::PropertyError);
}

TEST_F(ControlTest, ABackgroundColourFlowsToChildrenWithoutOneOfTheirOwn) {
    auto parent = make();
    auto child = make();
    auto coloured = make();
    parent->insertChild(child.get());
    parent->insertChild(coloured.get());
    set(*child, "Font.Color", Value::ofIdent("clNavy"));
    set(*coloured, "Color", Value::ofInt(0x00C8D0D4));
    set(*parent, "Color", Value::ofIdent("clWhite"));
    set(*parent, "Color", Value::ofIdent("clBlue"));
    // The parent's colour was set twice, so blue here shows that a child which already took over
    // white still follows. Its navy text has to survive the new background.
    EXPECT_EQ(child->widget()->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(child->widget()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(coloured->widget()->palette().color(QPalette::Window), QColor(212, 208, 200));
    EXPECT_TRUE(coloured->widget()->autoFillBackground());
    // Only the control with a colour of its own paints its background; the inheriting one gets the
    // palette colour but no fill.
    EXPECT_FALSE(child->widget()->autoFillBackground());
    set(*coloured, "ParentColor", Value::ofBool(true));
    // Turning ParentColor on discards the control's own colour, leaving color() empty, and takes
    // the parent's blue at once.
    EXPECT_FALSE(coloured->color().has_value());
    EXPECT_EQ(coloured->widget()->palette().color(QPalette::Window), QColor(0, 0, 255));
}

TEST_F(ControlTest, AVisibleControlInAHiddenParentKeepsItsOwnFlag) {
    tk::Form form;
    auto panel = make();
    auto shown = make();
    auto hidden = make();
    form.insertChild(panel.get());
    panel->insertChild(shown.get());
    panel->insertChild(hidden.get());
    hidden->setVisible(false);
    panel->setVisible(false);
    form.show();
    // visible() answers for the control's own flag, while QWidget::isVisible() also needs every
    // ancestor to be shown. That is why the two differ until the panel appears.
    EXPECT_TRUE(shown->visible());
    EXPECT_FALSE(shown->widget()->isVisible());
    panel->setVisible(true);
    EXPECT_TRUE(shown->widget()->isVisible());
    EXPECT_FALSE(hidden->visible());
    EXPECT_FALSE(hidden->widget()->isVisible());
}

TEST_F(ControlTest, AControlWithoutAParentNeverPopsUpAWindow) {
    auto lone = make();
    set(*lone, "Visible", Value::ofBool(true));
    // Qt treats a widget without a parent as a window, so showing it would open one. The control
    // records the flag but leaves the widget hidden.
    EXPECT_FALSE(lone->widget()->isVisible());
    EXPECT_TRUE(lone->visible());
}

TEST_F(ControlTest, HintsShowWhereShowHintIsOnOrInherited) {
    auto parent = make();
    auto child = make();
    auto optedOut = make();
    parent->insertChild(child.get());
    parent->insertChild(optedOut.get());
    set(*child, "Hint", Value::ofString("Индикатор выполнения задания"));
    set(*optedOut, "Hint", Value::ofString("Просмотр"));
    set(*optedOut, "ParentShowHint", Value::ofBool(false));
    // The hint text is stored, but the tooltip stays empty while the inherited ShowHint is off.
    EXPECT_EQ(child->widget()->toolTip(), "");
    set(*parent, "ShowHint", Value::ofBool(true));
    EXPECT_EQ(child->widget()->toolTip(), "Индикатор выполнения задания");
    EXPECT_EQ(optedOut->widget()->toolTip(), "");
    set(*optedOut, "ShowHint", Value::ofBool(true));
    EXPECT_EQ(optedOut->widget()->toolTip(), "Просмотр");
    set(*child, "ShowHint", Value::ofBool(false));
    // The parent's ShowHint is still on here, so the child's own setting overrides the inherited
    // one.
    EXPECT_EQ(child->widget()->toolTip(), "");
}

TEST_F(ControlTest, CursorSlotFiveShowsTheHandEvenWhenFilledLater) {
    // The link picks its slot before this test puts a cursor there. setCursor() therefore has to
    // reach controls that already use the slot, not just later ones.
    auto link = make();
    auto plain = make();
    set(*link, "Cursor", Value::ofInt(tk::kHandCursorSlot));
    set(*plain, "Cursor", Value::ofIdent("crHandPoint"));
    EXPECT_EQ(plain->widget()->cursor().shape(), Qt::PointingHandCursor);
    QPixmap hand(16, 16);
    hand.fill(Qt::black);
    tk::Screen::instance().setCursor(tk::kHandCursorSlot, QCursor(hand, 0, 0));
    EXPECT_EQ(link->widget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(link->widget()->cursor().hotSpot(), QPoint(0, 0));
    set(*link, "Cursor", Value::ofIdent("crDefault"));
    EXPECT_EQ(link->widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlTest, TheHandCursorComesFromTheResourcesWithItsHotSpot) {
    // Failed loads report false instead of throwing. They use slot 7 so that the hand's slot is
    // not involved.
    EXPECT_FALSE(tk::Screen::instance().loadCursor(7, ":/forms/NO_SUCH_CURSOR"));
    EXPECT_FALSE(tk::Screen::instance().loadCursor(7, ":/forms/MAINICON")); // an icon, not a cursor
    ASSERT_TRUE(tk::Screen::instance().loadCursor(tk::kHandCursorSlot, ":/forms/HAND"));
    const auto hand = tk::Screen::instance().cursor(tk::kHandCursorSlot);
    ASSERT_TRUE(hand.has_value());
    EXPECT_EQ(hand->shape(), Qt::BitmapCursor);
    EXPECT_EQ(hand->hotSpot(), QPoint(0, 0));
    EXPECT_FALSE(hand->pixmap().isNull());
}

TEST_F(ControlTest, BoundsEnabledTagAndTolerance) {
    auto c = make();
    const std::pair<const char*, int> bounds[] = {{"Left", 632}, {"Top", 24}, {"Width", 128}, {"Height", 27}};
    for (const auto& [path, v] : bounds)
        set(*c, path, Value::ofInt(v));
    EXPECT_EQ(c->widget()->geometry(), QRect(632, 24, 128, 27));
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ((std::array{c->left(), c->top(), c->width(), c->height()}), (std::array{632, 24, 128, 27}));
    set(*c, "Enabled", Value::ofBool(false));
    EXPECT_FALSE(c->widget()->isEnabled());
    set(*c, "Tag", Value::ofInt(3));
    EXPECT_EQ(c->tag(), 3);
    for (const char* layoutOnly : {"PixelsPerInch", "TextHeight"})
        EXPECT_NO_THROW(set(*c, layoutOnly, Value::ofInt(96)));
    EXPECT_NO_THROW(set(*c, "DoubleBuffered", Value::ofBool(true)));
    // Align accepts alNone but rejects alClient, so a form asking for that layout fails loudly
    // instead of being placed wrongly.
    EXPECT_NO_THROW(set(*c, "Align", Value::ofIdent("alNone")));
    EXPECT_THROW(set(*c, "Align", Value::ofIdent("alClient")), tk::PropertyError);
    EXPECT_THROW(set(*c, "Colour", Value::ofIdent("clRed")), tk::PropertyError);
    // Values are not converted: the string "1" is no substitute for an integer.
    EXPECT_THROW(set(*c, "Left", Value::ofString("1")), tk::PropertyError);
}

TEST_F(ControlTest, WidgetsGoWithTheirControlWhicheverGoesFirst) {
    auto parent = make();
    auto child = make();
    parent->insertChild(child.get());
    // QPointer turns null when Qt deletes the widget, so the check after the reset is valid where
    // a raw pointer would dangle.
    QPointer<QWidget> childWidget = child->widget();
    EXPECT_EQ(childWidget->parentWidget(), parent->widget());
    parent.reset(); // deletes the child's widget with its own
    EXPECT_TRUE(childWidget.isNull());
    // The control outlives its widget here. It must have dropped both pointers, or child.reset()
    // would delete the widget a second time.
    EXPECT_EQ(child->widget(), nullptr);
    EXPECT_EQ(child->parentControl(), nullptr);
    child.reset();

    auto p2 = make();
    auto c2 = make();
    p2->insertChild(c2.get());
    // The opposite order: a dying child has to leave the parent's control list as well as take its
    // widget out of the Qt tree.
    c2.reset();
    EXPECT_TRUE(p2->childControls().empty());
    EXPECT_TRUE(p2->widget()->children().isEmpty());
}

TEST_F(ControlTest, ChildrenKeepTheirBoundsWhenPlacedInTheParent) {
    tk::Form form;
    form.setClientSize(300, 200);
    auto child = make();
    // Set before insertion and reaching past the form: 208 + 353 = 561 against a client width of
    // 300. Insertion must neither move nor shrink it.
    child->setBounds(208, 148, 353, 217);
    form.insertChild(child.get());
    EXPECT_EQ(child->widget()->parentWidget(), form.containerWidget());
    EXPECT_EQ(child->widget()->geometry(), QRect(208, 148, 353, 217));
}

} // namespace
