// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls_text.h"

#include "toolkit/controls_common.h"
#include "toolkit/form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShowEvent>

namespace tk {

namespace {

// Draws four controls: labels and static texts through a QLabel subclass, panels and bevels by
// hand through a small widget template that calls back into its owner. Stream values come in
// through setProperty, which takes the names a control knows and hands the rest to its base class.
// A label's automatic size is worked out late: while its form loads or it is hidden, a change of
// text or font only marks a fit as pending, and settleFit makes it once the label is shown or
// measured. Code that reads or sets a label's bounds has to settle that fit first.
const QColor kBtnFace(212, 208, 200);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kFrame(0, 0, 0);

class LabelWidget : public QLabel {
public:
    // Plain text stops QLabel from guessing at rich text, so a caption with angle brackets shows
    // as typed.
    explicit LabelWidget(Label* owner) : owner_(owner) { setTextFormat(Qt::PlainText); }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Wrapped text needs QLabel's own line breaking; the code below places a single line at
        // one point.
        if (!owner_->centresInk() || wordWrap()) {
            QLabel::paintEvent(event);
            return;
        }
        // Centred in both directions by the glyphs themselves: the font's
        // line box keeps room for accents above the capitals, which would let
        // digits sag onto the bottom of a box sized for them.
        QPainter p(this);
        // QLabel's paintEvent, skipped on this path, would have drawn the border.
        drawFrame(&p);
        const QRect r = contentsRect();
        const QFontMetrics metrics(font());
        const QRect ink = metrics.tightBoundingRect(text());
        const int x = r.left() + (r.width() - metrics.horizontalAdvance(text())) / 2;
        // ink.top() is counted from the baseline and is negative for glyphs above it. In a box 20
        // high, digits with height 9 and top -9 give (20 - 9 + 1) / 2 + 9 = 15, so they fill rows
        // 6 to 14; the added 1 puts an odd spare row above them.
        const int baseline = r.top() + (r.height() - ink.height() + 1) / 2 - ink.top();
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(x, baseline, text());
    }
    void showEvent(QShowEvent* event) override {
        // The fit that waited while the label was hidden is made here, before the first paint.
        owner_->settleFit();
        QLabel::showEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A press that is dragged off the label before the button goes up is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            runUserHandler(owner_->onClick, owner_);
    }
    // Qt sends the release to the widget that accepted the press; an ignored press would go on to
    // the parent and take the click with it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    Label* owner_;
};

// Owner needs a paint(QWidget*) method, which does all the drawing; a setter therefore only stores
// its value and calls update().
template <class Owner> class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(Owner* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override { owner_->paint(this); }
    // A click on a panel or a bevel is its own, never its parent's.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    Owner* owner_;
};

// Top and left edges in one colour, bottom and right in the other, `width` deep.
void frame3D(QPainter& p, QRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
    // Bottom and right are filled last, so they own the corners they share with top and left. The
    // caller's rectangle shrinks with each ring, so the next frame nests inside: 10 by 10 at width
    // 2 leaves 6 by 6.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

// None draws nothing and leaves r as it was, so it takes no room either.
void bevelCut(QPainter& p, QRect& r, BevelCut cut, int width) {
    if (cut == BevelCut::Raised)
        frame3D(p, r, kHighlight, kShadow, width);
    else if (cut == BevelCut::Lowered)
        frame3D(p, r, kShadow, kHighlight, width);
}

BevelCut bevelCutFrom(const QString& path, const stream::Value& value) {
    // The order must match the names below, whose index picks the entry. bvSpace has no look of
    // its own here and becomes None.
    static const BevelCut cuts[] = {BevelCut::None, BevelCut::Lowered, BevelCut::Raised, BevelCut::None};
    return cuts[enumValue(path, value, {"bvNone", "bvLowered", "bvRaised", "bvSpace"})];
}

Alignment alignmentFrom(const QString& path, const stream::Value& value) {
    static const Alignment alignments[] = {Alignment::Left, Alignment::Center, Alignment::Right};
    return alignments[enumValue(path, value, {"taLeftJustify", "taCenter", "taRightJustify"})];
}

Qt::Alignment horizontal(Alignment a) {
    return a == Alignment::Center ? Qt::AlignHCenter : a == Alignment::Right ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

// --- Label

Label::Label() : Control(new LabelWidget(this)) {
    // A new QLabel centres its text vertically while layout_ starts at Top; this brings the two
    // into step.
    updateAlignment();
}

QLabel* Label::label() const {
    return static_cast<QLabel*>(widget());
}

void Label::setCaption(const QString& caption) {
    Control::setCaption(caption);
    // The text has to be in the QLabel before the fit, which measures through its sizeHint.
    label()->setText(caption);
    fitToText();
}

void Label::setAlignment(Alignment alignment) {
    settleFit(); // with a frame, the alignment changes the size of the text's box
    alignment_ = alignment;
    updateAlignment();
}

void Label::updateAlignment() {
    const Qt::Alignment v = layout_ == VAlign::Center   ? Qt::AlignVCenter
                            : layout_ == VAlign::Bottom ? Qt::AlignBottom
                                                        : Qt::AlignTop;
    label()->setAlignment(horizontal(alignment_) | v);
}

void Label::setAutoSize(bool on) {
    // A fit still waiting was promised under the old setting. Switching AutoSize off must leave
    // the label at its fitted size, and fitToText no longer does anything once the flag is off.
    settleFit();
    autoSize_ = on;
    fitToText();
}

void Label::setTransparent(bool on) {
    transparent_ = on;
    // An opaque label with no colour of its own is still left unfilled when it draws below
    // windows; a static text is filled in either case.
    label()->setAutoFillBackground(!on && (color().has_value() || !drawsBelowWindows()));
}

// A label read from a stream takes its caption, then its font's size, name
// and style one by one: fitted after each, it would measure its text (and load
// a face) in fonts it never shows. Nor is a hidden label measured before it is
// shown or its size is asked for: most wait in forms not shown yet.
void Label::fitToText() {
    if (!autoSize_)
        return;
    // isVisible() is also false while a parent is hidden, so labels on a form not yet shown wait
    // here.
    if ((form() && form()->loading()) || !label()->isVisible()) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    const QSize size = label()->sizeHint();
    Control::setBounds(left(), top(), size.width(), size.height());
}

// Const because width() and height() call it. autoSize_ needs no check: a fit is only marked
// pending while it is on, and setAutoSize settles before changing it.
void Label::settleFit() const {
    if (!fitPending_)
        return;
    // Cleared before the bounds change, so that a size asked for meanwhile returns at once instead
    // of coming back here.
    fitPending_ = false;
    const QSize size = label()->sizeHint();
    const_cast<Label*>(this)->Control::setBounds(left(), top(), size.width(), size.height());
}

int Label::width() const {
    settleFit();
    return Control::width();
}

int Label::height() const {
    settleFit();
    return Control::height();
}

void Label::setBounds(int left, int top, int width, int height) {
    // Otherwise the waiting fit would later overwrite the bounds given here.
    settleFit();
    Control::setBounds(left, top, width, height);
}

void Label::applyFont(const QFont& font, QColor color) {
    Control::applyFont(font, color);
    fitToText();
}

void Label::applyColor(QColor color) {
    Control::applyColor(color);
    label()->setAutoFillBackground(!transparent_);
}

void Label::loaded() {
    // A visible label put its fits off only because the form was loading; a hidden one goes on
    // waiting for its showEvent.
    if (label()->isVisible())
        settleFit();
    Control::loaded();
    if (drawsBelowWindows())
        stackAsGraphic(widget());
}

namespace {

// What a label's stream may set while its fit waits: what fits it again, and
// what never changes the size of its text. Anything else takes the fit first.
bool keepsFitPending(const QString& path) {
    static const QStringList names = {
        "Caption",     "Text", "ParentFont", "WordWrap",       "Color",   "ParentColor",
        "Transparent", "Hint", "ShowHint",   "ParentShowHint", "Visible", "Enabled",
        "Cursor",      "Tag",  "OnClick",    "TabOrder",       "TabStop",
    };
    return names.contains(path) || path.startsWith(QLatin1String("Font."));
}

} // namespace

void Label::setProperty(const QString& path, const stream::Value& value) {
    // Left, Width or Alignment, for example, make the waiting fit first, so that they act on the
    // label's true size.
    if (!keepsFitPending(path))
        settleFit();
    if (path == QLatin1String("Alignment")) {
        setAlignment(alignmentFrom(path, value));
    } else if (path == QLatin1String("AutoSize")) {
        setAutoSize(boolValue(path, value));
    } else if (path == QLatin1String("Transparent")) {
        setTransparent(boolValue(path, value));
    } else if (path == QLatin1String("Layout")) {
        static const VAlign layouts[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
        layout_ = layouts[enumValue(path, value, {"tlTop", "tlCenter", "tlBottom"})];
        updateAlignment();
    } else if (path == QLatin1String("WordWrap")) {
        label()->setWordWrap(boolValue(path, value));
        // Wrapping changes the size hint, so the label is fitted anew.
        fitToText();
    } else if (path == QLatin1String("OnClick")) {
        onClick = handlerFor(value);
    } else {
        Control::setProperty(path, value);
    }
}

// --- StaticText

// With a window of its own it paints its background, in the parent's colour
// unless Color says otherwise.
StaticText::StaticText() {
    label()->setAutoFillBackground(true);
}

void StaticText::setBorder(Border border) {
    border_ = border;
    switch (border) {
    case Border::None:
        label()->setFrameStyle(QFrame::NoFrame);
        break;
    case Border::Single:
        label()->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case Border::Sunken:
        label()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    // The border's width is part of the size hint, which is why the fit comes after both frame
    // settings.
    label()->setLineWidth(1);
    fitToText();
}

void StaticText::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("BorderStyle")) {
        static const Border borders[] = {Border::None, Border::Single, Border::Sunken};
        setBorder(borders[enumValue(path, value, {"sbsNone", "sbsSingle", "sbsSunken"})]);
    } else {
        Label::setProperty(path, value);
    }
}

// --- Panel

// The panel's colour is also what its children paint their background in.
Panel::Panel() : Control(new PaintedWidget<Panel>(this)) {
    // Puts the default face into the palette for children; paint falls back on the same colour
    // while none is set.
    applyColor(kBtnFace);
}

void Panel::setBevels(BevelCut outer, BevelCut inner) {
    outer_ = outer;
    inner_ = inner;
    widget()->update();
}

void Panel::setCaption(const QString& caption) {
    Control::setCaption(caption);
    widget()->update();
}

// The panel itself is painted from color(), not from this palette entry, which child widgets
// inherit.
void Panel::applyColor(QColor color) {
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Window, color);
    widget()->setPalette(palette);
    widget()->update();
}

// Works from the outside in, each step shrinking r. A 100 by 40 panel with the default bevels and
// a BorderWidth of 2 goes to 98 by 38 after the outer bevel and to 94 by 34 after the border,
// which is the caption's box.
void Panel::paint(QWidget* w) const {
    QPainter p(w);
    QRect r = w->rect();
    p.fillRect(r, color().value_or(kBtnFace));
    if (singleBorder_)
        frame3D(p, r, kFrame, kFrame, 1);
    bevelCut(p, r, outer_, bevelWidth_);
    r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    bevelCut(p, r, inner_, bevelWidth_);
    if (!caption().isEmpty()) {
        p.setFont(font());
        p.setPen(w->isEnabled() ? fontColor() : kShadow);
        p.drawText(r, int(horizontal(alignment_) | Qt::AlignVCenter), caption());
    }
}

void Panel::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("BevelOuter")) {
        setBevels(bevelCutFrom(path, value), inner_);
    } else if (path == QLatin1String("BevelInner")) {
        setBevels(outer_, bevelCutFrom(path, value));
    } else if (path == QLatin1String("BevelWidth")) {
        // A bevel is at least one pixel deep, so a value of 0 becomes 1; only BevelOuter and
        // BevelInner can take it away.
        bevelWidth_ = std::max(1, intValue(path, value));
        widget()->update();
    } else if (path == QLatin1String("BorderWidth")) {
        borderWidth_ = std::max(0, intValue(path, value));
        widget()->update();
    } else if (path == QLatin1String("BorderStyle")) {
        singleBorder_ = enumValue(path, value, {"bsNone", "bsSingle"}) == 1;
        widget()->update();
    } else if (path == QLatin1String("Alignment")) {
        alignment_ = alignmentFrom(path, value);
        widget()->update();
    } else {
        Control::setProperty(path, value);
    }
}

