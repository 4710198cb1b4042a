// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls_buttons.h"

#include "toolkit/controls_common.h"
#include "toolkit/pictures.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <vector>

namespace tk {

namespace {
// Turns clicks and keys on push buttons, radio buttons and check boxes into changes of the
// controls' own state and calls to their onClick handlers. Input arrives through the Qt widgets or
// the window's key filter, passes through runUserAction to the owning control, and the control
// writes its state back to the widget. Stream properties take paths that leave onClick uncalled.
// Push buttons join the key filter in loaded(), so Enter and Esc find them only from then on.
// Picture buttons rebuild their whole icon whenever their kind or glyphs change.
constexpr int kGlyphSize = 18;
} // namespace

// Enter and Esc on a form: Enter clicks the focused button, else the
// default button; Esc clicks the cancel button. Only a button that could take
// the focus (shown and enabled) answers. Keys a focused control uses itself
// (a line edit's Enter is not among them) never get here.
class DialogKeys : public QObject {
public:
    // Gives each window one shared filter, made on first request and deleted with the window as
    // its child. The cast relies on no other direct child of the window carrying this object name.
    static DialogKeys* of(QWidget* window) {
        // Found by name: without a meta-object of its own, a cast could not tell it apart.
        static const QString kName = QStringLiteral("tkDialogKeys");
        if (auto* keys = window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<DialogKeys*>(keys);
        auto* keys = new DialogKeys(window);
        keys->setObjectName(kName);
        window->installEventFilter(keys);
        return keys;
    }
    void add(Button* button) {
        // A button is listed once however often it is added. The order of the list matters: find()
        // returns the first match, so of two default buttons the one added earlier gets Enter.
        if (std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end())
            buttons_.push_back(button);
    }
    void remove(Button* button) { std::erase(buttons_, button); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so that one is ignored. With Shift,
        // Ctrl or Alt held the key passes on untouched.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        Button* target = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget* focus = static_cast<QWidget*>(watched)->focusWidget();
            // A focused button wins over the default one: with the focus on a cancel button, Enter
            // clicks that button.
            for (Button* b : buttons_)
                if (b->widget() == focus)
                    target = b;
            if (!target)
                target = find([](Button* b) { return b->isDefault(); });
        } else if (key->key() == Qt::Key_Escape) {
            target = find([](Button* b) { return b->isCancel(); });
        }
        // Only the one chosen target is considered. If it is hidden or disabled, no other button
        // is tried and the key goes on to the window.
        if (!target || !target->widget()->isVisible() || !target->widget()->isEnabled())
            return false;
        runUserAction([target] { target->click(); });
        return true;
    }

private:
    explicit DialogKeys(QObject* parent) : QObject(parent) {}
    template <class P> Button* find(P pred) const {
        for (Button* b : buttons_)
            if (pred(b))
                return b;
        return nullptr;
    }
    std::vector<Button*> buttons_;
};

namespace {

// Drawn for a screen of `scale` device pixels to the pixel.
QPixmap drawMark(BitBtn::Kind kind, bool enabled, int scale) {
    // At scale 2 the pixmap has 36 by 36 device pixels. Setting the ratio before the painter opens
    // keeps the coordinates below in the same 18 by 18 square at every scale.
    QPixmap pm(kGlyphSize * scale, kGlyphSize * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool yes = kind == BitBtn::Kind::Yes || kind == BitBtn::Kind::Ok;
    QColor color = yes ? QColor(0, 128, 0) : QColor(192, 0, 0);
    if (!enabled)
        color = QColor(128, 128, 128);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (yes) {
        const QPointF check[] = {{3, 9.5}, {7, 14}, {15, 4}};
        p.drawPolyline(check, 3);
    } else {
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    return pm;
}

// One glyph of a row, with the key colour made transparent.
QPixmap glyphAt(const QImage& glyphs, int index, int count, int scale = 1) {
    // A strip 36 wide with a count of 2 gives glyphs 18 wide, and index 1 starts at x = 18. The
    // count must be at least 1 and no larger than the width; updateIcon() checks this for the
    // form's own strip.
    const int w = glyphs.width() / count;
    QImage one = glyphs.copy(index * w, 0, w, glyphs.height()).convertToFormat(QImage::Format_ARGB32);
    // The key is the bottom left pixel of the whole strip, so every glyph uses the first one's
    // key. Alpha is forced to opaque here and in the comparison, so only the colours are compared.
    const QRgb key = glyphs.pixel(0, glyphs.height() - 1) | 0xff000000u;
    for (int y = 0; y < one.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(one.scanLine(y));
        for (int x = 0; x < one.width(); ++x)
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
    }
    QPixmap pm = QPixmap::fromImage(one);
    // With the ratio set, a glyph of 36 pixels at scale 2 counts as 18 in the icon, the same size
    // as the unscaled one.
    pm.setDevicePixelRatio(scale);
    return pm;
}

class RadioWidget : public QRadioButton {
public:
    // Qt's own exclusion would uncheck sibling widgets without updating their controls' checked_.
    // The owner is still being constructed at this point, so its pointer may only be stored.
    explicit RadioWidget(RadioButton* owner) : owner_(owner) { setAutoExclusive(false); }

protected:
    // The player selects; the control, not Qt, keeps the group exclusive.
    void nextCheckState() override {
        runUserAction([this] { owner_->setChecked(true); });
        // Takes the state back from the control after the handler has run, so clicking a radio
        // button that is already selected leaves it selected.
        setChecked(owner_->checked());
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        // Arrows are handled before Qt sees them, so that focus and selection move together. The
        // keypad modifier is let through because arrow keys can carry it.
        if ((back || forward) && !(event->modifiers() & ~Qt::KeypadModifier)) {
            runUserAction([this, back] { owner_->selectNeighbour(back ? -1 : 1); });
            return;
        }
        QRadioButton::keyPressEvent(event);
    }

private:
    RadioButton* owner_;
};

class CheckWidget : public QCheckBox {
public:
    explicit CheckWidget(CheckBox* owner) : owner_(owner) {}

protected:
    // The base version is not called, so the tick changes only when toggle() reaches showState().
    // The widget therefore cannot run ahead of the control's state.
    void nextCheckState() override {
        runUserAction([this] { owner_->toggle(); });
    }

private:
    CheckBox* owner_;
};

// A push button that draws its focus ring whenever it has the keyboard, not
// only once the keyboard has moved the focus in its window (Qt's rule): the
// pause panel's button has the focus from the start, and Enter presses it.
class PushWidget : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void initStyleOption(QStyleOptionButton* option) const override {
        QPushButton::initStyleOption(option);
        if (hasFocus())
            option->state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    }
};

} // namespace

// --- Button

Button::Button() : Button(new PushWidget) {}

Button::Button(QPushButton* widget) : Control(widget) {
    // Qt turns auto-default on for buttons inside a QDialog and would then choose an Enter button
    // of its own beside the choice made by DialogKeys.
    widget->setAutoDefault(false);
    widget->setDefault(false);
    connectClicks();
}

QPushButton* Button::pushButton() const {
    return static_cast<QPushButton*>(widget());
}

void Button::connectClicks() {
    // The widget is also the connection's context, so the connection ends when the widget is
    // deleted.
    QObject::connect(pushButton(), &QPushButton::clicked, pushButton(),
                     [this] { runUserAction([this] { click(); }); });
}

Button::~Button() {
    // The filter holds plain pointers, so a button must leave the list before it is gone. There is
    // no filter to leave if loaded() never found a form window.
    if (keys_)
        keys_->remove(this);
}

// The form gets the result before the handler runs, so a handler that sets another result has the
// last word. Visibility and enabled state are not checked here; that is left to the callers.
void Button::click() {
    if (Form* f = form())
        f->setModalResult(modalResult_);
    if (onClick)
        onClick(this);
}

void Button::setDefault(bool on) {
    default_ = on;
    pushButton()->setDefault(on); // drawn with the default frame; Enter is handled by DialogKeys
}
void Button::setCancel(bool on) {
    cancel_ = on;
}

void Button::setCaption(const QString& caption) {
    Control::setCaption(caption);
    pushButton()->setText(caption);
}

void Button::loaded() {
    Control::loaded();
    // Done here and not in the constructor because a newly made button does not know its form yet.
    if (form() && form()->widget()) {
        keys_ = DialogKeys::of(form()->widget());
        keys_->add(this);
    }
}

void Button::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("OnClick"))
        onClick = handlerFor(value);
    else if (path == QLatin1String("ModalResult"))
        setModalResult(modalResultFromValue(path, value));
    else if (path == QLatin1String("Default"))
        setDefault(boolValue(path, value));
    else if (path == QLatin1String("Cancel"))
        setCancel(boolValue(path, value));
    else
        Control::setProperty(path, value);
}

