// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls that hold a number in a range: track bars, spin edits and the
// progress bar.

#include "toolkit/control.h"

class QLineEdit;
class QProgressBar;
class QSlider;

namespace tk {

// A minimum, a maximum and a position kept between them. Lowering the
// maximum below the position (or raising the minimum above it) drags the
// position along; a maximum below the minimum takes the minimum with it.
struct Range {
    int min = 0;
    int max = 10;
    int position = 0;

    void setMin(int v);
    void setMax(int v);
    void setPosition(int v);
};

// "TTrackBar". Setting the position, minimum or maximum from code runs
// OnChange when, and only when, the position changes; so does the player's
// drag or key.
class TrackBar : public Control {
public:
    enum class Ticks { None, Auto, Manual };

    TrackBar();

    int min() const { return range_.min; }
    int max() const { return range_.max; }
    int position() const { return range_.position; }
    void setMin(int v);
    void setMax(int v);
    void setPosition(int v);

    // Steps of the arrow keys and of Page Up / Page Down.
    int lineSize() const { return lineSize_; }
    void setLineSize(int v);
    int pageSize() const { return pageSize_; }
    void setPageSize(int v);

    Handler onChange;

    void setProperty(const QString& path, const stream::Value& value) override;

private:
    template <class F> void change(F&& f);
    void showRange();
    void showTicks();
    QSlider* slider() const;

    Range range_;
    int lineSize_ = 1;
    int pageSize_ = 2;
    int frequency_ = 1;
    Ticks ticks_ = Ticks::Auto;
    int tickSide_ = 0; // 0 below/right, 1 above/left, 2 both
};

// "TSpinEdit": a line of typed digits with up and down buttons. The text may
// be anything the player typed (at most MaxLength characters); value() reads
// it as a number, 0 when empty or unreadable. OnChange runs on every change of
// the text. When the focus leaves, OnExit runs and the value is brought into
// MinValue … MaxValue (no limits while both are equal).
class SpinEdit : public Control {
public:
    SpinEdit();
    ~SpinEdit() override;

    int value() const;
    // Writes the value, brought into range, as the text.
    void setValue(int v);
    QString text() const;
    // Replaces the text as typing would (MaxLength applies).
    void setText(const QString& text);

    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }
    void setMinValue(int v) { minValue_ = v; }
    void setMaxValue(int v) { maxValue_ = v; }
    int increment() const { return increment_; }
    void setIncrement(int v) { increment_ = v; }
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n); // 0: no limit

    // Up and down buttons (and the arrow keys): the value plus or minus the increment.
    void stepUp();
    void stepDown();
    // What leaving the field does: OnExit, then the value into its range.
    void focusLeft();

    Handler onChange;
    Handler onExit;

    void setProperty(const QString& path, const stream::Value& value) override;

private:
    int clamp(int v) const;
    QLineEdit* edit_ = nullptr;
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
    int maxLength_ = 0;
    bool fromCode_ = false;
};

// "TProgressBar": Min, Max and Position, the position kept within them.
class ProgressBar : public Control {
public:
    ProgressBar();

    int min() const { return range_.min; }
    int max() const { return range_.max; }
    int position() const { return range_.position; }
    void setMin(int v);
    void setMax(int v);
    void setPosition(int v);
    // Adds `step` to the position (kept within the range).
    void stepBy(int step) { setPosition(position() + step); }

    void setProperty(const QString& path, const stream::Value& value) override;

private:
    void show();
    QProgressBar* bar() const;
    Range range_{0, 100, 0};
};

} // namespace tk
