// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop as the game sees it: its size and the numbered cursor slots
// that controls refer to by their Cursor property.

#include <QCursor>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace tk {

class Screen {
public:
    static Screen& instance();

    // The primary screen's size, unless a test has put another in its place.
    int width() const;
    int height() const;
    void overrideSize(int width, int height);
    void clearSizeOverride();
    // The part of the screen windows may take (without panels and docks);
    // the whole overridden size while a test has put one in place.
    QRect availableGeometry() const;
    // Moves a window's top-left corner no higher and no further left than
    // the available area, so its title bar and menu stay within reach.
    QPoint reachable(QPoint topLeft) const;

    // Slots hold the game's own cursors; a control whose Cursor names a slot
    // shows it, also when the slot is filled after the control was made.
    void setCursor(int slot, const QCursor& cursor);
    std::optional<QCursor> cursor(int slot) const;
    // Shows the cursor a Cursor property names on `widget`: 0 the default,
    // negative values the stock shapes (crHandPoint -21, ...), positive a slot.
    void applyCursor(QWidget* widget, int value);
    // Loads the .cur resource `path` into `slot`; false when it is missing or
    // unreadable. A resource may hold the cursor drawn for 1, 2 and 3 device
    // pixels to the pixel: the slot shows the one for the application's picture
    // ratio (at a fractional ratio the next larger one scaled down), and the one
    // for the new ratio when that changes. A cursor set from code stays as it is.
    bool loadCursor(int slot, const QString& path);

private:
    Screen();
    ~Screen();
    struct Impl;
    Impl* impl_;
};

} // namespace tk
