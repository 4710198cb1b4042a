// SPDX-License-Identifier: GPL-3.0-or-later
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

quint64 lastRevision = 0; // bitmaps live on the GUI thread only

} // namespace

Bitmap32::Bitmap32() : revision_(++lastRevision) {}

Bitmap32::Bitmap32(int width, int height) : revision_(++lastRevision) {
    setSize(width, height);
}

// Pixels and the painting copy are implicitly shared and detach on the first
// write, so a layer given a new frame every step converts nothing.
Bitmap32::Bitmap32(const Bitmap32& other)
    : image_(other.image_), drawMode_(other.drawMode_), masterAlpha_(other.masterAlpha_),
      paintCache_(other.paintCache_), paintCacheValid_(other.paintCacheValid_), revision_(++lastRevision) {}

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
    const std::size_t rowBytes = std::size_t(n) * sizeof(QRgb);
    const bool opaqueCopy = src.drawMode_ == DrawMode::Opaque;
    // A repaint draws every cell: the painting copy is kept current where
    // the pixels change instead of being converted again as a whole.
    const bool keepCache = paintCacheValid_;
    const bool opaqueCache = drawMode_ == DrawMode::Opaque;
    // Line pointers are taken once (scanLine() checks for sharing on every
    // call), and the writable ones only at the first row that changes, so
    // drawing what is already there detaches nothing.
    const qsizetype dStride = image_.bytesPerLine(), sStride = src.image_.bytesPerLine();
    const qsizetype offset = x0 * qsizetype(sizeof(QRgb));
    // The source's rows are counted from its own top (row - y), so that no
    // pointer is formed outside its pixels.
    const uchar* sBase = src.image_.constBits() + (x0 - x) * qsizetype(sizeof(QRgb));
    const uchar* dRead = image_.constBits() + offset;
    uchar* dBase = nullptr;
    uchar* pBase = nullptr;
    qsizetype pStride = 0;
    for (int row = y0; row < y1; ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(sBase + (row - y) * sStride);
        // Most cells of a repaint show what they showed before: reading a
        // row is cheaper than writing it and its painting copy again.
        if (opaqueCopy && std::memcmp((dBase ? dBase : dRead) + row * dStride, s, rowBytes) == 0)
            continue;
        if (!dBase) {
            dBase = image_.bits() + offset;
            if (keepCache) {
                pStride = paintCache_.bytesPerLine();
                pBase = paintCache_.bits() + offset;
            }
        }
        auto* d = reinterpret_cast<QRgb*>(dBase + row * dStride);
        auto* p = keepCache ? reinterpret_cast<QRgb*>(pBase + row * pStride) : nullptr;
        if (opaqueCopy) {
            if (p && opaqueCache) { // the common case of a repaint, in one pass
                for (int i = 0; i < n; ++i) {
                    d[i] = s[i];
                    p[i] = s[i] | 0xff000000u;
                }
                continue;
            }
            std::memcpy(d, s, rowBytes);
        } else {
            for (int i = 0; i < n; ++i)
                d[i] = blendPixel(s[i], d[i], master);
        }
        if (p)
            toPaintPixels(d, p, n);
    }
    if (dBase)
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
            // Opaque: the colour channels as stored with alpha forced to 255,
            // whatever the alpha says. Blend: premultiplied. Both modes use
            // the premultiplied format: painters copy it onto any target
            // quickly, while 32-bit RGB onto a premultiplied target is a slow
            // pixel-by-pixel conversion.
            paintCache_ = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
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
    revision_ = ++lastRevision;
    if (onChange_)
        onChange_();
}

} // namespace tk
