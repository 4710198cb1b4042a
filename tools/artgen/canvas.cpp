// SPDX-License-Identifier: GPL-3.0-or-later
#include "art.h"

#include <QPainterPath>

namespace art {

// Turns smooth drawing into hard-edged sprites. A drawing starts on a transparent canvas, is
// painted with anti-aliasing through the pen and shape helpers, and then has its partial coverage
// forced to alpha 0 or 255. Flattening onto a key colour comes after that step, because it keeps
// only pixels of alpha exactly 255. Hardening reads scan lines as QRgb, so it needs a 32-bit image
// that is not premultiplied.
QImage blankSprite(int w, int h, QColor rgb) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(rgb.red(), rgb.green(), rgb.blue(), 0).rgba());
    return img;
}

void hardenAlpha(QImage& img, QColor rgb) {
    const QRgb clear = qRgba(rgb.red(), rgb.green(), rgb.blue(), 0);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qAlpha(px) >= 128 ? (px | 0xff000000u) : clear;
        }
    }
}

QImage flattenOnKey(const QImage& sprite, QColor key) {
    QImage out(sprite.size(), QImage::Format_RGB888);
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x) {
            const QRgb px = sprite.pixel(x, y);
            out.setPixel(x, y, qAlpha(px) == 255 ? (px | 0xff000000u) : key.rgb());
        }
    return out;
}

QPen inkPen(double width, QColor c) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void blob(QPainter& p, const QPainterPath& path, QColor fill, double outline, QColor ink) {
    // A QPen of width 0 still draws a one-pixel line, so no outline needs Qt::NoPen.
    p.setPen(outline > 0 ? inkPen(outline, ink) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

void tube(QPainter& p, const QPainterPath& path, double w, QColor fill, double outline) {
    p.setBrush(Qt::NoBrush);
    // The wide stroke goes first: with w 10 and outline 2 it is 14 wide, and the 10 wide fill
    // leaves 2 showing on each side.
    p.setPen(inkPen(w + 2 * outline));
    p.drawPath(path);
    p.setPen(inkPen(w, fill));
    p.drawPath(path);
}

void beginSmooth(QPainter& p, QImage& img, int scale) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(scale, scale);
}

const std::vector<int>& pictureScales() {
    static const std::vector<int> scales = {1, 2, 3};
    return scales;
}

QString scaledPath(const QString& path, int scale) {
    if (scale == 1)
        return path;
    // The mark goes before the last dot, so the extension stays at the end.
    QString out = path;
    out.insert(path.lastIndexOf('.'), QString("@%1x").arg(scale));
    return out;
}

QImage squeeze(const QImage& img, int w, int h) {
    if (img.width() == w && img.height() == h)
        return img;
    // Integer division keeps the source index below the source size: from 4 pixels to 2, x 0 and 1
    // read 0 and 2.
    QImage out(w, h, img.format());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, img.pixel(x * img.width() / w, y * img.height() / h));
    return out;
}

} // namespace art