// --- BitBtn

BitBtn::BitBtn() {
    pushButton()->setIconSize(QSize(kGlyphSize, kGlyphSize));
}

QIcon BitBtn::markIcon(Kind kind) {
    QIcon icon;
    // Holds the mark at 18, 36 and 54 device pixels, so Qt can pick a sharp one for the screen's
    // ratio.
    for (int scale : {1, 2, 3}) {
        icon.addPixmap(drawMark(kind, true, scale), QIcon::Normal);
        icon.addPixmap(drawMark(kind, false, scale), QIcon::Disabled);
    }
    return icon;
}

// Works as a preset: ModalResult, Default or Cancel set afterwards replace what the kind chose,
// while an earlier ModalResult is overwritten unless the kind is Custom. Custom changes none of
// the three.
void BitBtn::setKind(Kind kind) {
    kind_ = kind;
    switch (kind) {
    case Kind::Ok:
    case Kind::Yes:
        setModalResult(kind == Kind::Ok ? ModalResult::Ok : ModalResult::Yes);
        setDefault(true);
        break;
    case Kind::Cancel:
    case Kind::No:
        setModalResult(kind == Kind::Cancel ? ModalResult::Cancel : ModalResult::No);
        setCancel(true);
        break;
    case Kind::Custom:
        break;
    }
    updateIcon();
}

