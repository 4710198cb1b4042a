// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layered field view ("TImage32"): a background colour, one 32-bit bitmap
// at the top-left corner and an ordered list of bitmap layers over it; child
// controls appear above everything.

#include "toolkit/bitmap32.h"
#include "toolkit/control.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;

namespace tk {

class ImageView;

// The device pixel ratio of what `painter` paints into.
double devicePixelRatioOf(QPainter& painter);

// A rectangle of floats in view pixels.
struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;

    // Moves the rectangle: dx goes to left and right, dy to top and bottom.
    void offset(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Each edge rounded to the nearest whole pixel.
    QRect rounded() const;
    bool operator==(const FloatRect&) const = default;
};

class BitmapLayer {
public:
    BitmapLayer(const BitmapLayer&) = delete;
    BitmapLayer& operator=(const BitmapLayer&) = delete;

    // The layer's own bitmap; assigning copies size, pixels, mode and master alpha.
    Bitmap32& bitmap() { return bitmap_; }
    const Bitmap32& bitmap() const { return bitmap_; }
    void setBitmap(const Bitmap32& bitmap) { bitmap_ = bitmap; }

    // The whole bitmap is shown scaled into the rounded location.
    const FloatRect& location() const { return location_; }
    void setLocation(const FloatRect& location);

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Moves the layer to the top of its view's list.
    void bringToFront();
    // Position in the view's list, 0 the lowest.
    int index() const;
    ImageView& view() const { return *view_; }

    // The bitmap as painted into `size` pixels, nearest pixel; cached while
    // neither the bitmap nor the size changes. With a `ratio` the bitmap has
    // a detail for, its detail into `size` × ratio device pixels (the image's
    // device pixel ratio set); otherwise the bitmap's own pixels.
    const QImage& scaledImage(QSize size, double ratio = 1) const;

private:
    friend class ImageView;
    explicit BitmapLayer(ImageView* view);

    ImageView* view_;
    Bitmap32 bitmap_;
    FloatRect location_{0, 0, 64, 64};
    bool visible_ = true;
    int tag_ = 0;
    mutable QImage scaled_;
    mutable qint64 scaledKey_ = 0;
};

class ImageView : public Control {
public:
    ImageView();
    ~ImageView() override;

    // The bitmap drawn at (0, 0); assigning copies size, pixels, mode and master alpha.
    Bitmap32& bitmap() { return bitmap_; }
    const Bitmap32& bitmap() const { return bitmap_; }
    void setBitmap(const Bitmap32& bitmap) { bitmap_ = bitmap; }

    // When on, the control takes the size of its bitmap.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // The background is Color (clBtnFace unless set).
    QColor background() const;

    // Appends a layer at the top of the list, visible at (0, 0, 64, 64).
    BitmapLayer& addLayer();
    int layerCount() const { return int(layers_.size()); }
    BitmapLayer& layer(int index) const { return *layers_.at(std::size_t(index)); }

    // Between beginUpdate and endUpdate changes schedule no repaint;
    // changed() then asks for one.
    void beginUpdate() { ++updateCount_; }
    void endUpdate();
    void changed();

    // Background, bitmap and visible layers as the view paints them, without
    // child controls, in the control's size times `ratio` device pixels (the
    // pictures' details where they have them for that ratio).
    QImage render(double ratio = 1) const;
    void paint(QPainter& painter) const;

    Handler onClick;

    void setProperty(const QString& path, const stream::Value& value) override;
    void setScaledPicture(const QString& path, const stream::Value& value, double ratio) override;
    void clearScaledPictures() override { bitmap_.clearDetail(); }

protected:
    void applyColor(QColor color) override;

private:
    friend class BitmapLayer;
    void bitmapChanged();
    void moveToFront(BitmapLayer* layer);
    int indexOf(const BitmapLayer* layer) const;

    Bitmap32 bitmap_;
    bool autoSize_ = false;
    std::vector<std::unique_ptr<BitmapLayer>> layers_;
    int updateCount_ = 0;
};

} // namespace tk
