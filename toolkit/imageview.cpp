// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/imageview.h"

#include "toolkit/controls_common.h"
#include "toolkit/pictures.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk {

namespace {

// Paints a background colour, one bitmap and an ordered list of layers, either onto a widget or,
// through render(), into an image; both take the same ImageView::paint. Changes to a layer's
// place, visibility or order, and the change callbacks of the bitmaps, end in
// ImageView::changed(), which schedules a repaint unless an update is open. The view owns its
// layers and each layer points back to it. An opaque main bitmap is copied straight into the
// painter's memory where copyOpaque allows it; the rest goes through QPainter.
class ImageViewWidget : public QWidget {
public:
    // The attribute tells Qt that this widget paints all its pixels, so Qt erases nothing
    // beforehand. ImageView::paint must therefore leave no pixel of the view unwritten.
    explicit ImageViewWidget(ImageView* view) : view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        view_->paint(painter);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the widget: pressing here and letting go elsewhere is no
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            runUserHandler(view_->onClick, view_);
    }

private:
    ImageView* view_;
};

// Nearest-pixel resampling: target pixel i takes source pixel
// floor((i + 0.5) × source size / target size).
QImage scaleNearest(const QImage& src, QSize size) {
    QImage out(size, src.format());
    const int sw = src.width(), sh = src.height();
    const int dw = size.width(), dh = size.height();
    std::vector<int> columns(static_cast<std::size_t>(dw));
    // The column map is the same for each row, so it is worked out once. From 2 source pixels to 4
    // target pixels it is 0, 0, 1, 1: x = 2 gives 5 * 2 / 8 = 1. The last x stays below sw, since
    // 2 * dw - 1 is less than 2 * dw.
    for (int x = 0; x < dw; ++x)
        columns[std::size_t(x)] = int((qint64(2 * x + 1) * sw) / (2 * qint64(dw)));
    for (int y = 0; y < dh; ++y) {
        const int sy = int((qint64(2 * y + 1) * sh) / (2 * qint64(dh)));
        // Pixels are read and written as QRgb, so the source must have 32 bits a pixel.
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < dw; ++x)
            d[x] = s[columns[std::size_t(x)]];
    }
    return out;
}

void paintBitmap(QPainter& painter, const QImage& image, const Bitmap32& bitmap, QPoint at) {
    // Opacity stays set on the painter, so it is set for each bitmap, also back to 1.0 after a
    // blended one. A master alpha of 51 gives 0.2.
    painter.setOpacity(bitmap.drawMode() == DrawMode::Blend ? bitmap.masterAlpha() / 255.0 : 1.0);
    painter.drawImage(at, image);
}

// The widest registers the processor has, chosen when the program loads.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define KRSHLN_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KRSHLN_WIDEST_VECTORS
#endif

// The two rows never overlap; said so, the loop is vectorised.
KRSHLN_WIDEST_VECTORS void copyRowOpaque(QRgb* __restrict to, const QRgb* __restrict from, int n) {
    for (int i = 0; i < n; ++i)
        to[i] = from[i] | 0xff000000u;
}

// An opaque bitmap shows its colours whatever its alpha says, as a screen
// does. Painted through QPainter it needs a copy with alpha forced to 255,
// and the field would write that copy again with every cell it draws. Where
// the painter fills a plain 32-bit image at whole-pixel offsets (a window's
// image, or one made to render into), the pixels go straight there instead,
// within the region being painted. False when the painter is of another kind.
// At a device pixel ratio other than 1 the pixels are the bitmap's detail for it.
bool copyOpaque(QPainter& painter, const Bitmap32& bitmap) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    // Writing into a shared image would detach it from the painter's buffer.
    if ((target->format() != QImage::Format_RGB32 &&
         target->format() != QImage::Format_ARGB32_Premultiplied) ||
        !target->isDetached())
        return false;
    const double ratio = target->devicePixelRatio();
    if (ratio != 1.0 && bitmap.detailRatio() != ratio)
        return false;
    const QImage& image = ratio == 1.0 ? bitmap.image() : bitmap.detail();
    // Whole device pixels, the logical ones scaled by the ratio and nothing else.
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio ||
        t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()))
        return false;
    const QPoint at(int(t.dx()), int(t.dy()));
    QRegion region = QRegion(QRect(at, image.size())) & QRegion(target->rect());
    // The region Qt is repainting (device pixels); outside it lie other widgets.
    if (const QRegion system = engine->systemClip(); !system.isEmpty())
        region &= system;
    uchar* bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    for (const QRect& r : region) {
        const int n = r.width();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            copyRowOpaque(
                reinterpret_cast<QRgb*>(bits + y * stride) + r.left(),
                reinterpret_cast<const QRgb*>(image.constScanLine(y - at.y())) + (r.left() - at.x()), n);
        }
    }
    return true;
}

} // namespace

