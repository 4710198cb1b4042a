// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Push buttons, bitmap buttons, radio buttons and check boxes.
//
// A click by the player runs through the application's handler guard; a
// click from code calls the handler directly. Values set from a form stream
// never fire handlers; the same values set from code do, as each class says.

#include "toolkit/control.h"
#include "toolkit/form.h"

#include <QIcon>
#include <QImage>

class QAbstractButton;
class QPushButton;

namespace tk {

class DialogKeys;

// "TButton".
class Button : public Control {
public:
    Button();
    ~Button() override;

    // Copies the modal result to the form (also mrNone), then runs OnClick;
    // visible or not, enabled or not.
    virtual void click();

    ModalResult modalResult() const { return modalResult_; }
    void setModalResult(ModalResult result) { modalResult_ = result; }
    // Enter on the form clicks the default button, Esc the cancel button.
    bool isDefault() const { return default_; }
    void setDefault(bool on);
    bool isCancel() const { return cancel_; }
    void setCancel(bool on);

    Handler onClick;

    void setCaption(const QString& caption) override;
    void setProperty(const QString& path, const stream::Value& value) override;
    void loaded() override;

protected:
    explicit Button(QPushButton* widget);
    QPushButton* pushButton() const;

private:
    void connectClicks();
    QPointer<DialogKeys> keys_;
    ModalResult modalResult_ = ModalResult::None;
    bool default_ = false;
    bool cancel_ = false;
};

// "TBitBtn": a button with a glyph left of its caption, either the standard
// mark of its Kind or its own Glyph.Data.
class BitBtn : public Button {
public:
    enum class Kind { Custom, Ok, Cancel, Yes, No };

    BitBtn();

    // The mark a button of that kind shows: a green tick or a red cross.
    static QIcon markIcon(Kind kind);
    Kind kind() const { return kind_; }
    // Yes and Ok give a green check, mrYes/mrOk and Default; No and Cancel a
    // red cross, mrNo/mrCancel and Cancel.
    void setKind(Kind kind);

    // Several glyphs side by side of one size: the first for the normal state,
    // the second for the disabled one. The colour of the bottom-left pixel is
    // transparent. NumGlyphs follows the picture when it is a row of squares.
    void setGlyph(const QImage& glyphs);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int n);
    // The glyph as shown: the kind's mark or the own glyph.
    QIcon icon() const;

    void setProperty(const QString& path, const stream::Value& value) override;
    // The glyphs drawn for a whole scale; the icon offers them beside the
    // form's own, and Qt picks the one for the screen (scaling the next
    // larger down at a fractional ratio).
    void setScaledPicture(const QString& path, const stream::Value& value, double ratio) override;
    void clearScaledPictures() override;

private:
    void updateIcon();
    Kind kind_ = Kind::Custom;
    QImage glyphs_;
    QImage scaledGlyphs_;
    int numGlyphs_ = 1;
};

// "TRadioButton": the radio buttons of one parent control are one group.
class RadioButton : public Control {
public:
    RadioButton();

    bool checked() const { return checked_; }
    // Checking unchecks the others of the group and, when the button was not
    // checked before, runs OnClick. Unchecking never runs it.
    void setChecked(bool on);
    // What a player's click does: selects the button.
    void click() { setChecked(true); }
    // What an arrow key does: focuses and selects the next (step 1) or
    // previous (step -1) shown, enabled button of the group, wrapping around.
    void selectNeighbour(int step);

    Handler onClick;

    void setCaption(const QString& caption) override;
    void setProperty(const QString& path, const stream::Value& value) override;

private:
    void setCheckedQuietly(bool on);
    QAbstractButton* button() const;
    bool checked_ = false;
};

// "TCheckBox".
class CheckBox : public Control {
public:
    enum class State { Unchecked, Checked, Grayed };

    CheckBox();

    State state() const { return state_; }
    // Runs OnClick when the state changes.
    void setState(State state);
    bool checked() const { return state_ == State::Checked; }
    void setChecked(bool on) { setState(on ? State::Checked : State::Unchecked); }
    bool allowGrayed() const { return allowGrayed_; }
    void setAllowGrayed(bool on) { allowGrayed_ = on; }
    // What a player's click does: unchecked → checked → grayed (when allowed)
    // → unchecked.
    void toggle();

    Handler onClick;

    void setCaption(const QString& caption) override;
    void setProperty(const QString& path, const stream::Value& value) override;

private:
    void showState();
    QAbstractButton* button() const;
    State state_ = State::Unchecked;
    bool allowGrayed_ = false;
};

} // namespace tk
