// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons, pictures and controls on a form: clicks from code and by the
// player, the default and cancel keys, glyphs, transparency and clipping,
// stream properties and stacking.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tk;
using tk::stream::Value;
using tktest::Log;

namespace {

// Checks pictures, buttons, labels and other controls, alone and on a form, by reading state back,
// by rendering to a QImage and testing single pixels, and by sending Qt key and mouse events.
// ControlsDialog writes a tree of nodes to stream bytes and loads itself from them, with handlers
// that append their names to one Log. Tests compare the joined log with an expected order, and
// clear its entries between steps where earlier events would get in the way. The two label fitting
// tests instead run the same changes on a shown and a hidden control and expect equal sizes.
QImage solid(int w, int h, QRgb rgb) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(rgb);
    return img;
}

} // namespace

// --- Pictures

TEST(ImagePicture, TransparentKeysOutTheBottomLeftColour) {
    QImage picture = solid(3, 2, qRgb(0, 255, 0)); // the key colour, bottom-left
    picture.setPixel(1, 0, qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(0, 254, 0)); // close is not the key
    Image image;
    image.setAutoSize(true);
    image.setPicture(picture);
    // Painting over the source after handing it in makes the next check fail if the control still
    // referred to this object: pixel (1, 0) would then read (1, 1, 1).
    picture.fill(qRgb(1, 1, 1));
    EXPECT_EQ(image.picture().pixel(1, 0), qRgb(10, 20, 30)) << "the control keeps its own copy";
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);

    QImage shown = image.render();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 0)) << "opaque while not transparent";

    // Transparency is switched on after the picture is set and after one opaque render, so
    // render() has to go by the flag as it stands at that moment.
    image.setTransparent(true);
    shown = image.render();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(0, 1)), 0);
    // This pixel touches the key-coloured area only at a corner, since (1, 0) and (2, 1) beside it
    // hold other colours. It still has to clear: keying goes by colour.
    EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 0);
    EXPECT_EQ(shown.pixel(1, 0), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 254, 0));
}

TEST(ImagePicture, WithoutAutoSizeDrawnFromTheTopLeftAndClipped) {
    // The banner has six rows and the control shows four, so rows 4 and 5 fall off the bottom. The
    // red pixel sits on row 4, the first one lost.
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
    // Row 3 is the last visible row and holds only the key colour here. Squeezing six rows into
    // four would instead pull the red pixel up to row 2 or 3.
    EXPECT_EQ(qAlpha(shown.pixel(7, 3)), 0);

    image.setBounds(5, 5, 10, 10); // larger than the picture: the rest stays empty
    EXPECT_EQ(qAlpha(image.render().pixel(9, 9)), 0);
    // The same picture, now in a box tall enough for row 4, shows its red pixel, so the earlier
    // clipping happened in drawing and did not cut the stored picture.
    EXPECT_EQ(image.render().pixel(7, 4), qRgb(255, 0, 0));
}

// --- Buttons