double devicePixelRatioOf(QPainter& painter) {
    // The device really painted: a widget's painter may be sent to another image (QWidget::render).
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatio();
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

// Edges are rounded, not the size, so two rectangles sharing an edge still meet without a gap.
// Edges 0.4 and 10.6 give 0 and 11, a width of 11; a neighbour from 10.6 to 20.2 starts at 11 and
// is 9 wide.
QRect FloatRect::rounded() const {
    const int l = int(std::lround(left)), t = int(std::lround(top));
    const int r = int(std::lround(right)), b = int(std::lround(bottom));
    return QRect(QPoint(l, t), QSize(r - l, b - t));
}

// --- BitmapLayer

BitmapLayer::BitmapLayer(ImageView* view) : view_(view) {
    // The callback captures this layer's address, so the layer must not move. The view keeps
    // layers behind unique_ptr, so growing its list leaves them in place.
    bitmap_.setOnChange([this] { view_->changed(); });
}

void BitmapLayer::setLocation(const FloatRect& location) {
    if (location == location_)
        return;
    location_ = location;
    view_->changed();
}

void BitmapLayer::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    view_->changed();
}

void BitmapLayer::bringToFront() {
    view_->moveToFront(this);
}

int BitmapLayer::index() const {
    return view_->indexOf(this);
}

const QImage& BitmapLayer::scaledImage(QSize size, double ratio) const {
    const QImage* detail = ratio != 1 ? &bitmap_.paintDetail(ratio) : nullptr;
    if (!detail || detail->isNull())
        ratio = 1;
    const QImage& image = ratio == 1 ? bitmap_.paintImage() : *detail;
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    if (image.size() == pixels)
        return image;
    if (scaled_.size() != pixels || scaledKey_ != image.cacheKey()) {
        scaled_ = scaleNearest(image, pixels);
        scaled_.setDevicePixelRatio(ratio);
        scaledKey_ = image.cacheKey();
    }
    return scaled_;
}

// --- ImageView

ImageView::ImageView() : Control(new ImageViewWidget(this)) {
    // The main bitmap reports to bitmapChanged() rather than changed(), so that an auto-sized view
    // follows its size before repainting.
    bitmap_.setOnChange([this] { bitmapChanged(); });
}

ImageView::~ImageView() = default;

void ImageView::setAutoSize(bool on) {
    autoSize_ = on;
    // Switching on takes the size of a bitmap that is already there; switching off keeps the
    // present size.
    bitmapChanged();
}

QColor ImageView::background() const {
    return color().value_or(QColor(212, 208, 200));
}

void ImageView::applyColor(QColor) {
    changed();
}

BitmapLayer& ImageView::addLayer() {
    layers_.push_back(std::unique_ptr<BitmapLayer>(new BitmapLayer(this)));
    changed();
    return *layers_.back();
}

void ImageView::endUpdate() {
    // Updates nest, and repaints resume when the outermost one ends. A surplus call leaves the
    // count at 0, as a negative count would block changed().
    if (updateCount_ > 0)
        --updateCount_;
}

void ImageView::changed() {
    if (updateCount_ == 0 && widget())
        widget()->update();
}

void ImageView::bitmapChanged() {
    // An empty bitmap leaves the view's size alone rather than shrinking it to nothing.
    if (autoSize_ && !bitmap_.empty() && (width() != bitmap_.width() || height() != bitmap_.height()))
        setBounds(left(), top(), bitmap_.width(), bitmap_.height());
    changed();
}

