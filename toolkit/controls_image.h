// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "TImage": a picture (a bitmap or an icon) shown from the control's top-left
// corner.

#include "toolkit/control.h"

#include <QImage>

#include <memory>

namespace tk {

class Image : public Control {
public:
    Image();

    // Stores a copy of `bitmap` as the picture ("Picture.Bitmap").
    void setPicture(const QImage& bitmap);
    // Shows what `other` shows: its picture, and the pictures it is given for
    // other screens, now and later.
    void setPictureFrom(const Image& other);
    const QImage& picture() const { return own_->get(); }
    QSize pictureSize() const { return own_->size; }
    // "TBitmap" or "TIcon"; empty without a picture.
    const QString& pictureClass() const { return class_; }

    // A transparent bitmap does not show the colour of its bottom-left pixel.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    // On: the control takes the picture's size. Off: the picture is drawn
    // from the top-left corner and clipped to the control.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // What the control shows, in its own size (ARGB; uncovered pixels transparent).
    QImage render() const;
    void paint(QWidget* widget) const;

    Handler onClick;

    void setProperty(const QString& path, const stream::Value& value) override;
    void setScaledPicture(const QString& path, const stream::Value& value, double ratio) override;
    void clearScaledPictures() override;
    void loaded() override;

private:
    // The picture for a screen of another device pixel ratio, shared with the
    // images showing this one's picture.
    struct Detail {
        QImage picture;      // as read, drawn for a whole scale, until made ready
        stream::Binary data; // or its bytes, when compiled into the program
        double ratio = 0;    // the screen's
        QImage shown;        // made when first painted: premultiplied, keyed, at the ratio
        bool has() const { return !shown.isNull() || !picture.isNull() || !data.isEmpty(); }
    };
    const QImage& shownDetail() const;
    void setPictureOf(const QString& className, const QImage& image);
    void pictureChanged();
    // The picture as drawn: ARGB32 premultiplied, key colour removed.
    const QImage& shown() const;

    // The control's own picture, shared with the images showing it; one read in place is
    // kept as its bytes until it is first wanted.
    struct Own {
        mutable QImage image;
        stream::Binary data;
        QSize size;
        const QImage& get() const;
    };
    std::shared_ptr<const Own> own_ = std::make_shared<Own>();
    QString class_;
    std::shared_ptr<Detail> detail_ = std::make_shared<Detail>();
    mutable QImage shown_;
    mutable bool shownValid_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

} // namespace tk
