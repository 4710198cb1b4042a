// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/screen.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <vector>

namespace tk {

// Answers how large the desktop is and keeps numbered cursor slots in step with the widgets that
// show them. Size queries use the override if one is set, else the primary screen, else 0 or an
// empty rectangle. applyCursor records a widget under its slot before looking for a cursor, and
// setCursor hands a new cursor to the widgets recorded there, so the two may run in either order.
// loadCursor decodes a file and ends in setCursor.
struct Screen::Impl {
    std::optional<int> width, height;
    std::map<int, QCursor> cursors;
    // Widgets showing a slot, so a slot filled later reaches them.
    std::map<int, std::vector<QPointer<QWidget>>> users;
};

Screen::Screen() : impl_(new Impl) {}
Screen::~Screen() {
    delete impl_;
}

Screen& Screen::instance() {
    static Screen screen;
    return screen;
}

int Screen::width() const {
    if (impl_->width)
        return *impl_->width;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int Screen::height() const {
    if (impl_->height)
        return *impl_->height;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

QRect Screen::availableGeometry() const {
    if (impl_->width && impl_->height)
        return {0, 0, *impl_->width, *impl_->height};
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QPoint Screen::reachable(QPoint topLeft) const {
    const QRect area = availableGeometry();
    if (area.isEmpty())
        return topLeft;
    // With an available area starting at (0, 30), a window at (-10, 10) moves to (0, 30), while
    // one at (500, 900) stays put: the right and bottom edges are not limited.
    return {std::max(topLeft.x(), area.left()), std::max(topLeft.y(), area.top())};
}

void Screen::overrideSize(int width, int height) {
    impl_->width = width;
    impl_->height = height;
}

void Screen::clearSizeOverride() {
    impl_->width.reset();
    impl_->height.reset();
}

void Screen::setCursor(int slot, const QCursor& cursor) {
    impl_->cursors[slot] = cursor;
    auto& users = impl_->users[slot];
    // A QPointer turns null when its widget is destroyed, so these entries must go before the loop
    // below calls through them.
    std::erase_if(users, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const auto& w : users)
        w->setCursor(cursor);
}

std::optional<QCursor> Screen::cursor(int slot) const {
    auto it = impl_->cursors.find(slot);
    if (it == impl_->cursors.end())
        return std::nullopt;
    return it->second;
}

bool Screen::loadCursor(int slot, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A .cur file: 6-byte header (type 2 for cursors) and 16-byte entries
    // whose bytes 4..7 hold the hot spot.
    if (data.size() < 22)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (qFromLittleEndian<quint16>(bytes + 2) != 2)
        return false;
    // Offset 10 is the 6-byte header plus byte 4 of the first entry; the hot spots of further
    // entries are not read.
    const int hotX = qFromLittleEndian<quint16>(bytes + 10);
    const int hotY = qFromLittleEndian<quint16>(bytes + 12);
    // Read by the named format alone: a failed try would otherwise probe
    // every image plugin before the next one.
    auto readAs = [&data](const char* format) {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    };
    // The cursor reader goes first, then the icon reader, and content detection over the raw bytes
    // is the last resort. A failure in all three leaves the slot as it was.
    QImage image = readAs("cur");
    if (image.isNull())
        image = readAs("ico");
    if (image.isNull() && !image.loadFromData(data))
        return false;
    setCursor(slot, QCursor(QPixmap::fromImage(image), hotX, hotY));
    return true;
}

namespace {

// Values without a case of their own, such as -2 or -5, end up as the plain arrow.
Qt::CursorShape stockShape(int value) {
    switch (value) {
    case -1:
        return Qt::BlankCursor; // crNone
    case -3:
        return Qt::CrossCursor; // crCross
    case -4:
        return Qt::IBeamCursor; // crIBeam
    case -6:
        return Qt::SizeBDiagCursor; // crSizeNESW
    case -7:
        return Qt::SizeVerCursor; // crSizeNS
    case -8:
        return Qt::SizeFDiagCursor; // crSizeNWSE
    case -9:
        return Qt::SizeHorCursor; // crSizeWE
    case -10:
        return Qt::UpArrowCursor; // crUpArrow
    case -11:
        return Qt::WaitCursor; // crHourGlass
    case -12:
        return Qt::DragMoveCursor; // crDrag
    case -18:
        return Qt::ForbiddenCursor; // crNo
    case -19:
        return Qt::BusyCursor; // crAppStart
    case -20:
        return Qt::WhatsThisCursor; // crHelp
    case -21:
        return Qt::PointingHandCursor; // crHandPoint
    case -22:
        return Qt::SizeAllCursor; // crSizeAll
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void Screen::applyCursor(QWidget* widget, int value) {
    // The widget leaves its former slot whatever the new value is. Otherwise a later setCursor on
    // that old slot would overwrite the cursor chosen here.
    for (auto& [slot, users] : impl_->users)
        std::erase_if(users, [widget](const QPointer<QWidget>& w) { return w.isNull() || w == widget; });
    if (value == 0) {
        widget->unsetCursor();
        return;
    }
    if (value < 0) {
        widget->setCursor(stockShape(value));
        return;
    }
    // Recorded even while the slot is empty: the widget shows its default cursor for now, and
    // setCursor finds it here once the slot is filled.
    impl_->users[value].push_back(widget);
    if (auto c = cursor(value))
        widget->setCursor(*c);
    else
        widget->unsetCursor();
}

} // namespace tk
