// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/screen.h"

#include "toolkit/application.h"
#include "toolkit/pictures.h"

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
#include <cmath>
#include <map>
#include <vector>

namespace tk {

namespace {

// One picture of a cursor resource, with its hot spot in its own pixels.
struct CursorPicture {
    QImage image;
    QPoint hotSpot;
};

// The cursor for a screen of `ratio` from the pictures of one resource, smallest first: the
// first is the cursor in the game's pixels, the others it drawn for 2 and 3 device pixels to
// the pixel. The picture for a whole ratio as it is; at a fractional one the next larger
// scaled down smoothly (above the largest, that one scaled up). On X, Qt (6.4 and 6.8 alike)
// hands a cursor's pixels over as they are, whatever the pixmap's ratio says, with its hot spot
// in those pixels: so the pixmap is made at the size the screen shows, and carries the ratio so
// that it measures what the first picture does in the window's pixels (Qt's Wayland platform
// makes that ratio the cursor's buffer scale, and reads the hot spot in the window's pixels:
// the same point for the hand's, at its corner).
QCursor cursorFor(const std::vector<CursorPicture>& pictures, double ratio) {
    const QSize size = pictures.front().image.size();
    const CursorPicture* drawn = &pictures.back();
    for (const CursorPicture& p : pictures)
        if (p.image.width() >= size.width() * ratio - 1e-9) {
            drawn = &p;
            break;
        }
    QImage image = drawn->image;
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    if (pictures.size() > 1 && image.size() != pixels) {
        image = image.width() > pixels.width()
                    ? pictures::atRatio(image, size, ratio)
                    : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const double by = double(image.width()) / drawn->image.width();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(double(image.width()) / size.width());
    return QCursor(pixmap, int(std::lround(drawn->hotSpot.x() * by)),
                   int(std::lround(drawn->hotSpot.y() * by)));
}

} // namespace

struct Screen::Impl {
    std::optional<int> width, height;
    std::map<int, QCursor> cursors;
    // Widgets showing a slot, so a slot filled later reaches them.
    std::map<int, std::vector<QPointer<QWidget>>> users;
    // The pictures of the slots filled from a resource, for a change of the picture ratio.
    std::map<int, std::vector<CursorPicture>> loaded;
    Application::Subscription ratioChange;

    void show(int slot, const QCursor& cursor) {
        cursors[slot] = cursor;
        auto& shown = users[slot];
        std::erase_if(shown, [](const QPointer<QWidget>& w) { return w.isNull(); });
        for (const auto& w : shown)
            w->setCursor(cursor);
    }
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
    impl_->loaded.erase(slot); // it is this cursor at every ratio now
    impl_->show(slot, cursor);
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
    // A .cur file: 6-byte header (type 2 for cursors, the number of pictures)
    // and a 16-byte entry per picture, whose bytes 4..7 hold its hot spot.
    if (data.size() < 22)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    if (qFromLittleEndian<quint16>(bytes + 2) != 2 || count < 1 || data.size() < 6 + 16 * count)
        return false;
    // Read by the named format alone: a failed try would otherwise probe
    // every image plugin before the next one.
    auto readAs = [&data, count](const char* format) {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        std::vector<QImage> images;
        for (int i = 0; i < count && (i == 0 || reader.jumpToImage(i)); ++i)
            images.push_back(reader.read());
        return images;
    };
    std::vector<QImage> images = readAs("cur");
    if (images.empty() || images.front().isNull())
        images = readAs("ico");
    if (images.empty() || images.front().isNull()) {
        QImage any;
        if (!any.loadFromData(data))
            return false;
        images = {any};
    }
    std::vector<CursorPicture> pictures;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const uchar* entry = bytes + 6 + 16 * i;
        pictures.push_back({images[i], QPoint(qFromLittleEndian<quint16>(entry + 4),
                                              qFromLittleEndian<quint16>(entry + 6))});
    }
    // The larger pictures are the first one drawn at whole scales of its size; a picture of
    // another size is left out.
    const QSize size = pictures.front().image.size();
    std::erase_if(pictures, [size](const CursorPicture& p) {
        return p.image.isNull() || p.image.width() % size.width() != 0 ||
               p.image.size() != size * (p.image.width() / size.width());
    });
    std::sort(pictures.begin(), pictures.end(), [](const CursorPicture& a, const CursorPicture& b) {
        return a.image.width() < b.image.width();
    });
    if (pictures.empty() || pictures.front().image.size() != size)
        return false;
    impl_->show(slot, cursorFor(pictures, Application::instance().pictureRatio()));
    impl_->loaded[slot] = std::move(pictures);
    if (!impl_->ratioChange)
        impl_->ratioChange = Application::instance().onPictureRatio([this] {
            const double ratio = Application::instance().pictureRatio();
            for (const auto& [loadedSlot, loadedPictures] : impl_->loaded)
                impl_->show(loadedSlot, cursorFor(loadedPictures, ratio));
        });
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
