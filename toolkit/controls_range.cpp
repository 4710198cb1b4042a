// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls_range.h"

#include "toolkit/controls_common.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace tk {

// --- Range

void Range::setMin(int v) {
    // The maximum is raised before the position is clamped, because std::clamp needs its lower
    // bound not above the upper one. From 0 to 10 at 4, a minimum of 12 gives 12 to 12 at 12.
    min = v;
    max = std::max(max, min);
    position = std::clamp(position, min, max);
}

void Range::setMax(int v) {
    // Mirror of setMin: from 0 to 10 at 4, a maximum of -5 pulls the minimum to -5 as well, and
    // then the position.
    max = v;
    min = std::min(min, max);
    position = std::clamp(position, min, max);
}

void Range::setPosition(int v) {
    position = std::clamp(v, min, max);
}

// --- TrackBar

namespace {

// The keys of a track bar: Left, Up and Page Up towards the minimum; Right,
// Down and Page Down towards the maximum; Home and End to the ends.
class TrackSlider : public QSlider {
public:
    explicit TrackSlider(TrackBar* owner) : QSlider(Qt::Horizontal), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Keys held with Shift, Ctrl or Alt are left to the parent widget. The keypad flag is let
        // through so that the arrows on the number pad work.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            event->ignore();
            return;
        }
        // The target may lie outside the range; setPosition() clamps it. At position 9 of 0 to 10
        // with a page size of 2, Page Down asks for 11 and gets 10.
        int target = 0;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = owner_->position() - owner_->lineSize();
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = owner_->position() + owner_->lineSize();
            break;
        case Qt::Key_PageUp:
            target = owner_->position() - owner_->pageSize();
            break;
        case Qt::Key_PageDown:
            target = owner_->position() + owner_->pageSize();
            break;
        case Qt::Key_Home:
            target = owner_->min();
            break;
        case Qt::Key_End:
            target = owner_->max();
            break;
        default:
            event->ignore();
            return;
        }
        // The key goes to the TrackBar, not to QSlider, so the range is changed first and the
        // slider follows through showRange().
        runUserAction([this, target] { owner_->setPosition(target); });
    }

private:
    TrackBar* owner_;
};

} // namespace

// A drag reaches the control through valueChanged. The slider starts with Qt's own range and page
// step, so the fields' defaults are pushed into it here.
TrackBar::TrackBar() : Control(new TrackSlider(this)) {
    QObject::connect(slider(), &QSlider::valueChanged, slider(),
                     [this](int v) { runUserAction([this, v] { setPosition(v); }); });
    showRange();
    showTicks();
    setPageSize(pageSize_);
}

QSlider* TrackBar::slider() const {
    return static_cast<QSlider*>(widget());
}

// Common path of the setters that may run OnChange. The handler comes last, when range and slider
// already agree, and only if the position moved: raising the maximum from 10 to 20 at position 4
// stays silent, lowering it to 3 does not.
template <class F> void TrackBar::change(F&& f) {
    const int before = range_.position;
    f(range_);
    showRange();
    showTicks();
    if (range_.position != before && onChange)
        onChange(this);
}

void TrackBar::setMin(int v) {
    change([v](Range& r) { r.setMin(v); });
}
void TrackBar::setMax(int v) {
    change([v](Range& r) { r.setMax(v); });
}
void TrackBar::setPosition(int v) {
    change([v](Range& r) { r.setPosition(v); });
}

void TrackBar::setLineSize(int v) {
    lineSize_ = v;
    slider()->setSingleStep(v);
}

void TrackBar::setPageSize(int v) {
    pageSize_ = v;
    slider()->setPageStep(v);
}

// Copies the range to the slider. With its signals blocked, setRange and setValue cannot come back
// through valueChanged into setPosition() and run OnChange for a change made by code.
void TrackBar::showRange() {
    const QSignalBlocker quiet(slider());
    slider()->setRange(range_.min, range_.max);
    slider()->setValue(range_.position);
}

void TrackBar::showTicks() {
    if (ticks_ == Ticks::None) {
        slider()->setTickPosition(QSlider::NoTicks);
        return;
    }
    static const QSlider::TickPosition sides[] = {QSlider::TicksBelow, QSlider::TicksAbove,
                                                  QSlider::TicksBothSides};
    // tickSide_ indexes this table, so the order here must match the names read for TickMarks in
    // setProperty().
    slider()->setTickPosition(sides[tickSide_]);
    // Manual ticks are only the two ends.
    slider()->setTickInterval(ticks_ == Ticks::Manual ? std::max(1, range_.max - range_.min) : frequency_);
}

