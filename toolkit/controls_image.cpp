// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls_image.h"

#include "toolkit/controls_common.h"
#include "toolkit/imageview.h"
#include "toolkit/pictures.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tk {

namespace {

// Forwards painting and clicks to the Image, which holds all the state.
class ImageWidget : public QWidget {
public:
    explicit ImageWidget(Image* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override { owner_->paint(this); }
    // Accepting the press keeps it from the parent and makes Qt deliver the matching release to
    // this widget.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A click counts on release, with the left button and the pointer still inside; dragging
        // off the picture before letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            runUserHandler(owner_->onClick, owner_);
    }

private:
    Image* owner_;
};

// Every pixel of the bottom-left pixel's colour becomes fully transparent.
QImage keyedOut(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides of the comparison, so only red, green and blue
    // decide: 0x00FF00FF and 0xFFFF00FF are the same key. The picture must not be empty; shown()
    // sees to that.
    const QRgb key = out.pixel(0, out.height() - 1) | 0xff000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
    }
    return out;
}

} // namespace

Image::Image() : Control(new ImageWidget(this)) {}

void Image::setPicture(const QImage& bitmap) {
    setPictureOf(bitmap.isNull() ? QString() : "TBitmap", bitmap);
}

const QImage& Image::Own::get() const {
    if (image.isNull() && !data.isEmpty()) {
        // The program's own bytes, whose sizes were checked when the form was read.
        try {
            image = pictures::readPicture(data).image;
        } catch (const PropertyError& e) {
            qWarning("%s", e.what());
        }
    }
    return image;
}

void Image::setPictureOf(const QString& className, const QImage& image) {
    auto own = std::make_shared<Own>();
    own->image = image; // shared until either side is written
    own->size = image.size();
    own_ = std::move(own);
    class_ = className;
    detail_ = std::make_shared<Detail>();
    pictureChanged();
}

void Image::setPictureFrom(const Image& other) {
    own_ = other.own_;
    class_ = other.class_;
    detail_ = other.detail_;
    pictureChanged();
}

void Image::setScaledPicture(const QString& path, const stream::Value& value, double ratio) {
    if (path != QLatin1String("Picture.Data"))
        unknownProperty(path);
    if (value.type != stream::ValueType::Binary)
        wrongType(path);
    const pictures::PictureHead head = pictures::readPictureHead(value.bytes);
    if (head.className != class_)
        throw PropertyError("the picture for another scale is of another class");
    const QSize size = pictureSize();
    const int scale = size.isEmpty() ? 0 : head.size.width() / size.width();
    if (scale < 2 || head.size != size * scale || ratio > scale || ratio < 1)
        throw PropertyError("the picture is not drawn for that scale");
    // In place: the images showing this picture show it too. Made ready when first painted, as
    // the form's own: the pictures of hidden forms never are. Bytes compiled into the program
    // are kept and read only then; others are read now.
    const bool keep = value.bytes.lasts();
    detail_->picture = keep ? QImage() : pictures::readPicture(value.bytes).image;
    detail_->data = keep ? value.bytes : stream::Binary();
    detail_->ratio = ratio;
    detail_->shown = QImage();
    widget()->update();
}

void Image::clearScaledPictures() {
    detail_->picture = QImage();
    detail_->data = stream::Binary();
    detail_->shown = QImage();
    detail_->ratio = 0;
    widget()->update();
}

const QImage& Image::shownDetail() const {
    Detail& d = *detail_;
    if (d.shown.isNull() && d.has()) {
        // Only what is shown stays in memory: the picture as read goes once it is made ready.
        const QImage picture = std::exchange(d.picture, QImage());
        QImage read = picture;
        if (read.isNull()) {
            try {
                read = pictures::readPicture(d.data).image;
            } catch (const PropertyError&) {
                d.data = stream::Binary(); // its head was sound, its pixels are not: the form's own shows
                return d.shown;
            }
        }
        // Keyed out before any scaling down, so that no blend of the key colour is left at the edges.
        const QImage keyed = transparent_ && class_ == QLatin1String("TBitmap") ? keyedOut(read) : read;
        d.shown = pictures::atRatio(keyed, pictureSize(), d.ratio)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        d.shown.setDevicePixelRatio(d.ratio);
    }
    return d.shown;
}

void Image::setTransparent(bool on) {
    transparent_ = on;
    detail_->shown = QImage(); // made again from its bytes, if it has them; else the form's own shows
    pictureChanged();
}

void Image::setAutoSize(bool on) {
    autoSize_ = on;
    pictureChanged();
}

void Image::pictureChanged() {
    // Made when first painted: the pictures of hidden forms never are.
    shown_ = QImage();
    shownValid_ = false;
    if (autoSize_ && !pictureSize().isEmpty())
        setBounds(left(), top(), pictureSize().width(), pictureSize().height());
    widget()->update();
}

const QImage& Image::shown() const {
    if (!shownValid_) {
        const QImage& picture = this->picture();
        if (picture.isNull())
            shown_ = QImage();
        else if (transparent_ && class_ == QLatin1String("TBitmap"))
            shown_ = keyedOut(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        else
            shown_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shownValid_ = true;
    }
    return shown_;
}

void Image::paint(QWidget* widget) const {
    const QImage& image = shown();
    if (image.isNull())
        return;
    QPainter p(widget);
    // Drawn for the screen's pixels where there is such a picture.
    const bool detailed = detail_->has() && detail_->ratio == devicePixelRatioOf(p);
    const QImage& detail = detailed ? shownDetail() : image;
    p.drawImage(0, 0, detail.isNull() ? image : detail);
}

QImage Image::render() const {
    QImage out(std::max(width(), 0), std::max(height(), 0), QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    // A new QImage holds uninitialised memory; clearing it makes the area outside the picture
    // transparent.
    out.fill(0);
    if (const QImage& image = shown(); !image.isNull()) {
        QPainter p(&out);
        p.drawImage(0, 0, image);
    }
    return out;
}

// Restacking waits for loading, since stackAsGraphic can only go below siblings that already
// exist.
void Image::loaded() {
    Control::loaded();
    stackAsGraphic(widget());
}

void Image::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Picture.Data")) {
        if (value.type != stream::ValueType::Binary)
            wrongType(path);
        const pictures::PictureHead head =
            value.bytes.lasts() ? pictures::readPictureHead(value.bytes) : pictures::PictureHead();
        if (head.className == QLatin1String("TBitmap")) {
            // Compiled into the program: read when first wanted, as hidden forms' pictures may never be.
            auto own = std::make_shared<Own>();
            own->data = value.bytes;
            own->size = head.size;
            own_ = std::move(own);
            class_ = head.className;
            pictureChanged();
        } else {
            const pictures::Picture picture = pictures::readPicture(value.bytes);
            setPictureOf(picture.className, picture.image);
        }
    } else if (path == QLatin1String("Transparent")) {
        setTransparent(boolValue(path, value));
    } else if (path == QLatin1String("AutoSize")) {
        setAutoSize(boolValue(path, value));
    } else if (path == QLatin1String("OnClick")) {
        onClick = handlerFor(value);
    } else {
        Control::setProperty(path, value);
    }
}

} // namespace tk
