#include "toolkit/bitmap32.h"

#include <algorithm>
#include <cstring>

namespace tk {

namespace {

// x / 255 rounded to nearest, exact for 0 … 255 × 255.
inline quint32 div255(quint32 x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline QRgb blendPixel(QRgb s, QRgb d, quint32 master) {
    const quint32 a = div255(quint32(qAlpha(s)) * master);
    if (a == 0)
        return d;
    if (a == 255)
        return s | 0xff000000u;
    const quint32 na = 255 - a;
    const quint32 r = div255(qRed(s) * a + qRed(d) * na);
    const quint32 g = div255(qGreen(s) * a + qGreen(d) * na);
    const quint32 b = div255(qBlue(s) * a + qBlue(d) * na);
    const quint32 outA = a + div255(qAlpha(d) * na);
    return qRgba(int(r), int(g), int(b), int(outA));
}

} // namespace

Bitmap32::Bitmap32(int width, int height) {
    setSize(width, height);
}

// Pixels and the painting copy are implicitly shared and detach on the first
// write, so a layer given a new frame every step converts nothing.
Bitmap32::Bitmap32(const Bitmap32& other)
    : image_(other.image_), drawMode_(other.drawMode_), masterAlpha_(other.masterAlpha_),
      paintCache_(other.paintCache_), paintCacheValid_(other.paintCacheValid_) {}

Bitmap32& Bitmap32::operator=(const Bitmap32& other) {
    if (this != &other) {
        image_ = other.image_;
        drawMode_ = other.drawMode_;
        masterAlpha_ = other.masterAlpha_;
        paintCache_ = other.paintCache_;
        paintCacheValid_ = other.paintCacheValid_;
        notify();
    }
    return *this;
}

void Bitmap32::setSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
    } else {
        image_ = QImage(width, height, QImage::Format_ARGB32);
        image_.fill(0);
    }
    changed();
}

void Bitmap32::setImage(const QImage& image) {
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    changed();
}

void Bitmap32::setPixel(int x, int y, QRgb argb) {
    image_.setPixel(x, y, argb);
    changed();
}

void Bitmap32::fill(QRgb argb) {
    if (!image_.isNull())
        image_.fill(argb);
    changed();
}

QRgb* Bitmap32::scanLine(int y) {
    changed();
    return reinterpret_cast<QRgb*>(image_.scanLine(y));
}

void Bitmap32::setDrawMode(DrawMode mode) {
    if (mode == drawMode_)
        return;
    drawMode_ = mode;
    changed();
}

void Bitmap32::setMasterAlpha(int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == masterAlpha_)
        return;
    masterAlpha_ = alpha;
    changed();
}

void Bitmap32::draw(int x, int y, const Bitmap32& src) {
    if (empty() || src.empty())
        return;
    if (&src == this) { // rows would overlap: draw from a snapshot
        const Bitmap32 snapshot(src);
        draw(x, y, snapshot);
        return;
    }
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src.width(), width()), y1 = std::min(y + src.height(), height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const quint32 master = quint32(src.masterAlpha_);
    if (src.drawMode_ == DrawMode::Blend && master == 0)
        return;
    const int n = x1 - x0;
    // A repaint draws every cell: the painting copy is kept current where
    // the pixels change instead of being converted again as a whole.
    const bool keepCache = paintCacheValid_;
    for (int row = y0; row < y1; ++row) {
        auto* d = reinterpret_cast<QRgb*>(image_.scanLine(row)) + x0;
        const auto* s = reinterpret_cast<const QRgb*>(src.image_.constScanLine(row - y)) + (x0 - x);
        if (src.drawMode_ == DrawMode::Opaque) {
            std::memcpy(d, s, std::size_t(n) * sizeof(QRgb));
        } else {
            for (int i = 0; i < n; ++i)
                d[i] = blendPixel(s[i], d[i], master);
        }
        if (keepCache)
            toPaintPixels(d, reinterpret_cast<QRgb*>(paintCache_.scanLine(row)) + x0, n);
    }
    notify();
}

void Bitmap32::toPaintPixels(const QRgb* from, QRgb* to, int n) const {
    if (drawMode_ == DrawMode::Opaque) {
        for (int i = 0; i < n; ++i)
            to[i] = from[i] | 0xff000000u;
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = qPremultiply(from[i]);
    }
}

const QImage& Bitmap32::paintImage() const {
    if (!paintCacheValid_) {
        if (image_.isNull()) {
            paintCache_ = QImage();
        } else {
            // Opaque: shown as stored, the colour channels whatever the alpha
            // says. Blend: premultiplied, which painters compose fastest.
            paintCache_ =
                QImage(image_.size(), drawMode_ == DrawMode::Opaque ? QImage::Format_RGB32
                                                                    : QImage::Format_ARGB32_Premultiplied);
            for (int row = 0; row < image_.height(); ++row)
                toPaintPixels(reinterpret_cast<const QRgb*>(image_.constScanLine(row)),
                              reinterpret_cast<QRgb*>(paintCache_.scanLine(row)), image_.width());
        }
        paintCacheValid_ = true;
    }
    return paintCache_;
}

void Bitmap32::changed() {
    paintCacheValid_ = false;
    notify();
}

void Bitmap32::notify() {
    if (onChange_)
        onChange_();
}

} // namespace tk
