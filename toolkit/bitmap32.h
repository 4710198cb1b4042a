// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 32-bit bitmap: width × height ARGB pixels (alpha in the top byte), rows
// from the top, with the way it combines when drawn or shown on a layer.

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace tk {

enum class DrawMode { Opaque, Blend };

class Bitmap32 {
public:
    Bitmap32();
    Bitmap32(int width, int height); // every pixel 0 (transparent black)
    // Copies size, pixels, draw mode and master alpha; the change callback
    // stays with its owner, so the copy is independent of the original.
    Bitmap32(const Bitmap32& other);
    Bitmap32& operator=(const Bitmap32& other);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool empty() const { return image_.isNull(); }

    // Resizes to width × height; all pixels become 0.
    void setSize(int width, int height);
    // Takes the pixels of `image` (converted to non-premultiplied ARGB).
    void setImage(const QImage& image);
    // The pixels, QImage::Format_ARGB32 (not premultiplied).
    const QImage& image() const {
        settle();
        return image_;
    }

    QRgb pixel(int x, int y) const { return image().pixel(x, y); }
    void setPixel(int x, int y, QRgb argb);
    void fill(QRgb argb);
    // Writable scan line; marks the bitmap changed.
    QRgb* scanLine(int y);

    DrawMode drawMode() const { return drawMode_; }
    void setDrawMode(DrawMode mode);
    int masterAlpha() const { return masterAlpha_; }
    void setMasterAlpha(int alpha); // kept within 0 … 255

    // Paints `src` with its top-left corner at (x, y), clipped to this bitmap,
    // by src's draw mode: opaque copies all four channels, blend composes by
    // src alpha × master alpha / 255.
    void draw(int x, int y, const Bitmap32& src);

    // What a painter shows for this bitmap: premultiplied for blending, or
    // with alpha forced to 255 for opaque drawing. Cached until the next change.
    const QImage& paintImage() const;

    // The same picture drawn for a screen of `ratio` device pixels to the
    // bitmap's pixel (its detail): round(width × ratio) × round(height ×
    // ratio) pixels, shown in place of the bitmap's own where the screen has
    // that ratio; positions and sizes stay in the bitmap's pixels. A copy of
    // the bitmap shows the detail its original is given, later too, until the
    // copy's pixels are changed; drawing into the bitmap draws into its detail
    // as well (a source without a detail of that ratio enlarged to it). A new
    // size or picture has no detail. Throws std::invalid_argument for an image
    // of another size or a ratio outside 1 … 4.
    void setDetail(const QImage& image, double ratio);
    void clearDetail(); // back to the bitmap's own pixels everywhere
    // A detail of `ratio` of this bitmap's own, its pixels enlarged (nearest
    // pixel), for drawing into; none at a ratio of 1. Kept when it has one of
    // that ratio already.
    void setDetailRatio(double ratio);
    // The detail for `ratio` premultiplied as paintImage() is (its device
    // pixel ratio set), or null when there is none for that ratio.
    const QImage& paintDetail(double ratio) const;
    double detailRatio() const;   // 0 without a detail
    const QImage& detail() const; // ARGB32, not premultiplied; null without one

    // A stamp that changes with every change of pixels, size, mode or master
    // alpha. No two bitmaps share one, so a stamp seen before means this very
    // bitmap is as it was then. While the bitmap has a detail, opaque pictures
    // drawn into it reach its own pixels only when those are read: a screen of
    // the detail's ratio shows the detail alone.
    quint64 revision() const { return revision_; }

    // Called after every change of pixels, size, mode or master alpha.
    void setOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }

private:
    // The detail, shared by a bitmap and its unchanged copies.
    struct Detail {
        QImage image; // ARGB32
        double ratio = 0;
        mutable QImage paint;
        mutable bool paintValid = false;
        mutable DrawMode paintMode = DrawMode::Opaque;
    };
    void changed(); // the painting copy must be made again
    // Before the pixels change: a detail of this bitmap's own, or none.
    Detail* ownDetail();
    void freshDetail(); // a new picture: an empty detail its copies share
    void notify();
    // Pixels as the painting copy holds them, by this bitmap's draw mode.
    void toPaintPixels(const QRgb* from, QRgb* to, int n) const;
    // The opaque copies into the bitmap's own pixels still to be made, by the
    // place and size they cover. A later one at the same place replaces an
    // earlier one; one partly over others makes those first, so that they
    // never overlap.
    using Place = std::tuple<int, int, int, int>; // y, x, height, width
    bool pendingOverlaps(const QRect& rect) const;
    void settle() const; // makes the copies still to be made

    mutable QImage image_;
    mutable std::map<Place, QImage> pending_;
    mutable int pendingHeight_ = 0; // the tallest
    DrawMode drawMode_ = DrawMode::Opaque;
    int masterAlpha_ = 255;
    mutable QImage paintCache_;
    mutable bool paintCacheValid_ = false;
    std::shared_ptr<Detail> detail_;
    std::function<void()> onChange_;
    quint64 revision_;
};

} // namespace tk
