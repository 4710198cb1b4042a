#pragma once
// A visual component: one QWidget with the common properties of the forms'
// controls (bounds, visibility, enabled state, caption, font, colour, hint, cursor).

#include "toolkit/component.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tk {

// The cursor slot a control shows; slot 5 is the game's own hand.
constexpr int kHandCursorSlot = 5;

class Control : public Component {
public:
    explicit Control(QWidget* widget);
    ~Control() override;

    QWidget* widget() const { return widget_; }

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setBounds(int left, int top, int width, int height);

    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);

    QString caption() const { return caption_; }
    virtual void setCaption(const QString& caption);

    // Handles the properties common to every control; subclasses handle
    // their own first and pass the rest here.
    void setProperty(const QString& path, const stream::Value& value) override;
    // A control child is placed inside this control's widget; a non-visual
    // child (timer, menu, player) is only kept.
    void insertChild(Component* child) override;

    // Delphi colour values: 0x00BBGGRR, or a system colour such as clBtnFace.
    static QColor colorFromValue(const QString& path, const stream::Value& value);

protected:
    // Called when the font changes so controls that draw text can update.
    virtual void applyFont(const QFont& font);
    QFont& font() { return font_; }

private:
    void updateWidgetVisibility();
    QPointer<QWidget> widget_;
    bool visible_ = true;
    bool enabled_ = true;
    QString caption_;
    QFont font_;
};

} // namespace tk
