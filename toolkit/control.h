// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A visual component: one QWidget with the common properties of the forms'
// controls (bounds, visibility, enabled state, caption, font, colour, hint, cursor).

#include "toolkit/component.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace tk {

// The cursor slot a control shows; slot 5 is the game's own hand.
constexpr int kHandCursorSlot = 5;
constexpr int kDefaultCursor = 0; // crDefault

class Control : public Component {
public:
    // Takes the widget: it is deleted with the control unless a parent
    // widget has deleted it first.
    explicit Control(QWidget* widget);
    ~Control() override;

    QWidget* widget() const { return widget_; }
    // Where child controls go: the widget itself, or an inner area of it.
    virtual QWidget* containerWidget() const { return widget_; }

    // Bounds in the parent's client coordinates (a form: on the screen, outer size).
    virtual int left() const;
    virtual int top() const;
    virtual int width() const;
    virtual int height() const;
    virtual void setBounds(int left, int top, int width, int height);
    void setLeft(int v) { setBounds(v, top(), width(), height()); }
    void setTop(int v) { setBounds(left(), v, width(), height()); }
    void setWidth(int v) { setBounds(left(), top(), v, height()); }
    void setHeight(int v) { setBounds(left(), top(), width(), v); }
    // The inner area; the same as the bounds except for forms.
    virtual int clientWidth() const { return width(); }
    virtual int clientHeight() const { return height(); }
    virtual void setClientSize(int width, int height);

    // The control's own flag: a visible control inside a hidden parent keeps
    // visible() true, unlike QWidget::isVisible.
    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);

    QString caption() const { return caption_; }
    virtual void setCaption(const QString& caption);

    QString hint() const { return hint_; }
    void setHint(const QString& hint);
    // The effective ShowHint (ParentShowHint follows the parent control).
    bool showHint() const;
    void setShowHint(bool show);

    int cursor() const { return cursor_; }
    void setCursor(int value);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    int tabOrder() const { return tabOrder_; }
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool stop);

    // The font as the control shows it: its own, or its parent's while ParentFont is on.
    const QFont& font() const { return font_; }
    QColor fontColor() const { return fontColor_; }
    bool parentFont() const { return parentFont_; }
    void setFont(const QFont& font, QColor color);

    // The background colour, or none while the control takes its parent's.
    std::optional<QColor> color() const { return color_; }
    void setColor(QColor color);

    Control* parentControl() const { return parentControl_; }
    const std::vector<Control*>& childControls() const { return children_; }

    // Handles the properties common to every control; subclasses handle
    // their own first and pass the rest here.
    void setProperty(const QString& path, const stream::Value& value) override;
    // A control child is placed inside this control's widget; a non-visual
    // child (timer, menu, player) is only kept.
    void insertChild(Component* child) override;
    // Orders the children's tab chain by their TabOrder.
    void loaded() override;

    // Colour values of the form streams: 0x00BBGGRR, or a system colour such as clBtnFace.
    static QColor colorFromValue(const QString& path, const stream::Value& value);
    // Installed stand-ins for the fonts the forms name.
    static QString fontFamily(const QString& name);

protected:
    // Records the Enabled property without passing it to the widget.
    void setEnabledFlag(bool enabled) { enabled_ = enabled; }
    // Called when the font or its colour changes, so controls that draw text can update.
    virtual void applyFont(const QFont& font, QColor color);
    // Called when Color is set; the default fills the widget's background.
    virtual void applyColor(QColor color);
    // Shows or hides the widget by the control's own flag; a widget with no
    // parent yet stays hidden, so loading never pops up stray windows.
    virtual void updateWidgetVisibility();

private:
    void setFontProperty(const QString& path, const stream::Value& value);
    void inheritFont();
    void updateToolTip();
    QPointer<QWidget> widget_;
    Control* parentControl_ = nullptr;
    std::vector<Control*> children_;
    bool visible_ = true;
    bool enabled_ = true;
    QString caption_;
    QString hint_;
    std::optional<bool> showHint_;
    bool parentShowHint_ = true;
    int cursor_ = kDefaultCursor;
    int tag_ = 0;
    int tabOrder_ = -1;
    bool tabStop_ = true;
    QFont font_;
    QColor fontColor_ = Qt::black;
    bool parentFont_ = true;
    std::optional<QColor> color_;
};

} // namespace tk
