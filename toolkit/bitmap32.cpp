// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/bitmap32.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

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

inline void toPaint(DrawMode mode, const QRgb* from, QRgb* to, int n) {
    if (mode == DrawMode::Opaque) {
        for (int i = 0; i < n; ++i)
            to[i] = from[i] | 0xff000000u;
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = qPremultiply(from[i]);
    }
}

// Draws `src` (drawn by `srcMode` and `master`) into `dst` with its top-left
// corner at (x, y), clipped, keeping the painting copy `paint` of `dst` (by
// `paintMode`) current when given. Rows already as they would come out are
// left alone, unless `compare` is off (they are known to change). Returns
// whether a pixel of `dst` changed.
bool drawPixels(QImage& dst, QImage* paint, DrawMode paintMode, int x, int y, const QImage& src,
                DrawMode srcMode, quint32 master, bool compare = true) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src.width(), dst.width()), y1 = std::min(y + src.height(), dst.height());
    if (x0 >= x1 || y0 >= y1)
        return false;
    if (srcMode == DrawMode::Blend && master == 0)
        return false;
    const int n = x1 - x0;
    const std::size_t rowBytes = std::size_t(n) * sizeof(QRgb);
    const bool opaqueCopy = srcMode == DrawMode::Opaque;
    const bool opaqueCache = paintMode == DrawMode::Opaque;
    // Line pointers are taken once (scanLine() checks for sharing on every
    // call), and the writable ones only at the first row that changes, so
    // drawing what is already there detaches nothing.
    const qsizetype dStride = dst.bytesPerLine(), sStride = src.bytesPerLine();
    const qsizetype offset = x0 * qsizetype(sizeof(QRgb));
    // The source's rows are counted from its own top (row - y), so that no
    // pointer is formed outside its pixels.
    const uchar* sBase = src.constBits() + (x0 - x) * qsizetype(sizeof(QRgb));
    const uchar* dRead = dst.constBits() + offset;
    uchar* dBase = nullptr;
    uchar* pBase = nullptr;
    qsizetype pStride = 0;
    for (int row = y0; row < y1; ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(sBase + (row - y) * sStride);
        // Most cells of a repaint show what they showed before: reading a
        // row is cheaper than writing it and its painting copy again.
        if (opaqueCopy && compare && std::memcmp((dBase ? dBase : dRead) + row * dStride, s, rowBytes) == 0)
            continue;
        if (!dBase) {
            dBase = dst.bits() + offset;
            if (paint) {
                pStride = paint->bytesPerLine();
                pBase = paint->bits() + offset;
            }
        }
        auto* d = reinterpret_cast<QRgb*>(dBase + row * dStride);
        auto* p = paint ? reinterpret_cast<QRgb*>(pBase + row * pStride) : nullptr;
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
            toPaint(paintMode, d, p, n);
    }
    return dBase != nullptr;
}

// Whether copying `src` to (x, y) would change a pixel of `dst`.
bool differs(const QImage& dst, int x, int y, const QImage& src) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + src.width(), dst.width()), y1 = std::min(y + src.height(), dst.height());
    if (x0 >= x1 || y0 >= y1)
        return false;
    const std::size_t rowBytes = std::size_t(x1 - x0) * sizeof(QRgb);
    for (int row = y0; row < y1; ++row)
        if (std::memcmp(dst.constScanLine(row) + x0 * qsizetype(sizeof(QRgb)),
                        src.constScanLine(row - y) + (x0 - x) * qsizetype(sizeof(QRgb)), rowBytes) != 0)
            return true;
    return false;
}

// Nearest-pixel enlargement of a bitmap without a detail of the ratio wanted.
QImage enlarged(const QImage& src, QSize size) {
    QImage out(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* s =
            reinterpret_cast<const QRgb*>(src.constScanLine(int(qint64(y) * src.height() / size.height())));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            d[x] = s[qint64(x) * src.width() / size.width()];
    }
    return out;
}

QSize detailSize(QSize size, double ratio) {
    return QSize(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
}

} // namespace

Bitmap32::Bitmap32() : revision_(++lastRevision) {}

Bitmap32::Bitmap32(int width, int height) : revision_(++lastRevision) {
    setSize(width, height);
}

// Pixels and the painting copy are implicitly shared and detach on the first
// write, so a layer given a new frame every step converts nothing.
Bitmap32::Bitmap32(const Bitmap32& other)
    : image_(other.image_), pending_(other.pending_), pendingHeight_(other.pendingHeight_),
      drawMode_(other.drawMode_), masterAlpha_(other.masterAlpha_), paintCache_(other.paintCache_),
      paintCacheValid_(other.paintCacheValid_), detail_(other.detail_), revision_(++lastRevision) {}