void BitBtn::setGlyph(const QImage& glyphs) {
    glyphs_ = glyphs;
    // Guesses the count by assuming square glyphs: 36 by 18 gives 2, and 90 by 18 gives 5, which
    // is limited to 4. A width that is no multiple of the height keeps the previous count. A
    // NumGlyphs value read later overrides the guess.
    if (!glyphs.isNull() && glyphs.height() > 0 && glyphs.width() % glyphs.height() == 0)
        numGlyphs_ = std::clamp(glyphs.width() / glyphs.height(), 1, 4);
    updateIcon();
}

void BitBtn::setNumGlyphs(int n) {
    // The lower limit also keeps glyphAt() from dividing by zero.
    numGlyphs_ = std::clamp(n, 1, 4);
    updateIcon();
}

QIcon BitBtn::icon() const {
    return pushButton()->icon();
}

void BitBtn::updateIcon() {
    QIcon icon;
    // Own glyphs take precedence over the mark of the kind. The width test ensures that each glyph
    // is at least one pixel wide.
    if (!glyphs_.isNull() && glyphs_.width() >= numGlyphs_) {
        icon.addPixmap(glyphAt(glyphs_, 0, numGlyphs_), QIcon::Normal);
        // The second glyph is the disabled picture; any further ones are not shown. With a single
        // glyph, Qt derives the disabled look from the normal one.
        if (numGlyphs_ >= 2)
            icon.addPixmap(glyphAt(glyphs_, 1, numGlyphs_), QIcon::Disabled);
        // The scale follows from the heights: a strip 36 high over one 18 high gives 2. Without a
        // scaled strip it is 0 and nothing is added.
        if (const int scale = scaledGlyphs_.isNull() ? 0 : scaledGlyphs_.height() / glyphs_.height();
            scale > 1) {
            icon.addPixmap(glyphAt(scaledGlyphs_, 0, numGlyphs_, scale), QIcon::Normal);
            if (numGlyphs_ >= 2)
                icon.addPixmap(glyphAt(scaledGlyphs_, 1, numGlyphs_, scale), QIcon::Disabled);
        }
    } else if (kind_ != Kind::Custom) {
        // The marks are drawn, so they are drawn for every scale.
        for (int scale : {1, 2, 3}) {
            icon.addPixmap(drawMark(kind_, true, scale), QIcon::Normal);
            icon.addPixmap(drawMark(kind_, false, scale), QIcon::Disabled);
        }
    }
    // A custom button without glyphs gets an empty icon, which removes any earlier picture.
    pushButton()->setIcon(icon);
}