// Each value meets the range read so far: Position 50 stays 50 after Max 100, but becomes 10 while
// the maximum is still the default.
void TrackBar::setProperty(const QString& path, const stream::Value& value) {
    // Values from the stream set the range without running OnChange.
    if (path == QLatin1String("Min")) {
        range_.setMin(intValue(path, value));
        showRange();
    } else if (path == QLatin1String("Max")) {
        range_.setMax(intValue(path, value));
        showRange();
    } else if (path == QLatin1String("Position")) {
        range_.setPosition(intValue(path, value));
        showRange();
    } else if (path == QLatin1String("LineSize")) {
        setLineSize(intValue(path, value));
    } else if (path == QLatin1String("PageSize")) {
        setPageSize(intValue(path, value));
    } else if (path == QLatin1String("Frequency")) {
        // At least 1, because QSlider takes an interval of 0 as leave to choose its own.
        frequency_ = std::max(1, intValue(path, value));
    } else if (path == QLatin1String("TickStyle")) {
        static const Ticks styles[] = {Ticks::None, Ticks::Auto, Ticks::Manual};
        ticks_ = styles[enumValue(path, value, {"tsNone", "tsAuto", "tsManual"})];
    } else if (path == QLatin1String("TickMarks")) {
        tickSide_ = enumValue(path, value, {"tmBottomRight", "tmTopLeft", "tmBoth"});
    } else if (path == QLatin1String("Orientation")) {
        slider()->setOrientation(enumValue(path, value, {"trHorizontal", "trVertical"}) == 0 ? Qt::Horizontal
                                                                                             : Qt::Vertical);
    } else if (path == QLatin1String("OnChange")) {
        onChange = handlerFor(value);
    } else {
        Control::setProperty(path, value);
        return;
    }
    // Applies new tick settings, and also a new Min or Max, since the interval of manual ticks is
    // the width of the range.
    showTicks();
}

// --- SpinEdit

namespace {

// The typing part of a SpinEdit: turns Up and Down into steps and reports the loss of focus.
class SpinLineEdit : public QLineEdit {
public:
    SpinLineEdit(SpinEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            const bool up = event->key() == Qt::Key_Up;
            runUserAction([this, up] { up ? owner_->stepUp() : owner_->stepDown(); });
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        // Qt finishes its own focus handling first, because focusLeft() runs a handler and may
        // replace the text.
        QLineEdit::focusOutEvent(event);
        if (owner_)
            runUserAction([this] { owner_->focusLeft(); });
    }

public:
    // Cleared when the spin edit goes: losing the focus while the widget is
    // destroyed must not reach it.
    SpinEdit* owner_;
};

// What the player may type: the characters of a number, at most maxLength of
// them. Text set by code is not held to it.
class TypedNumber : public QValidator {
public:
    TypedNumber(const SpinEdit* owner, QObject* parent) : QValidator(parent), owner_(owner) {}
    State validate(QString& input, int&) const override {
        if (owner_->maxLength() > 0 && input.size() > owner_->maxLength())
            return Invalid;
        for (QChar c : input)
            if (!c.isDigit() && c != u'-' && c != u'+')
                return Invalid;
        return Acceptable;
    }

private:
    const SpinEdit* owner_;
};

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    // Without focus of their own, the arrows leave it in the line edit, so clicking one does not
    // trigger focusLeft() and OnExit.
    b->setFocusPolicy(Qt::NoFocus);
    // Holding an arrow down emits clicked repeatedly, one step each time.
    b->setAutoRepeat(true);
    b->setFixedWidth(15);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return b;
}

} // namespace

SpinEdit::SpinEdit() : Control(new QWidget) {
    auto* box = widget();
    edit_ = new SpinLineEdit(this, box);
    // Whether the typed text reads as a number is value()'s concern.
    edit_->setValidator(new TypedNumber(this, edit_));
    // Focus given to the outer widget goes on to the line edit, which handles the keys.
    box->setFocusProxy(edit_);
    auto* up = arrowButton(box, Qt::UpArrow);
    auto* down = arrowButton(box, Qt::DownArrow);
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_);
    row->addLayout(arrows);
    edit_->setText(QStringLiteral("0"));

    QObject::connect(up, &QToolButton::clicked, edit_, [this] { runUserAction([this] { stepUp(); }); });
    QObject::connect(down, &QToolButton::clicked, edit_, [this] { runUserAction([this] { stepDown(); }); });
    // Typing runs OnChange through the guard. Under setText() the handler is called directly, so
    // an exception can reach the code that set the text. An arrow click also takes that direct
    // path, but stepUp() and stepDown() are already inside a guarded action there.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (fromCode_) {
            if (onChange)
                onChange(this);
        } else {
            runUserHandler(onChange, this);
        }
    });
}

