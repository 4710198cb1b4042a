// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writers of the picture files a form stream carries, from PNG pictures.
// Each throws std::runtime_error with a message naming what is wrong.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

namespace formc {

QImage loadPng(const QString& path);

// "Bitmap.Data": int32 width, int32 height, B,G,R,A per pixel from the top.
QByteArray spriteData(const QImage& image);
// "Picture.Data" of class TBitmap: the class name, int32 size, a 24-bit BMP.
QByteArray bitmapPictureData(const QImage& image);
// "Picture.Data" of class TIcon: the class name, then an icon file.
QByteArray iconPictureData(const QImage& image);
// "Glyph.Data": int32 size, a 4-bit BMP in the 16 VGA colours.
QByteArray glyphData(const QImage& image);

// A 24-bit uncompressed BMP file, rows from the bottom; the picture must be opaque.
QByteArray bmp24File(const QImage& image);
// A 4-bit BMP file; every pixel must be one of the 16 VGA colours.
QByteArray bmp4VgaFile(const QImage& image);
// An icon file of one 256-colour image with an AND mask from the alpha
// (alpha 0 or 255 only, at most 256 colours, at most 256×256).
QByteArray icoFile(const QImage& image);
// A monochrome cursor file: opaque black, opaque white and transparent only. The first picture
// is the cursor in the game's pixels, with its hot spot there; each further one the same cursor
// drawn for more device pixels (twice, three times its size), whose hot spot is the first's
// times that scale.
QByteArray curFile(const std::vector<QImage>& images, QPoint hotspot);

} // namespace formc