void BitBtn::setScaledPicture(const QString& path, const stream::Value& value, double) {
    if (path != QLatin1String("Glyph.Data"))
        unknownProperty(path);
    if (value.type != stream::ValueType::Binary)
        wrongType(path);
    const QImage glyphs = pictures::readGlyph(value.bytes);
    // The form's own glyphs must be set first, as the scale is measured against them and not taken
    // from the ratio argument. Over a 36 by 18 strip, 72 by 36 gives 2 and fits, while 54 by 27
    // rounds down to 1 and is refused.
    const int scale = glyphs_.isNull() ? 0 : glyphs.height() / glyphs_.height();
    if (scale < 2 || glyphs.size() != glyphs_.size() * scale)
        throw PropertyError("the glyphs are not drawn for a whole scale");
    scaledGlyphs_ = glyphs;
    updateIcon();
}

void BitBtn::clearScaledPictures() {
    if (scaledGlyphs_.isNull())
        return;
    scaledGlyphs_ = QImage();
    updateIcon();
}

void BitBtn::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Kind")) {
        // The array must keep the order of the names below, since enumValue() returns the index
        // into it.
        static const Kind kinds[] = {Kind::Custom, Kind::Ok, Kind::Cancel, Kind::Yes, Kind::No};
        setKind(kinds[enumValue(path, value, {"bkCustom", "bkOK", "bkCancel", "bkYes", "bkNo"})]);
    } else if (path == QLatin1String("Glyph.Data")) {
        if (value.type != stream::ValueType::Binary)
            wrongType(path);
        setGlyph(pictures::readGlyph(value.bytes));
    } else if (path == QLatin1String("NumGlyphs")) {
        setNumGlyphs(intValue(path, value));
    } else if (path == QLatin1String("Layout")) {
        requireIdent(path, value, "blGlyphLeft");
    } else {
        Button::setProperty(path, value);
    }
}

// --- RadioButton

// Windowed controls paint their own background in the parent's colour, so a
// frame line behind a caption does not show through.
RadioButton::RadioButton() : Control(new RadioWidget(this)) {
    widget()->setBackgroundRole(QPalette::Window);
    widget()->setAutoFillBackground(true);
}

QAbstractButton* RadioButton::button() const {
    return static_cast<QAbstractButton*>(widget());
}

// Sets the state without running any onClick. Selecting clears every other checked radio button
// under the same parent control, while clearing touches only this one and may leave the group with
// no selection.
void RadioButton::setCheckedQuietly(bool on) {
    checked_ = on;
    button()->setChecked(on);
    if (!on || !parentControl())
        return;
    for (Control* sibling : parentControl()->childControls())
        if (auto* radio = dynamic_cast<RadioButton*>(sibling); radio && radio != this && radio->checked_) {
            radio->checked_ = false;
            // Works because auto-exclusion is off; Qt refuses to uncheck the selected button of an
            // exclusive group.
            radio->button()->setChecked(false);
        }
}