// The validator checks characters, not their order, so texts such as "-" or "1-2" can stand in the
// field; they read as 0, as does a number too large for int.
int SpinEdit::value() const {
    bool ok = false;
    const int v = edit_->text().toInt(&ok);
    return ok ? v : 0;
}

// Equal limits mean no limits. Limits given the wrong way round are swapped, so 10 and 1 still
// clamp to 1 to 10 and std::clamp gets ordered bounds.
int SpinEdit::clamp(int v) const {
    if (maxValue_ == minValue_)
        return v;
    return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

// Goes through setText(), so OnChange runs when the text differs; writing the same text again
// emits no textChanged.
void SpinEdit::setValue(int v) {
    setText(QString::number(clamp(v)));
}

SpinEdit::~SpinEdit() {
    // The cast holds because the constructor makes edit_ a SpinLineEdit and nothing replaces it.
    static_cast<SpinLineEdit*>(edit_)->owner_ = nullptr;
}

QString SpinEdit::text() const {
    return edit_->text();
}

void SpinEdit::setText(const QString& text) {
    // Restoring the earlier value, not false, keeps nested calls right: when OnChange itself calls
    // setText(), the outer call is still marked as coming from code afterwards.
    const bool outer = fromCode_;
    fromCode_ = true;
    try {
        edit_->setText(text);
    } catch (...) {
        fromCode_ = outer;
        throw;
    }
    fromCode_ = outer;
}

void SpinEdit::setMaxLength(int n) {
    maxLength_ = std::max(0, n);
}

void SpinEdit::stepUp() {
    setValue(value() + increment_);
}
void SpinEdit::stepDown() {
    setValue(value() - increment_);
}

// OnExit sees the text as typed. With limits 1 and 8 and the text "12", the handler reads 12, then
// the text becomes 8 and OnChange runs. value() is read again after the handler, so a number it
// sets is what gets checked. A text whose value is in range stays as it is, even an empty one if 0
// is allowed.
void SpinEdit::focusLeft() {
    if (onExit)
        onExit(this);
    if (clamp(value()) != value())
        setValue(value());
}

void SpinEdit::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Value")) {
        // Blocking the line edit's signals keeps textChanged, and with it OnChange, from running
        // for a streamed value. The clamp uses the limits known at this point; setting limits
        // later does not touch the text.
        const QSignalBlocker quiet(edit_);
        edit_->setText(QString::number(clamp(intValue(path, value))));
    } else if (path == QLatin1String("MinValue")) {
        setMinValue(intValue(path, value));
    } else if (path == QLatin1String("MaxValue")) {
        setMaxValue(intValue(path, value));
    } else if (path == QLatin1String("Increment")) {
        setIncrement(intValue(path, value));
    } else if (path == QLatin1String("MaxLength")) {
        setMaxLength(intValue(path, value));
    } else if (path == QLatin1String("OnChange")) {
        onChange = handlerFor(value);
    } else if (path == QLatin1String("OnExit")) {
        onExit = handlerFor(value);
    } else {
        Control::setProperty(path, value);
    }
}

// --- ProgressBar

ProgressBar::ProgressBar() : Control(new QProgressBar) {
    bar()->setTextVisible(false);
    show();
}

QProgressBar* ProgressBar::bar() const {
    return static_cast<QProgressBar*>(widget());
}

// The range goes first because QProgressBar ignores a value outside its current range: with 0 to
// 100 still set, a position of 150 would be dropped.
void ProgressBar::show() {
    bar()->setRange(range_.min, range_.max);
    bar()->setValue(range_.position);
}

void ProgressBar::setMin(int v) {
    range_.setMin(v);
    show();
}
void ProgressBar::setMax(int v) {
    range_.setMax(v);
    show();
}
void ProgressBar::setPosition(int v) {
    range_.setPosition(v);
    show();
}

// There is no change handler to keep quiet here, so streamed numbers use the same setters as code.
void ProgressBar::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Min"))
        setMin(intValue(path, value));
    else if (path == QLatin1String("Max"))
        setMax(intValue(path, value));
    else if (path == QLatin1String("Position"))
        setPosition(intValue(path, value));
    else if (path == QLatin1String("Smooth")) {
        // The bar is always drawn as one smooth block.
        if (!boolValue(path, value))
            throw PropertyError("only a smooth progress bar is supported");
    } else if (path == QLatin1String("Orientation"))
        bar()->setOrientation(enumValue(path, value, {"pbHorizontal", "pbVertical"}) == 0 ? Qt::Horizontal
                                                                                          : Qt::Vertical);
    else
        Control::setProperty(path, value);
}

} // namespace tk