Bitmap32& Bitmap32::operator=(const Bitmap32& other) {
    if (this != &other) {
        image_ = other.image_;
        pending_ = other.pending_;
        pendingHeight_ = other.pendingHeight_;
        drawMode_ = other.drawMode_;
        masterAlpha_ = other.masterAlpha_;
        paintCache_ = other.paintCache_;
        paintCacheValid_ = other.paintCacheValid_;
        detail_ = other.detail_;
        notify();
    }
    return *this;
}

void Bitmap32::freshDetail() {
    detail_ = image_.isNull() ? nullptr : std::make_shared<Detail>();
}

Bitmap32::Detail* Bitmap32::ownDetail() {
    if (!detail_)
        return nullptr;
    if (detail_.use_count() > 1) {
        auto own = std::make_shared<Detail>();
        own->image = detail_->image; // the pixels stay shared until written
        own->ratio = detail_->ratio;
        own->paint = detail_->paint;
        own->paintValid = detail_->paintValid;
        own->paintMode = detail_->paintMode;
        detail_ = std::move(own);
    }
    return detail_->image.isNull() ? nullptr : detail_.get();
}

void Bitmap32::setDetail(const QImage& image, double ratio) {
    settle();
    if (!(ratio >= 1 && ratio <= 4) || image.isNull() || image.size() != detailSize(image_.size(), ratio))
        throw std::invalid_argument("the detail is not the bitmap's picture at that ratio");
    if (!detail_)
        freshDetail();
    // In place: the copies that share it show it too.
    detail_->image = image.convertToFormat(QImage::Format_ARGB32);
    detail_->ratio = ratio;
    detail_->paintValid = false;
    notify();
}

void Bitmap32::clearDetail() {
    settle();
    if (!detail_ || detail_->image.isNull())
        return;
    detail_->image = QImage();
    detail_->ratio = 0;
    detail_->paint = QImage();
    detail_->paintValid = false;
    notify();
}

void Bitmap32::setDetailRatio(double ratio) {
    settle();
    if (ratio <= 1.0) {
        if (ownDetail())
            detail_ = std::make_shared<Detail>();
        notify();
        return;
    }
    if (image_.isNull() || detailRatio() == ratio)
        return;
    detail_ = std::make_shared<Detail>();
    detail_->image = enlarged(image_, detailSize(image_.size(), ratio));
    detail_->ratio = ratio;
    notify();
}

double Bitmap32::detailRatio() const {
    return detail_ && !detail_->image.isNull() ? detail_->ratio : 0;
}

const QImage& Bitmap32::detail() const {
    static const QImage none;
    return detail_ ? detail_->image : none;
}

const QImage& Bitmap32::paintDetail(double ratio) const {
    static const QImage none;
    if (!detail_ || detail_->image.isNull() || std::abs(detail_->ratio - ratio) > 1e-6)
        return none;
    const Detail& d = *detail_;
    if (!d.paintValid || d.paintMode != drawMode_) {
        d.paint = QImage(d.image.size(), QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < d.image.height(); ++row)
            toPaint(drawMode_, reinterpret_cast<const QRgb*>(d.image.constScanLine(row)),
                    reinterpret_cast<QRgb*>(d.paint.scanLine(row)), d.image.width());
        d.paint.setDevicePixelRatio(d.ratio);
        d.paintValid = true;
        d.paintMode = drawMode_;
    }
    return d.paint;
}

void Bitmap32::setSize(int width, int height) {
    pending_.clear();
    pendingHeight_ = 0;
    if (width <= 0 || height <= 0) {
        image_ = QImage();
    } else {
        image_ = QImage(width, height, QImage::Format_ARGB32);
        image_.fill(0);
    }
    freshDetail();
    changed();
}

void Bitmap32::setImage(const QImage& image) {
    pending_.clear();
    pendingHeight_ = 0;
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    freshDetail();
    changed();
}

void Bitmap32::setPixel(int x, int y, QRgb argb) {
    settle();
    image_.setPixel(x, y, argb);
    if (Detail* d = ownDetail()) {
        const QSize at = detailSize(QSize(x, y), d->ratio), to = detailSize(QSize(x + 1, y + 1), d->ratio);
        for (int dy = at.height(); dy < to.height() && dy < d->image.height(); ++dy)
            for (int dx = at.width(); dx < to.width() && dx < d->image.width(); ++dx)
                d->image.setPixel(dx, dy, argb);
        d->paintValid = false;
    }
    changed();
}