// --- Bevel

Bevel::Bevel() : Control(new PaintedWidget<Bevel>(this)) {
    // Mouse input passes through to whatever lies beneath the bevel.
    widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::setShape(Shape shape) {
    shape_ = shape;
    widget()->update();
}

void Bevel::setRaised(bool raised) {
    raised_ = raised;
    widget()->update();
}

void Bevel::loaded() {
    Control::loaded();
    stackAsGraphic(widget());
}

void Bevel::paint(QWidget* w) const {
    QPainter p(w);
    // The first colour goes on the top or left side: shadow there makes the shape look sunk,
    // highlight makes it stand out.
    const QColor first = raised_ ? kHighlight : kShadow;
    const QColor second = raised_ ? kShadow : kHighlight;
    const int wd = w->width(), ht = w->height();
    switch (shape_) {
    case Shape::Box: {
        QRect r = w->rect();
        frame3D(p, r, first, second, 1);
        break;
    }
    case Shape::Frame: {
        // Two offset outlines make the engraved (or embossed) line.
        QRect outer(0, 0, wd - 1, ht - 1), inner(1, 1, wd - 1, ht - 1);
        // In a 10 by 10 widget the first outline covers pixels 0 to 8 and the second 1 to 9; drawn
        // last, the second wins where they cross.
        frame3D(p, outer, first, first, 1);
        frame3D(p, inner, second, second, 1);
        break;
    }
    case Shape::TopLine:
        p.fillRect(0, 0, wd, 1, first);
        p.fillRect(0, 1, wd, 1, second);
        break;
    case Shape::BottomLine:
        // The pair of lines hugs the far edge: at a height of 20 it fills rows 18 and 19.
        p.fillRect(0, ht - 2, wd, 1, first);
        p.fillRect(0, ht - 1, wd, 1, second);
        break;
    case Shape::LeftLine:
        p.fillRect(0, 0, 1, ht, first);
        p.fillRect(1, 0, 1, ht, second);
        break;
    case Shape::RightLine:
        p.fillRect(wd - 2, 0, 1, ht, first);
        p.fillRect(wd - 1, 0, 1, ht, second);
        break;
    // A spacer takes up its place and paints nothing.
    case Shape::Spacer:
        break;
    }
}

void Bevel::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Shape")) {
        static const Shape shapes[] = {Shape::Box,      Shape::Frame,     Shape::TopLine, Shape::BottomLine,
                                       Shape::LeftLine, Shape::RightLine, Shape::Spacer};
        // The index of the name picks the shape, so both lists must keep the same order.
        setShape(shapes[enumValue(
            path, value,
            {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"})]);
    } else if (path == QLatin1String("Style")) {
        setRaised(enumValue(path, value, {"bsLowered", "bsRaised"}) == 1);
    } else {
        Control::setProperty(path, value);
    }
}

} // namespace tk
