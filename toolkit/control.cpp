// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/control.h"

#include "toolkit/screen.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <map>

namespace tk {

namespace {

// The forms' default font: "MS Sans Serif", Height -11.
constexpr int kDefaultFontPixels = 11;

// A Windows system colour carries its index in the low byte with the top byte set.
constexpr std::uint32_t kSystemColorFlag = 0xFF000000u;

// The classic Windows scheme, by system colour index.
QColor systemColor(int index) {
    static const std::map<int, QRgb> colors = {
        {0, qRgb(212, 208, 200)},  // scroll bar
        {1, qRgb(58, 110, 165)},   // desktop
        {2, qRgb(10, 36, 106)},    // active caption
        {3, qRgb(128, 128, 128)},  // inactive caption
        {4, qRgb(212, 208, 200)},  // menu
        {5, qRgb(255, 255, 255)},  // window
        {6, qRgb(0, 0, 0)},        // window frame
        {7, qRgb(0, 0, 0)},        // menu text
        {8, qRgb(0, 0, 0)},        // window text
        {9, qRgb(255, 255, 255)},  // caption text
        {10, qRgb(212, 208, 200)}, // active border
        {11, qRgb(212, 208, 200)}, // inactive border
        {12, qRgb(128, 128, 128)}, // application workspace
        {13, qRgb(10, 36, 106)},   // highlight
        {14, qRgb(255, 255, 255)}, // highlight text
        {15, qRgb(212, 208, 200)}, // button face
        {16, qRgb(128, 128, 128)}, // button shadow
        {17, qRgb(128, 128, 128)}, // grey text
        {18, qRgb(0, 0, 0)},       // button text
        {19, qRgb(212, 208, 200)}, // inactive caption text
        {20, qRgb(255, 255, 255)}, // button highlight
        {21, qRgb(64, 64, 64)},    // 3D dark shadow
        {22, qRgb(212, 208, 200)}, // 3D light
        {23, qRgb(0, 0, 0)},       // info text
        {24, qRgb(255, 255, 225)}, // info background
    };
    auto it = colors.find(index);
    // An index outside the table gives an invalid colour, which colorFromValue() turns into a
    // PropertyError.
    return it == colors.end() ? QColor() : QColor(it->second);
}

constexpr int kGrayTextIndex = 17;

// Red sits in the low byte and blue in the third, the reverse of QRgb: 0xF0CAA6 becomes red 0xA6,
// green 0xCA, blue 0xF0.
QColor fromBgr(std::uint32_t v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

const std::map<QString, std::uint32_t>& colorNames() {
    // Two kinds of value share this table: plain colours with a top byte of 0, and system colours
    // with the flag set and an index below, so clBtnFace is 0xFF00000F. colorFromValue() tells
    // them apart by the top byte.
    static const std::map<QString, std::uint32_t> names = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clLtGray", 0xC0C0C0},
        {"clDkGray", 0x808080},
        {"clScrollBar", kSystemColorFlag | 0},
        {"clBackground", kSystemColorFlag | 1},
        {"clActiveCaption", kSystemColorFlag | 2},
        {"clInactiveCaption", kSystemColorFlag | 3},
        {"clMenu", kSystemColorFlag | 4},
        {"clWindow", kSystemColorFlag | 5},
        {"clWindowFrame", kSystemColorFlag | 6},
        {"clMenuText", kSystemColorFlag | 7},
        {"clWindowText", kSystemColorFlag | 8},
        {"clCaptionText", kSystemColorFlag | 9},
        {"clActiveBorder", kSystemColorFlag | 10},
        {"clInactiveBorder", kSystemColorFlag | 11},
        {"clAppWorkSpace", kSystemColorFlag | 12},
        {"clHighlight", kSystemColorFlag | 13},
        {"clHighlightText", kSystemColorFlag | 14},
        {"clBtnFace", kSystemColorFlag | 15},
        {"clBtnShadow", kSystemColorFlag | 16},
        {"clGrayText", kSystemColorFlag | 17},
        {"clBtnText", kSystemColorFlag | 18},
        {"clInactiveCaptionText", kSystemColorFlag | 19},
        {"clBtnHighlight", kSystemColorFlag | 20},
        {"cl3DDkShadow", kSystemColorFlag | 21},
        {"cl3DLight", kSystemColorFlag | 22},
        {"clInfoText", kSystemColorFlag | 23},
        {"clInfoBk", kSystemColorFlag | 24},
    };
    return names;
}

const std::map<QString, int>& cursorNames() {
    // Names map to the numbers that setCursor() takes, so a stream may give either form. Apart
    // from crDefault at 0, the numbers are negative.
    static const std::map<QString, int> names = {
        {"crDefault", 0},     {"crNone", -1},     {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},
        {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10},
        {"crHourGlass", -11}, {"crDrag", -12},    {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},
        {"crHandPoint", -21}, {"crSizeAll", -22},
    };
    return names;
}

// Properties the forms carry that change nothing on this platform.
bool isTolerated(const QString& path) {
    static const QStringList names = {
        "PixelsPerInch",  "TextHeight",     "DoubleBuffered", "Ctl3D",      "ParentCtl3D", "ParentBiDiMode",
        "BiDiMode",       "OldCreateOrder", "Scaled",         "AutoScroll", "HelpContext", "HelpType",
        "HelpKeyword",    "DragCursor",     "DragKind",       "DragMode",   "Anchors",     "DesignSize",
        "UseDockManager", "DockSite",       "ImeMode",        "ImeName",
    };
    // Names must match in full, while anything below "Constraints." passes by its prefix. The
    // value of a tolerated property is not looked at, not even its type.
    return names.contains(path) || path.startsWith(QLatin1String("Constraints."));
}

// The font colour is that of a live control only: a disabled control shows
// the grey text of the system's scheme, whatever colour its form gives the
// text, so the player sees which controls are out of use.
void setTextColor(QPalette& palette, QColor color) {
    // Widgets draw their text with different palette roles, a label with WindowText and a button
    // with ButtonText for instance, so all three are set together.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, color);
        palette.setColor(QPalette::Disabled, role, systemColor(kGrayTextIndex));
    }
}

// Lets Control set the stream parent of any component, not only of controls.
struct ParentSetter : Component {
    // setParentComponent() is protected, and a Control may call it only on other Controls. Naming
    // it through this derived struct is allowed and yields a pointer to a member of Component,
    // which can then be applied to any component. No ParentSetter object is ever made.
    static void set(Component* child, Component* parent) {
        (child->*(&ParentSetter::setParentComponent))(parent);
    }
};

} // namespace