void Bitmap32::fill(QRgb argb) {
    pending_.clear(); // all covered
    pendingHeight_ = 0;
    if (!image_.isNull())
        image_.fill(argb);
    if (Detail* d = ownDetail()) {
        d->image.fill(argb);
        d->paintValid = false;
    }
    changed();
}

QRgb* Bitmap32::scanLine(int y) {
    settle();
    // Pixels written one by one cannot be followed into the detail.
    if (ownDetail())
        detail_ = std::make_shared<Detail>();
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
    const quint32 master = quint32(src.masterAlpha_);
    const QImage& from = src.image();
    bool changedAny = false;
    const bool detailed = detail_ && !detail_->image.isNull();
    // Into the detail, the source's own detail of that ratio or its pixels enlarged. The detail's
    // painting copy is made again when asked for: the fast opaque copy of a window shows the detail
    // itself, and keeping the copy current would double the writes.
    const auto drawIntoDetail = [&](bool compare) {
        Detail* d = ownDetail();
        const QSize at = detailSize(QSize(x, y), d->ratio);
        const QImage fromDetail = std::abs(src.detailRatio() - d->ratio) <= 1e-6
                                      ? src.detail()
                                      : enlarged(from, detailSize(from.size(), d->ratio));
        if (!drawPixels(d->image, nullptr, drawMode_, at.width(), at.height(), fromDetail, src.drawMode_,
                        master, compare))
            return false;
        d->paintValid = false;
        return true;
    };
    if (detailed && src.drawMode_ == DrawMode::Opaque) {
        // A screen of the detail's ratio shows the detail alone: the bitmap's own pixels are
        // copied when read. Whether they change is seen from them, a quarter of the detail's.
        const Place place{y, x, from.height(), from.width()};
        auto waiting = pending_.find(place);
        if (waiting == pending_.end() && pendingOverlaps(QRect(QPoint(x, y), from.size()))) {
            settle(); // copies still to be made lie partly here: the pixels to compare with come first
            waiting = pending_.end();
        }
        const bool changes = waiting != pending_.end()
                                 ? waiting->second.cacheKey() != from.cacheKey() && waiting->second != from
                                 : differs(image_, x, y, from);
        // Where the bitmap's own pixels change, so do the detail's: no need to compare them first.
        if (drawIntoDetail(!changes))
            changedAny = true;
        if (changes) {
            if (waiting != pending_.end())
                waiting->second = from;
            else
                pending_.emplace(place, from);
            pendingHeight_ = std::max(pendingHeight_, from.height());
            paintCacheValid_ = false;
            changedAny = true;
        }
        if (changedAny)
            notify();
        return;
    }
    settle();
    if (detailed && drawIntoDetail(true))
        changedAny = true;
    // A repaint draws every cell: the painting copy is kept current where
    // the pixels change instead of being converted again as a whole.
    if (drawPixels(image_, paintCacheValid_ ? &paintCache_ : nullptr, drawMode_, x, y, from, src.drawMode_,
                   master))
        changedAny = true;
    if (changedAny && !detailed && detail_ && detail_.use_count() > 1)
        detail_ = std::make_shared<Detail>(); // no longer its original's picture
    if (changedAny)
        notify();
}

bool Bitmap32::pendingOverlaps(const QRect& rect) const {
    if (pending_.empty())
        return false;
    // Kept by their top: only those starting less than the tallest one's height above can reach down here.
    auto it = pending_.lower_bound(Place{rect.top() - pendingHeight_ + 1, INT_MIN, INT_MIN, INT_MIN});
    for (; it != pending_.end() && std::get<0>(it->first) <= rect.bottom(); ++it) {
        const auto& [y, x, h, w] = it->first;
        if (rect.intersects(QRect(x, y, w, h)))
            return true;
    }
    return false;
}

void Bitmap32::settle() const {
    // They never overlap: the order they are made in does not matter.
    for (const auto& [place, from] : pending_) {
        const auto& [y, x, h, w] = place;
        drawPixels(image_, nullptr, drawMode_, x, y, from, DrawMode::Opaque, 255, false);
    }
    pending_.clear();
    pendingHeight_ = 0;
}

void Bitmap32::toPaintPixels(const QRgb* from, QRgb* to, int n) const {
    toPaint(drawMode_, from, to, n);
}

const QImage& Bitmap32::paintImage() const {
    settle();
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