void ImageView::moveToFront(BitmapLayer* layer) {
    auto it =
        std::find_if(layers_.begin(), layers_.end(), [layer](const auto& p) { return p.get() == layer; });
    if (it == layers_.end() || it + 1 == layers_.end())
        return;
    // The rotation keeps the order of the others: moving B in A, B, C, D gives A, C, D, B. The
    // indices of the layers that were above it drop by one.
    std::rotate(it, it + 1, layers_.end());
    changed();
}

int ImageView::indexOf(const BitmapLayer* layer) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() == layer)
            return int(i);
    return -1;
}

void ImageView::paint(QPainter& painter) const {
    // An opaque bitmap as large as the view hides the background.
    const bool covered = !bitmap_.empty() && bitmap_.drawMode() == DrawMode::Opaque &&
                         bitmap_.width() >= width() && bitmap_.height() >= height();
    if (!covered)
        painter.fillRect(QRect(0, 0, width(), height()), background());
    // Pictures drawn for the device's pixels where there are some; positions stay the view's.
    const double ratio = devicePixelRatioOf(painter);
    if (!bitmap_.empty() && (bitmap_.drawMode() != DrawMode::Opaque || !copyOpaque(painter, bitmap_))) {
        const QImage* detail = ratio != 1.0 ? &bitmap_.paintDetail(ratio) : nullptr;
        paintBitmap(painter, detail && !detail->isNull() ? *detail : bitmap_.paintImage(), bitmap_,
                    QPoint(0, 0));
    }
    for (const auto& layer : layers_) {
        if (!layer->visible() || layer->bitmap().empty())
            continue;
        const QRect target = layer->location().rounded();
        if (target.width() <= 0 || target.height() <= 0)
            continue;
        paintBitmap(painter, layer->scaledImage(target.size(), ratio), layer->bitmap(), target.topLeft());
    }
    painter.setOpacity(1.0);
}

QImage ImageView::render(double ratio) const {
    QImage out(int(std::lround(std::max(width(), 0) * ratio)),
               int(std::lround(std::max(height(), 0) * ratio)), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.setDevicePixelRatio(ratio);
    QPainter painter(&out);
    paint(painter);
    return out;
}

void ImageView::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Bitmap.Data")) {
        if (value.type != stream::ValueType::Binary)
            wrongType(path);
        bitmap_.setImage(pictures::readSprite(value.bytes));
    } else if (path == QLatin1String("Bitmap.DrawMode")) {
        bitmap_.setDrawMode(drawModeFromValue(path, value));
    } else if (path == QLatin1String("Bitmap.MasterAlpha")) {
        bitmap_.setMasterAlpha(intValue(path, value));
    } else if (path == QLatin1String("AutoSize")) {
        setAutoSize(boolValue(path, value));
    } else if (path == QLatin1String("BitmapAlign")) {
        // BitmapAlign, ScaleMode and Scale are each checked against a single value and stored
        // nowhere, because paint() puts the bitmap unscaled at the top-left corner.
        requireIdent(path, value, "baTopLeft");
    } else if (path == QLatin1String("ScaleMode")) {
        requireIdent(path, value, "smNormal");
    } else if (path == QLatin1String("Scale")) {
        if (intValue(path, value) != 1)
            throw PropertyError("only Scale = 1 is supported");
    } else if (path == QLatin1String("OnClick")) {
        onClick = handlerFor(value);
    } else {
        Control::setProperty(path, value);
    }
}

void ImageView::setScaledPicture(const QString& path, const stream::Value& value, double ratio) {
    if (path != QLatin1String("Bitmap.Data"))
        unknownProperty(path);
    if (value.type != stream::ValueType::Binary)
        wrongType(path);
    try {
        bitmap_.setDetail(pictures::atRatio(pictures::readSprite(value.bytes), bitmap_.image().size(), ratio),
                          ratio);
    } catch (const std::invalid_argument& e) {
        throw PropertyError(e.what());
    }
}

} // namespace tk