TEST(ButtonClick, FromCodeRunsVisibleOrNotEnabledOrNot) {
    Button button;
    int runs = 0;
    // The button passes itself as the sender, and it needs no form around it for click() to reach
    // the handler.
    button.onClick = [&](Component* sender) {
        EXPECT_EQ(sender, &button);
        ++runs;
    };
    // click() looks at neither flag. The keyboard route does, as the test of Enter and Escape
    // below shows, so such a check must not move into click() itself.
    button.setVisible(false);
    button.setEnabled(false);
    button.click();
    EXPECT_EQ(runs, 1);
    // The exception travels through click() to the caller. A click by the player takes a guarded
    // path, which turns the exception into a message.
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
    // This button was given no ModalResult, so its click overwrites the Ok left by the one before:
    // the form holds the result of the last button clicked, not the last one that meant something.
    plain.click();
    EXPECT_EQ(form.modalResult(), ModalResult::None) << "mrNone is copied as well";
    // An identifier outside the enumeration throws; it does not quietly become mrNone, so a
    // misspelt stream value shows up on loading.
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
    // Kind is one property that sets several: bkYes brings the Yes result and the default flag,
    // bkNo the No result and the cancel flag. The handlers assigned in the loop above stay in
    // place.
    yes.setProperty("Kind", Value::ofIdent("bkYes"));
    no.setProperty("Kind", Value::ofIdent("bkNo"));
    EXPECT_EQ(yes.modalResult(), ModalResult::Yes);
    EXPECT_TRUE(yes.isDefault());
    EXPECT_EQ(no.modalResult(), ModalResult::No);
    EXPECT_TRUE(no.isCancel());
    // No stream creates these buttons, so loaded() is called by hand. The casts give the braced
    // list a single element type, as yes and no are BitBtn and other is a plain Button.
    for (Button* b : {static_cast<Button*>(&yes), static_cast<Button*>(&no), &other})
        b->loaded();
    form.widget()->show();
    QWidget* window = form.widget();

    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);
    // Enter on the keypad arrives with KeypadModifier set, so the rule that modifiers block the
    // default button has to leave this one out.
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(log.joined(), "yes no yes");

    // Three presses follow, each blocked for its own reason: Shift is held, the default button is
    // hidden, the cancel button is disabled. One joined log covers them, so a single wrong click
    // fails the check.
    log.entries.clear();
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    yes.setVisible(false);
    QTest::keyClick(window, Qt::Key_Return);
    no.setEnabled(false);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(log.joined(), "") << "no modifiers; only a shown, enabled button answers";

    // The default button is made visible again first, so two buttons could answer Return. The
    // focused one has to win, although it is neither default nor cancel, and the default must not
    // be clicked as well.
    other.widget()->setFocus();
    yes.setVisible(true);
    QTest::keyClick(other.widget(), Qt::Key_Return);
    EXPECT_EQ(log.joined(), "other") << "Enter on a focused button clicks that button";
    form.widget()->hide();
}

TEST(BitBtnGlyph, SplitsNormalAndDisabledGlyphsAndKeysOutTheCorner) {
    // The sheet is 36 by 18, two square cells side by side, and the count is taken from that
    // shape: 36 / 18 = 2. Nothing here sets the number of glyphs.
    QImage glyphs = solid(36, 18, qRgb(0, 128, 128)); // key colour
    for (int y = 2; y < 16; ++y) {
        glyphs.setPixel(9, y, qRgb(0, 0, 0));            // normal glyph: a black bar
        glyphs.setPixel(18 + 9, y, qRgb(128, 128, 128)); // disabled twin: grey
    }
    BitBtn button;
    button.setGlyph(glyphs);
    EXPECT_EQ(button.numGlyphs(), 2);
    // The icon carries each half under its own mode, so asking for Normal gives columns 0 to 17 of
    // the sheet and Disabled gives columns 18 to 35.
    const QImage normal = button.icon().pixmap(QSize(18, 18), QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(18, 18));
    EXPECT_EQ(qAlpha(normal.pixel(0, 17)), 0);
    // (0, 17) is the corner that names the key colour; (3, 3) lies well inside the cell, so the
    // colour is cleared across the glyph and not just at the corner.
    EXPECT_EQ(qAlpha(normal.pixel(3, 3)), 0);
    EXPECT_EQ(normal.pixel(9, 5), qRgb(0, 0, 0));
    // Cell pixel (9, 5) comes from sheet pixel (27, 5), the grey bar. Black here would mean that
    // the normal half was used for both modes.
    EXPECT_EQ(disabled.pixel(9, 5), qRgb(128, 128, 128));

    BitBtn mark;
    mark.setKind(BitBtn::Kind::Yes);
    const QImage check = mark.icon().pixmap(QSize(18, 18)).toImage();
    // Counts fully opaque pixels whose green is more than twice their red. The comparison is
    // strict, so black (0 against 0) does not count, and neither does white (255 against 510).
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
    // Each row pairs a property with the kind of value it takes: identifiers for enumerations,
    // booleans for flags, integers for numbers. A dotted name such as Font.Height reaches a
    // property inside another one.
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
        // Every row gets a fresh component from the registry, so no property can lean on one set
        // earlier, and none of them needs a parent or a form to accept its value.
        auto component = ComponentRegistry::instance().create(c.className);
        ASSERT_NE(component, nullptr) << c.className;
        EXPECT_NO_THROW(component->setProperty(c.property, c.value)) << c.className << "." << c.property;
    }
    // A value can be refused for its kind as well as its content: the string "5" is not read as a
    // number, nor the integer 1 as true. TProgressBar takes Smooth as true in the list above, yet
    // refuses false.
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
    // The label has no parent and is not shown, yet asking its width must already give the size
    // fitted to the caption.
    const int narrow = label.width();
    label.setCaption("Начальное количество единиц оргтехники  - ");
    EXPECT_GT(label.width(), narrow);
    // AutoSize goes off before the bounds are set, so 40 by 12 is left alone when the next caption
    // arrives, even though that text needs a different size.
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
        // The stream names its handlers only by string, so they are registered under those names
        // before createFrom reads it.
        for (const char* h : {"rbAClick", "rbBClick", "cbTimeClick", "tbChange", "btOKClick", "btExitClick"})
            addHandler(h, log.record(h));
        using P = std::vector<stream::Property>;
        // The control's name doubles as its caption, and Checked is written for both buttons,
        // false included.
        const auto radio = [](const char* name, int top, bool checked, const char* handler) {
            return node("TRadioButton", name,
                        P{prop("Left", 8), prop("Top", top), prop("Width", 113), prop("Height", 17),
                          prop("Caption", name), flag("Checked", checked), ident("OnClick", handler)});
        };
        // extra is taken by value because the shared properties are appended to this copy. The
        // button's own properties therefore come first in the stream, ahead of its position and
        // caption.
        const auto button = [](const char* name, int left, P extra) {
            extra.insert(extra.end(), {prop("Left", left), prop("Top", 100), prop("Width", 75),
                                       prop("Height", 25), prop("Caption", name)});
            return node("TButton", name, extra);
        };
        // The tree goes through the real stream format and back, so the writer and the loader are
        // both exercised. The radio buttons are nested under pnLevel, which makes the panel their
        // group. Max and Min come before Position, so 10 arrives with the range 6 to 92 already in
        // place.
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