// The widget may be null, for a control with nothing to show; the methods below test for that
// before touching it.
Control::Control(QWidget* widget) : widget_(widget) {
    font_.setFamily(fontFamily(QStringLiteral("MS Sans Serif")));
    font_.setPixelSize(kDefaultFontPixels);
    if (widget_)
        widget_->setFont(font_);
}

// Both directions of the tree are unlinked first, so that neither the parent nor the children keep
// a pointer to this control. The child controls themselves are not deleted here, but deleting the
// widget also deletes the Qt widgets nested in it.
Control::~Control() {
    if (parentControl_)
        std::erase(parentControl_->children_, this);
    for (Control* child : children_)
        child->parentControl_ = nullptr;
    delete widget_.data();
}

// Position and size are stored in the widget alone, so a control without one reports 0 for all
// four and setBounds() has no effect on it.
int Control::left() const {
    return widget_ ? widget_->x() : 0;
}
int Control::top() const {
    return widget_ ? widget_->y() : 0;
}
int Control::width() const {
    return widget_ ? widget_->width() : 0;
}
int Control::height() const {
    return widget_ ? widget_->height() : 0;
}

void Control::setBounds(int left, int top, int width, int height) {
    if (widget_)
        widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// Treats the client area as the whole control: the position stays and the outer size becomes the
// given one.
void Control::setClientSize(int width, int height) {
    setBounds(left(), top(), width, height);
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    updateWidgetVisibility();
}

// A widget without a parent is a window of its own, and showing it here would open it as soon as
// the property is set. Such a widget is therefore only ever hidden; insertChild() calls this again
// once the widget has a parent, and visible_ then takes full effect.
void Control::updateWidgetVisibility() {
    if (!widget_)
        return;
    if (widget_->parentWidget())
        widget_->setVisible(visible_);
    else if (!visible_)
        widget_->hide();
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void Control::setCaption(const QString& caption) {
    caption_ = caption;
}

void Control::setHint(const QString& hint) {
    hint_ = hint;
    updateToolTip();
}

// An own setting wins over everything. Without one the question goes up the parents until a
// control has a setting; the answer is false if the chain ends first or a control on the way has
// parentShowHint_ off.
bool Control::showHint() const {
    if (showHint_)
        return *showHint_;
    return parentShowHint_ && parentControl_ && parentControl_->showHint();
}

void Control::setShowHint(bool show) {
    showHint_ = show;
    updateToolTip();
}

// Children may take showHint() from this control, so a change here has to refresh the whole
// subtree.
void Control::updateToolTip() {
    if (widget_)
        widget_->setToolTip(showHint() ? hint_ : QString());
    for (Control* child : children_)
        child->updateToolTip();
}

void Control::setCursor(int value) {
    cursor_ = value;
    if (widget_)
        Screen::instance().applyCursor(widget_, value);
}

void Control::setTabStop(bool stop) {
    tabStop_ = stop;
    if (!widget_)
        return;
    // Only the tab bit changes and the rest of the policy is kept: StrongFocus (11) becomes 10
    // without the tab stop and 11 again with it. A widget that takes no focus at all is not made
    // focusable by a tab stop.
    int policy = widget_->focusPolicy();
    if (stop && policy != Qt::NoFocus)
        policy |= Qt::TabFocus;
    else
        policy &= ~Qt::TabFocus;
    widget_->setFocusPolicy(Qt::FocusPolicy(policy));
}

void Control::setFont(const QFont& font, QColor color) {
    // A font of its own ends the inheritance, so later changes of the parent's font pass this
    // control by until ParentFont is set again.
    parentFont_ = false;
    font_ = font;
    fontColor_ = color;
    applyFont(font_, fontColor_);
    for (Control* child : children_)
        child->inheritFont();
}

// Copies font and text colour from the parent and passes them down. The walk stops at a control
// with its own font, because everything below it follows that font and is not affected.
void Control::inheritFont() {
    if (!parentFont_ || !parentControl_)
        return;
    font_ = parentControl_->font_;
    fontColor_ = parentControl_->fontColor_;
    applyFont(font_, fontColor_);
    for (Control* child : children_)
        child->inheritFont();
}

void Control::applyFont(const QFont& font, QColor color) {
    if (!widget_)
        return;
    widget_->setFont(font);
    // Starts from the widget's present palette, so a background set by applyColor() survives a
    // change of font.
    QPalette palette = widget_->palette();
    setTextColor(palette, color);
    widget_->setPalette(palette);
}

void Control::setColor(QColor color) {
    color_ = color;
    applyColor(color);
}

// An invalid colour leaves the widget as it is. Filling has to be switched on as well, since a
// child widget otherwise lets its parent's background show through.
void Control::applyColor(QColor color) {
    if (!widget_ || !color.isValid())
        return;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

QString Control::fontFamily(const QString& name) {
    static const std::map<QString, QString> twins = {
        // Liberation Sans is narrower than DejaVu Sans, so captions sized for
        // the bitmap face still fit.
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        // Metric twins.
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        // Comic Neue has no Cyrillic; URW Gothic is round and open like the
        // comic face and carries Cyrillic.
        {"Comic Sans MS", "URW Gothic"},
    };
    auto it = twins.find(name);
    // A family without an entry is passed on under its own name.
    return it == twins.end() ? name : it->second;
}

void Control::setFontProperty(const QString& path, const stream::Value& value) {
    // The changes are made on copies and handed to setFont() at the end, so a value that throws
    // leaves the control's font and its inheritance untouched. Starting from the current font lets
    // Font.Name, Font.Height and Font.Style add up, in whatever order they come.
    QFont f = font_;
    QColor color = fontColor_;
    if (path == QLatin1String("Font.Name")) {
        f.setFamily(fontFamily(stringValue(path, value)));
    } else if (path == QLatin1String("Font.Height")) {
        // A height of -11 gives 11 pixels and a height of 16 gives 13.76, rounded to 14. The lower
        // bound of 1 matters for 0, because Qt does not accept a pixel size of 0.
        const int h = intValue(path, value);
        // Negative is the character height; positive the cell height, which
        // includes the internal leading (about a seventh of it).
        f.setPixelSize(std::max(1, h < 0 ? -h : int(std::lround(h * 0.86))));
    } else if (path == QLatin1String("Font.Size")) {
        // Converts points of 1/72 inch to pixels at 96 per inch: size 8 gives 10.67, rounded to
        // 11.
        f.setPixelSize(std::max(1, int(std::lround(intValue(path, value) * 96.0 / 72.0))));
    } else if (path == QLatin1String("Font.Style")) {
        if (value.type != stream::ValueType::Set)
            wrongType(path);
        // The set replaces the whole style: a flag that is not named is switched off, and an empty
        // set gives plain text.
        f.setBold(value.names.contains(QLatin1String("fsBold")));
        f.setItalic(value.names.contains(QLatin1String("fsItalic")));
        f.setUnderline(value.names.contains(QLatin1String("fsUnderline")));
        f.setStrikeOut(value.names.contains(QLatin1String("fsStrikeOut")));
    } else if (path == QLatin1String("Font.Color")) {
        color = colorFromValue(path, value);
    } else if (path == QLatin1String("Font.Charset") || path == QLatin1String("Font.Pitch")) {
        // Text is Unicode here; the forms' character sets and pitches change nothing.
        if (value.type != stream::ValueType::Ident && !value.isInteger())
            wrongType(path);
        // Returns before setFont(), so that these two properties do not cut the control off from
        // its parent's font.
        return;
    } else {
        unknownProperty(path);
    }
    setFont(f, color);
}

// Paths are compared exactly, including case. The readers throw before any setter is called, so a
// value of the wrong type changes nothing.
void Control::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Left")) {
        setLeft(intValue(path, value));
    } else if (path == QLatin1String("Top")) {
        setTop(intValue(path, value));
    } else if (path == QLatin1String("Width")) {
        setWidth(intValue(path, value));
    } else if (path == QLatin1String("Height")) {
        setHeight(intValue(path, value));
    } else if (path == QLatin1String("ClientWidth")) {
        // The stream gives width and height as separate properties, so each one is set together
        // with the current value of the other.
        setClientSize(intValue(path, value), clientHeight());
    } else if (path == QLatin1String("ClientHeight")) {
        setClientSize(clientWidth(), intValue(path, value));
    } else if (path == QLatin1String("Visible")) {
        setVisible(boolValue(path, value));
    } else if (path == QLatin1String("Enabled")) {
        setEnabled(boolValue(path, value));
    } else if (path == QLatin1String("Caption") || path == QLatin1String("Text")) {
        setCaption(stringValue(path, value));
    } else if (path == QLatin1String("Hint")) {
        setHint(stringValue(path, value));
    } else if (path == QLatin1String("ShowHint")) {
        setShowHint(boolValue(path, value));
    } else if (path == QLatin1String("ParentShowHint")) {
        parentShowHint_ = boolValue(path, value);
        updateToolTip();
    } else if (path == QLatin1String("Cursor")) {
        if (value.type == stream::ValueType::Ident) {
            auto it = cursorNames().find(value.text);
            if (it == cursorNames().end())
                wrongType(path);
            setCursor(it->second);
        } else {
            setCursor(intValue(path, value));
        }
    } else if (path.startsWith(QLatin1String("Font."))) {
        setFontProperty(path, value);
    } else if (path == QLatin1String("ParentFont")) {
        // Turning this off only keeps the present font, as inheritFont() then returns at once.
        // Turned on before the control has a parent, it is remembered and applied by
        // insertChild().
        parentFont_ = boolValue(path, value);
        inheritFont();
    } else if (path == QLatin1String("Color")) {
        setColor(colorFromValue(path, value));
    } else if (path == QLatin1String("ParentColor")) {
        // Acts only when there is an own colour to drop; a value of false changes nothing.
        if (boolValue(path, value) && color_) {
            color_.reset();
            if (widget_) {
                // Forget the own background; the text colour stays the control's.
                QPalette palette;
                // A fresh palette sets no role of its own, so Qt takes the colours from the parent
                // widget. A control with its own font must have its text colour put back, or it
                // would be lost along with the background.
                if (!parentFont_)
                    setTextColor(palette, fontColor_);
                widget_->setPalette(palette);
                widget_->setAutoFillBackground(false);
            }
        }
    } else if (path == QLatin1String("TabOrder")) {
        tabOrder_ = intValue(path, value);
    } else if (path == QLatin1String("TabStop")) {
        setTabStop(boolValue(path, value));
    } else if (path == QLatin1String("Tag")) {
        tag_ = intValue(path, value);
    } else if (path == QLatin1String("Align")) {
        // Every form is fixed in size and places its controls itself.
        if (identValue(path, value) != QLatin1String("alNone"))
            throw PropertyError(QStringLiteral("unsupported %1 %2").arg(path, value.text).toStdString());
    } else if (!isTolerated(path)) {
        unknownProperty(path);
    }
}

// The component parent is recorded for any child, but only controls go on to join the control tree
// and have their widgets nested.
void Control::insertChild(Component* child) {
    ParentSetter::set(child, this);
    auto* control = dynamic_cast<Control*>(child);
    if (!control)
        return;
    // Leaving the former parent first keeps a control in one list only; inserting it again into
    // the same parent just moves it to the end.
    if (control->parentControl_)
        std::erase(control->parentControl_->children_, control);
    control->parentControl_ = this;
    children_.push_back(control);
    if (control->widget_ && containerWidget()) {
        // Qt moves a widget to the origin of its new parent and hides it when setParent() is
        // called. The bounds are therefore saved and put back here, and updateWidgetVisibility()
        // shows the widget again at the end.
        const QRect bounds = control->widget_->geometry();
        control->widget_->setParent(containerWidget());
        control->widget_->setGeometry(bounds);
    }
    // These settings depend on the parent and could not be settled before there was one, so they
    // are worked out again now.
    control->inheritFont();
    control->updateToolTip();
    control->updateWidgetVisibility();
}

// Builds the tab chain among the direct children once all of them exist. Orders 2, 0, -1, 1 give
// the chain 0, 1, 2: a negative order stays out.
void Control::loaded() {
    std::vector<Control*> chain;
    for (Control* child : children_)
        if (child->tabOrder_ >= 0 && child->widget_)
            chain.push_back(child);
    // The sort is stable, so children with equal orders keep the sequence in which they were
    // inserted.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
    // Qt links the widgets pair by pair, and the pairs have to be given from front to back: first
    // a to b, then b to c. With fewer than two widgets there is nothing to link.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->widget_, chain[i]->widget_);
}

QColor Control::colorFromValue(const QString& path, const stream::Value& value) {
    std::uint32_t v = 0;
    if (value.type == stream::ValueType::Ident) {
        auto it = colorNames().find(value.text);
        if (it == colorNames().end())
            wrongType(path);
        v = it->second;
    } else {
        // A system colour written as a number arrives negative, and the cast recovers its bits:
        // -16777201 becomes 0xFF00000F, which is index 15, the button face.
        v = static_cast<std::uint32_t>(intValue(path, value));
    }
    if ((v & kSystemColorFlag) == kSystemColorFlag) {
        QColor c = systemColor(int(v & 0xFF));
        if (!c.isValid())
            wrongType(path);
        return c;
    }
    if (v & kSystemColorFlag)
        wrongType(path); // clNone, clDefault and the like: no colour a control can take
    // The top byte is 0 here, leaving a plain colour: 255 is pure red.
    return fromBgr(v);
}

} // namespace tk
