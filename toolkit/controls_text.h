// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Labels, static texts, panels and bevels.

#include "toolkit/control.h"

class QLabel;

namespace tk {

enum class Alignment { Left, Center, Right };
enum class BevelCut { None, Lowered, Raised };

// "TLabel": a line of text in its font and colour, transparent unless told
// otherwise; AutoSize (on by default) fits the control to the text.
class Label : public Control {
public:
    Label();

    QString text() const { return caption(); }
    void setCaption(const QString& caption) override;

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

    Handler onClick;
    // Whether the text is centred on its box by its glyphs' own extent.
    virtual bool centresInk() const { return false; }

    int width() const override;
    int height() const override;
    void setBounds(int left, int top, int width, int height) override;

    void setProperty(const QString& path, const stream::Value& value) override;
    void loaded() override;
    // Makes the fit that waits for the label to be shown or measured.
    void settleFit() const;

protected:
    QLabel* label() const;
    void applyFont(const QFont& font, QColor color) override;
    void applyColor(QColor color) override;
    void fitToText();
    virtual bool drawsBelowWindows() const { return true; }

private:
    void updateAlignment();
    Alignment alignment_ = Alignment::Left;
    bool autoSize_ = true;
    mutable bool fitPending_ = false;
    bool transparent_ = false;
    enum class VAlign { Top, Center, Bottom } layout_ = VAlign::Top;
};

// "TStaticText": a label with a window of its own and an optional border
// (BorderStyle sbsNone, sbsSingle, sbsSunken).
class StaticText : public Label {
public:
    enum class Border { None, Single, Sunken };

    StaticText();

    Border border() const { return border_; }
    void setBorder(Border border);
    // A centred text in a box of a fixed size: centred across and down.
    bool centresInk() const override { return alignment() == Alignment::Center && !autoSize(); }

    void setProperty(const QString& path, const stream::Value& value) override;

protected:
    bool drawsBelowWindows() const override { return false; }

private:
    Border border_ = Border::None;
};

// "TPanel": a raised (by default) area in its colour that holds other
// controls, with an optional centred caption.
class Panel : public Control {
public:
    Panel();

    BevelCut bevelOuter() const { return outer_; }
    BevelCut bevelInner() const { return inner_; }
    void setBevels(BevelCut outer, BevelCut inner);
    int bevelWidth() const { return bevelWidth_; }
    bool singleBorder() const { return singleBorder_; }
    Alignment alignment() const { return alignment_; }

    void setCaption(const QString& caption) override;
    void setProperty(const QString& path, const stream::Value& value) override;

    // Paints the panel's face, bevels and caption.
    void paint(QWidget* widget) const;

protected:
    void applyColor(QColor color) override;

private:
    BevelCut outer_ = BevelCut::Raised;
    BevelCut inner_ = BevelCut::None;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool singleBorder_ = false;
    Alignment alignment_ = Alignment::Center;
};

// "TBevel": lines that frame or separate, lowered or raised; it takes no
// mouse input and lies below windowed controls.
class Bevel : public Control {
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

    Bevel();

    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    bool raised() const { return raised_; }
    void setRaised(bool raised);

    void setProperty(const QString& path, const stream::Value& value) override;
    void loaded() override;

    void paint(QWidget* widget) const;

private:
    Shape shape_ = Shape::Box;
    bool raised_ = false;
};

} // namespace tk