// Adds nothing to ToolkitTest; it only gives the tests below a suite name of their own.
class ControlsOnAForm : public ToolkitTest {};

} // namespace

TEST_F(ControlsOnAForm, LoadingFiresNothingAndKeysAnswerTheModalDialog) {
    ControlsDialog dialog;
    // Loading has already checked rbA and cbTime and moved the track bar to 10, all three with
    // handlers attached, so an empty log shows that loading keeps them quiet.
    EXPECT_EQ(dialog.log.joined(), "") << "values from the stream run no handler";
    EXPECT_TRUE(dialog.get<RadioButton>("rbA").checked());
    EXPECT_TRUE(dialog.get<CheckBox>("cbTime").checked());
    EXPECT_EQ(dialog.get<TrackBar>("tbBegin").position(), 10);

    // After loading, a change from code does run the handler, but only that of the button being
    // checked: rbA loses its mark without logging anything.
    dialog.get<RadioButton>("rbB").setChecked(true);
    EXPECT_FALSE(dialog.get<RadioButton>("rbA").checked()) << "the panel holds one group";
    EXPECT_EQ(dialog.log.joined(), "rbBClick");
    dialog.log.entries.clear();

    // The answer is set up before showModal(), which does not return until the form has a result.
    // Escape clicks btExit, whose None leaves the dialog open, so the callback has to set Cancel
    // itself.
    answerModal([](Form& form) {
        pressKey(Qt::Key_Escape, Qt::NoModifier, form.widget());
        EXPECT_EQ(form.modalResult(), ModalResult::None) << "the exit button has no modal result";
        form.setModalResult(ModalResult::Cancel);
    });
    EXPECT_EQ(dialog.showModal(), ModalResult::Cancel);
    // Here the key is enough: Return clicks the default button, which copies mrOk to the form and
    // so ends the dialog. As the same form is shown a second time, the earlier Cancel must not
    // carry over.
    answerModal([](Form& form) { pressKey(Qt::Key_Return, Qt::NoModifier, form.widget()); });
    EXPECT_EQ(dialog.showModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.log.joined(), "btExitClick btOKClick");
}

