// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers of the pictures a form stream carries as binary values. Each checks
// that the sizes inside the data agree with the data and throws PropertyError
// (component.h) when they do not.

#include "toolkit/formstream.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace tk::pictures {

// "Bitmap.Data": int32 width, int32 height, then B,G,R,A per pixel, rows from
// the top. The result is Format_ARGB32 (not premultiplied) holding exactly
// those bytes. It is drawn from the value's own bytes when they last or have
// an owner it can keep, until it is modified; borrowed bytes are copied. A
// 0×0 sprite gives a null image.
QImage readSprite(const stream::Binary& data);

// "Picture.Data": a class name and its data, "TBitmap" (int32 size, then a BMP
// file) or "TIcon" (an icon file).
struct Picture {
    QString className;
    QImage image; // Format_RGB32 for a TBitmap, Format_ARGB32 for a TIcon
};
Picture readPicture(QByteArrayView data);
// What readPicture would give without reading the pixels: the class and the
// size, after the same checks of the sizes inside the data. A TIcon's size is
// known only once read: it is read whole.
struct PictureHead {
    QString className;
    QSize size;
};
PictureHead readPictureHead(QByteArrayView data);

// "Glyph.Data": int32 size, then a BMP file. Format_RGB32.
QImage readGlyph(QByteArrayView data);

// A picture drawn for a whole scale (2 or 3 device pixels to the pixel of a
// picture of `size`) made ready for a screen of `ratio`: as it is when the
// ratio is that scale, scaled down smoothly to round(size × ratio) once when
// the ratio is fractional. Throws std::invalid_argument when the picture is
// not `size` times a whole scale of at least the ratio.
QImage atRatio(const QImage& picture, QSize size, double ratio);

} // namespace tk::pictures