void RadioButton::setChecked(bool on) {
    // Must be worked out before the next call overwrites checked_. Only a change from off to on
    // runs the handler, and the siblings that lose the selection run none.
    const bool becomesSelected = on && !checked_;
    setCheckedQuietly(on);
    if (becomesSelected && onClick)
        onClick(this);
}

void RadioButton::selectNeighbour(int step) {
    if (!parentControl())
        return;
    std::vector<RadioButton*> group;
    for (Control* sibling : parentControl()->childControls())
        if (auto* radio = dynamic_cast<RadioButton*>(sibling))
            group.push_back(radio);
    const auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end())
        return;
    const int n = int(group.size());
    const int at = int(self - group.begin());
    for (int i = 1; i < n; ++i) {
        // Adding n before the second remainder keeps the index from going negative: with n = 3, at
        // = 0 and step = -1, the first try is index 2. Since i stops at n - 1, the search goes
        // once round the group and never returns to this button.
        RadioButton* next = group[std::size_t(((at + step * i) % n + n) % n)];
        // Hidden and disabled buttons are passed over. If no other button qualifies, focus and
        // selection stay where they are.
        if (next->widget()->isVisible() && next->widget()->isEnabled()) {
            next->widget()->setFocus(Qt::TabFocusReason);
            next->setChecked(true);
            return;
        }
    }
}

void RadioButton::setCaption(const QString& caption) {
    Control::setCaption(caption);
    button()->setText(caption);
}

void RadioButton::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Checked"))
        setCheckedQuietly(boolValue(path, value));
    else if (path == QLatin1String("OnClick"))
        onClick = handlerFor(value);
    else
        Control::setProperty(path, value);
}

// --- CheckBox

CheckBox::CheckBox() : Control(new CheckWidget(this)) {
    widget()->setBackgroundRole(QPalette::Window);
    widget()->setAutoFillBackground(true);
}

QAbstractButton* CheckBox::button() const {
    return static_cast<QAbstractButton*>(widget());
}

void CheckBox::showState() {
    auto* box = static_cast<QCheckBox*>(widget());
    // The third state is also switched on when the current state is grayed, so that a grayed value
    // can be shown even while AllowGrayed is off.
    box->setTristate(allowGrayed_ || state_ == State::Grayed);
    box->setCheckState(state_ == State::Checked  ? Qt::Checked
                       : state_ == State::Grayed ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
}

void CheckBox::setState(State state) {
    // Setting the current state again does nothing, so the handler runs only on a real change. The
    // state and the widget are updated first, so the handler sees the new value.
    if (state == state_)
        return;
    state_ = state;
    showState();
    if (onClick)
        onClick(this);
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it, the grayed step
// is skipped. A box that is already grayed goes to unchecked either way.
void CheckBox::toggle() {
    switch (state_) {
    case State::Unchecked:
        setState(State::Checked);
        break;
    case State::Checked:
        setState(allowGrayed_ ? State::Grayed : State::Unchecked);
        break;
    case State::Grayed:
        setState(State::Unchecked);
        break;
    }
}

void CheckBox::setCaption(const QString& caption) {
    Control::setCaption(caption);
    button()->setText(caption);
}

void CheckBox::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Checked")) {
        // Writes state_ directly instead of calling setState(), which would run onClick if the
        // handler had been read before this property.
        state_ = boolValue(path, value) ? State::Checked : State::Unchecked;
        showState();
    } else if (path == QLatin1String("State")) {
        static const State states[] = {State::Unchecked, State::Checked, State::Grayed};
        state_ = states[enumValue(path, value, {"cbUnchecked", "cbChecked", "cbGrayed"})];
        showState();
    } else if (path == QLatin1String("AllowGrayed")) {
        allowGrayed_ = boolValue(path, value);
        showState();
    } else if (path == QLatin1String("OnClick")) {
        onClick = handlerFor(value);
    } else {
        Control::setProperty(path, value);
    }
}

} // namespace tk