TEST_F(ControlsOnAForm, APlayersClickIsGuardedAndAClickFromCodeIsNot) {
    ControlsDialog dialog;
    auto& ok = dialog.get<Button>("btOK");
    // Replaces the logging handler that the stream connected.
    ok.onClick = [](Component*) { throw std::runtime_error("Нет файла"); };
    dialog.show();
    QTest::mouseClick(ok.widget(), Qt::LeftButton);
    // The exception ends as one error message, with a full stop added to its text. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Нет файла.");
    EXPECT_EQ(messages()[0].icon, MessageIcon::Error);

    auto& time = dialog.get<CheckBox>("cbTime");
    time.onClick = [](Component*) { throw std::runtime_error("inner"); };
    // The box was loaded checked, so false is a real change and runs the handler. The exception
    // reaches the caller, and the message count below stays at the one from the mouse click.
    EXPECT_THROW(time.setChecked(false), std::runtime_error);
    EXPECT_FALSE(time.checked()) << "the state is set before the handler runs";
    EXPECT_EQ(messages().size(), 1u);
    dialog.hide();
}

// A label read from a stream is measured once its text and font are all
// read, and a hidden one only when shown or asked its size; it must still end
// exactly as a shown label given the same properties one by one, which fits
// after each of them.
TEST_F(ControlsOnAForm, ALabelFromAStreamEndsAsIfFittedAfterEachProperty) {
    using P = std::vector<stream::Property>;
    // Order is part of each case, since fitting after every property makes the outcome depend on
    // it. In the third, the final size is the one the caption had before Font.Height became -30.
    const struct {
        const char* what;
        const char* className;
        P properties;
    } cases[] = {
        {"the caption, then its font's size, name and style",
         "TLabel",
         {prop("Left", 82), prop("Top", 46), prop("Caption", "Пауза в игре"), prop("Font.Height", -35),
          prop("Font.Name", "Times New Roman"), set("Font.Style", {"fsBold"}), flag("ParentFont", false)}},
        {"a width given after the caption",
         "TLabel",
         {prop("Caption", "Подробнее..."), prop("Font.Height", -16), prop("Width", 100)}},
        {"AutoSize off after the caption: a later font leaves the size",
         "TLabel",
         {prop("Caption", "Инструкции"), flag("AutoSize", false), prop("Font.Height", -30)}},
        {"a framed text aligned after its caption",
         "TStaticText",
         {ident("BorderStyle", "sbsSunken"), prop("Caption", "00:00.0"), ident("Alignment", "taCenter"),
          prop("Font.Height", -21)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference sits on a panel that is already visible and as large as the form's client
        // area below, so it is fitted at once whenever a property changes.
        Panel shown;
        shown.setBounds(0, 0, 400, 200);
        shown.widget()->show();
        auto reference = ComponentRegistry::instance().create(c.className);
        shown.insertChild(reference.get());
        for (const stream::Property& p : c.properties)
            reference->setProperty(p.name, p.value);
        const QRect expected = static_cast<Control&>(*reference).widget()->geometry();
        // An empty expected size would let a label that was never measured pass the comparisons
        // below.
        ASSERT_GT(expected.width(), 0);

        const QByteArray stream = stream::write(node("TLabelsForm", "fmLabels",
                                                     {prop("ClientWidth", 400), prop("ClientHeight", 200)},
                                                     {node(c.className, "lbText", c.properties)}));
        // Asking a hidden label for its size is enough to have it measured, so one form cannot
        // test both ways. The first is asked while hidden; the second is left untouched until it
        // is shown.
        Form asked, opened;
        asked.createFrom(stream, "TLabelsForm");
        opened.createFrom(stream, "TLabelsForm");
        const auto& hidden = asked.get<Label>("lbText");
        // The size is read through the control's own getters, since asking them is what brings
        // about a fit that still waits.
        EXPECT_EQ(QRect(hidden.left(), hidden.top(), hidden.width(), hidden.height()), expected)
            << "asked while its form is hidden";
        opened.show();
        EXPECT_EQ(opened.get<Label>("lbText").widget()->geometry(), expected) << "once its form is shown";
        opened.hide();
        shown.widget()->hide();
    }
}

// Changes from code to a hidden label, whose fit waits, against a shown one.
TEST_F(ControlsOnAForm, AHiddenLabelChangedFromCodeEndsAsAShownOne) {
    // Starts from a label's own font and changes only the pixel size, so both labels keep the same
    // family.
    QFont large = Label().font();
    large.setPixelSize(30);
    const struct {
        const char* what;
        std::function<void(StaticText&)> change;
    } cases[] = {
        {"a caption, then a font",
         [&](StaticText& l) {
             l.setCaption("Инструкции");
             l.setFont(large, Qt::red);
         }},
        {"AutoSize off before a new font",
         [&](StaticText& l) {
             // On the hidden label the caption's fit is still waiting when AutoSize goes off. It
             // has to be settled in the old font, or the size would differ from that of the shown
             // label, which was fitted straight away.
             l.setCaption("Инструкции");
             l.setAutoSize(false);
             l.setFont(large, Qt::red);
         }},
        {"a framed text aligned after its caption",
         [](StaticText& l) {
             l.setBorder(StaticText::Border::Sunken);
             l.setCaption("00:00.0");
             l.setAlignment(Alignment::Center);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first panel is ever shown. Both labels get the same calls in the same order, so
        // visibility is the only difference between them.
        Panel shown, hidden;
        shown.setBounds(0, 0, 400, 200);
        shown.widget()->show();
        StaticText reference, label;
        shown.insertChild(&reference);
        hidden.insertChild(&label);
        c.change(reference);
        c.change(label);
        EXPECT_EQ(QSize(label.width(), label.height()), reference.widget()->size());
        shown.widget()->hide();
    }
}

TEST(ControlStacking, ControlsWithoutAWindowLieBelowWindowedSiblings) {
    Panel panel;
    Button button;
    Label label;
    Bevel bevel;
    Image image;
    // The button goes in first, so plain insertion order would leave it at the bottom, under the
    // other three.
    for (Control* c : std::initializer_list<Control*>{&button, &label, &bevel, &image})
        panel.insertChild(c);
    // A loop of its own, so that all four siblings are in place before the first loaded() runs.
    for (Control* c : std::initializer_list<Control*>{&button, &label, &bevel, &image})
        c->loaded();
    const QObjectList order = panel.widget()->children(); // bottom first
    // Controls without a window keep their insertion order among themselves: label, bevel, image.
    // The button ends above them all.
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
        // A label that still fitted its text would not keep the 50 by 20 box set next, and the
        // click goes to the middle of the widget.
        if (auto* l = dynamic_cast<Label*>(c))
            l->setAutoSize(false);
        c->setBounds(0, top, 50, 20);
        // Steps of 25 for boxes 20 high put the tops at 0, 25, 50 and 75. Nothing overlaps, and
        // the last box ends at 95, inside the window's 100.
        top += 25;
    }
    window.setBounds(0, 0, 60, 100);
    window.widget()->show();
    for (auto [c, name] : targets) {
        // Clearing before each click means the log must hold exactly one name, so a second control
        // answering the same click would show.
        log.entries.clear();
        QTest::mouseClick(c->widget(), Qt::LeftButton);
        EXPECT_EQ(log.joined(), name);
    }
    field.onClick = [](Component*) { throw std::runtime_error("field"); };
    QTest::mouseClick(field.widget(), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u) << "the field's click is guarded too";
    window.widget()->hide();
}

TEST(ControlStacking, CaptionsOverAFrameHideItsLineInThePanelsColour) {
    Panel dialog;
    dialog.setBounds(0, 0, 240, 240);
    Bevel frame;
    frame.setShape(Bevel::Shape::Frame);
    frame.setBounds(8, 16, 217, 217);
    RadioButton mode;
    // Top 8 plus half of 17, rounded down, gives row 16, where the frame starts.
    mode.setBounds(24, 8, 185, 17); // its middle lies on the frame's top line
    CheckBox box;
    // The frame covers rows 16 to 232 (16 + 217 - 1), and the box covers 225 to 241, so it lies
    // over the frame's last row.
    box.setBounds(24, 225, 105, 17); // on the bottom line
    for (Control* c : std::initializer_list<Control*>{&frame, &mode, &box}) {
        dialog.insertChild(c);
        c->loaded();
    }
    dialog.widget()->show();
    const QImage shot = dialog.widget()->grab().toImage();
    const QColor face(212, 208, 200);
    // Column 12 is right of the frame's edge at 8 but left of the captions, which start at 24, so
    // the line must show there. Columns 200 and 120 below fall inside the radio button (24 to 208)
    // and the check box (24 to 128).
    EXPECT_NE(QColor(shot.pixel(12, 16)), face) << "the frame line beside the caption shows";
    EXPECT_EQ(QColor(shot.pixel(200, 16)), face) << "the radio button hides the line behind it";
    EXPECT_EQ(QColor(shot.pixel(120, 232)), face) << "the check box hides the line behind it";
    dialog.widget()->hide();
}
