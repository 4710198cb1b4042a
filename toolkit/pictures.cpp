// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/pictures.h"

#include "toolkit/component.h"

#include <QBuffer>
#include <QImageReader>

#include <bit>
#include <cstring>

namespace tk::pictures {

namespace {

// Turns picture bytes from a stream into QImages: raw sprites, BMP and icon files, and pictures
// led by a class name. Sizes and offsets are checked against the data before pixels are used or Qt
// decodes them, and bad data ends in a PropertyError thrown here. BMP data passes through
// checkedBmp, then decode, then a conversion to one fixed pixel format; readPictureHead stops
// after the check for a bitmap and takes the size from its header. atRatio works on a finished
// image instead, and throws std::invalid_argument when its arguments do not fit together.
[[noreturn]] void fail(const QString& what) {
    throw PropertyError(what.toStdString());
}

// Reads a little-endian value byte by byte, so `p` needs no alignment and the machine's byte order
// does not matter: 2A 01 00 00 gives 298. The caller makes sure that four bytes are there.
std::uint32_t u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}
// The same bits read as signed: FF FF FF FF gives -1. BMP heights need this, as they may be
// negative.
std::int32_t i32(const char* p) {
    return static_cast<std::int32_t>(u32(p));
}
std::uint16_t u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | b[1] << 8);
}

// Releases the shared copy of a stream value once the last image using it goes.
void releaseBytes(void* info) {
    delete static_cast<QByteArray*>(info);
}

// Qt's readers tolerate a lot; check what they would silently get wrong first:
// the file size field and, for uncompressed data, that the pixels are there.
void checkBmp(const char* p, qsizetype size, const char* what) {
    // The 14-byte file header and the 40-byte info header; every field read below lies within
    // them.
    constexpr qsizetype kHeaders = 14 + 40;
    if (size < kHeaders)
        fail(QStringLiteral("%1: a BMP file of %2 bytes is too short").arg(QLatin1String(what)).arg(size));
    if (p[0] != 'B' || p[1] != 'M')
        fail(QStringLiteral("%1: not a BMP file").arg(QLatin1String(what)));
    const std::uint32_t fileSize = u32(p + 2);
    if (fileSize != static_cast<std::uint64_t>(size))
        fail(QStringLiteral("%1: the BMP says %2 bytes, its data has %3")
                 .arg(QLatin1String(what))
                 .arg(fileSize)
                 .arg(size));
    const std::uint32_t offBits = u32(p + 10);
    const std::int32_t width = i32(p + 18);
    const std::int32_t height = i32(p + 22);
    const std::uint16_t bpp = u16(p + 28);
    const std::uint32_t compression = u32(p + 30);
    // A negative height is valid and means that the rows are stored top down. The limits also keep
    // the row arithmetic below within 64 bits and let readPictureHead negate the height without
    // overflow.
    if (width <= 0 || height == 0 || width > 32768 || height > 32768 || height < -32768)
        fail(QStringLiteral("%1: bad BMP size %2x%3").arg(QLatin1String(what)).arg(width).arg(height));
    if (offBits > static_cast<std::uint64_t>(size))
        fail(QStringLiteral("%1: the BMP pixels start past its end").arg(QLatin1String(what)));
    // Only uncompressed data has a length that follows from the header; other kinds are left to
    // Qt's reader.
    if (compression == 0) {
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 +
        // 31) / 32 is 4, so the row takes 16 bytes.
        const std::uint64_t row = (std::uint64_t(width) * bpp + 31) / 32 * 4;
        const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
        if (offBits + row * rows > static_cast<std::uint64_t>(size))
            fail(QStringLiteral("%1: the BMP's %2x%3 pixels run past its %4 bytes")
                     .arg(QLatin1String(what))
                     .arg(width)
                     .arg(height)
                     .arg(size));
    }
}

QImage decode(const QByteArray& file, const char* format, const char* what) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The caller's format name alone picks the reader; the content is not used to choose another.
    reader.setDecideFormatFromContent(false);
    // BMP is built in; probing the plugins first would load every one of them.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), reader.errorString()));
    return image;
}

// The BMP file after its size field, checked.
QByteArrayView checkedBmp(QByteArrayView data, qsizetype offset, const char* what) {
    if (data.size() - offset < 4)
        fail(QStringLiteral("%1: the BMP size runs past the end").arg(QLatin1String(what)));
    const std::uint32_t size = u32(data.constData() + offset);
    const qsizetype rest = data.size() - offset - 4;
    // The announced size must match exactly, so trailing bytes are refused too. In a TBitmap
    // picture of 70 bytes the class name takes 8 and the size field 4, which leaves 58 for the
    // BMP.
    if (size != static_cast<std::uint64_t>(rest))
        fail(QStringLiteral("%1: a BMP of %2 bytes announced, %3 present")
                 .arg(QLatin1String(what))
                 .arg(size)
                 .arg(rest));
    const char* bmp = data.constData() + offset + 4;
    checkBmp(bmp, rest, what);
    // A view into `data`, not a copy; it must not outlive those bytes.
    return {bmp, rest};
}

QImage readBmp(QByteArrayView data, qsizetype offset, const char* what) {
    const QByteArrayView bmp = checkedBmp(data, offset, what);
    // fromRawData wraps the bytes without copying; they need to last only until decode returns.
    QImage image = decode(QByteArray::fromRawData(bmp.data(), bmp.size()), "bmp", what);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage readIcon(QByteArrayView data, qsizetype offset) {
    const char* p = data.constData() + offset;
    // Unlike a BMP here, an icon has no size field in front: it takes all the data from `offset`
    // on.
    const qsizetype size = data.size() - offset;
    if (size < 6 + 16)
        fail(QStringLiteral("TIcon: an icon file of %1 bytes is too short").arg(size));
    // The reserved word must be 0 and the type 1, which marks icons; cursor files have type 2.
    if (u16(p) != 0 || u16(p + 2) != 1)
        fail(QStringLiteral("TIcon: not an icon file"));
    const int count = u16(p + 4);
    if (count == 0)
        fail(QStringLiteral("TIcon: the icon file holds no image"));
    // Makes the entry reads in the loop below stay inside the data: two images need 6 + 32 = 38
    // bytes.
    if (6 + 16 * qsizetype(count) > size)
        fail(QStringLiteral("TIcon: the icon directory runs past the end"));
    for (int i = 0; i < count; ++i) {
        const char* entry = p + 6 + 16 * i;
        // Held in 64 bits so that the sum of two large 32-bit fields cannot wrap round and pass
        // the test. Offsets count from the start of the icon file, not of `data`.
        const std::uint64_t bytes = u32(entry + 8);
        const std::uint64_t at = u32(entry + 12);
        if (at + bytes > static_cast<std::uint64_t>(size))
            fail(QStringLiteral("TIcon: image %1 of %2 bytes at %3 runs past the %4 bytes of the file")
                     .arg(i)
                     .arg(bytes)
                     .arg(at)
                     .arg(size));
    }
    QImage image = decode(QByteArray::fromRawData(p, size), "ico", "TIcon");
    // Keeps the alpha channel, which the RGB32 of readBmp has no use for.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage readSprite(const stream::Binary& data) {
    if (data.size() < 8)
        fail(QStringLiteral("sprite data of %1 bytes has no size").arg(data.size()));
    const std::int32_t width = i32(data.constData());
    const std::int32_t height = i32(data.constData() + 4);
    if (width < 0 || height < 0 || width > 32768 || height > 32768)
        fail(QStringLiteral("bad sprite size %1x%2").arg(width).arg(height));
    // Two 32-bit sizes, then four bytes a pixel: a 2x3 sprite needs 8 + 24 = 32 bytes. At the
    // largest size the pixels alone take 2^32 bytes, hence the 64-bit product.
    const std::int64_t need = 8 + std::int64_t(width) * height * 4;
    if (need != data.size())
        fail(QStringLiteral("a %1x%2 sprite needs %3 bytes, the data has %4")
                 .arg(width)
                 .arg(height)
                 .arg(need)
                 .arg(data.size()));
    // An empty sprite is valid, not an error, and gives a null image; its data is the 8 size bytes
    // alone.
    if (width == 0 || height == 0)
        return QImage();

    // Format_ARGB32 keeps each pixel as one 32-bit 0xAARRGGBB, which on a
    // little-endian machine is exactly the stream's B,G,R,A bytes.
    const char* pixels = data.constData() + 8;
    if constexpr (std::endian::native == std::endian::little) {
        const auto* bits = reinterpret_cast<const uchar*>(pixels);
        // QImage wants the rows of a wrapped buffer aligned to 32 bits. Data at any other address
        // falls through to the copy below.
        if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0) {
            // Bytes that last need no owner; Qt copies them before any change.
            if (data.lasts())
                return QImage(bits, width, height, width * 4, QImage::Format_ARGB32);
            // The new QByteArray shares the owner's bytes and keeps them alive for the image; Qt
            // hands it to releaseBytes when the last copy of the image is gone.
            if (const QByteArray* owner = data.owner())
                return QImage(bits, width, height, width * 4, QImage::Format_ARGB32, releaseBytes,
                              new QByteArray(*owner));
        }
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            fail(QStringLiteral("no memory for a %1x%2 sprite").arg(width).arg(height));
        // One copy covers all rows, since a row of width * 4 bytes needs no padding in QImage.
        std::memcpy(image.bits(), pixels, std::size_t(width) * height * 4);
        return image;
    } else {
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            fail(QStringLiteral("no memory for a %1x%2 sprite").arg(width).arg(height));
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const auto* b =
                    reinterpret_cast<const unsigned char*>(pixels + (std::size_t(y) * width + x) * 4);
                // Builds the pixel by value from the stream's B,G,R,A order, as the bytes cannot
                // be used in place here.
                line[x] = qRgba(b[2], b[1], b[0], b[3]);
            }
        }
        return image;
    }
}

namespace {

// The class name a picture's data starts with; the data of its class follow at 1 + its length.
QString pictureClass(QByteArrayView data) {
    if (data.isEmpty())
        fail(QStringLiteral("empty picture data"));
    // Read as unsigned, so that a length of 128 or more does not turn negative. "TBitmap" is the
    // byte 7 and seven letters, and its data starts at 8.
    const qsizetype nameLength = quint8(data[0]);
    if (1 + nameLength > data.size())
        fail(QStringLiteral("the picture's class name runs past the end"));
    // Latin-1 gives one character per byte, so callers can use the string's size as a byte count
    // to find where the data starts.
    return QString::fromLatin1(data.constData() + 1, nameLength);
}

} // namespace

Picture readPicture(QByteArrayView data) {
    Picture picture;
    picture.className = pictureClass(data);
    const qsizetype at = 1 + picture.className.size();
    if (picture.className == QLatin1String("TBitmap"))
        picture.image = readBmp(data, at, "TBitmap");
    else if (picture.className == QLatin1String("TIcon"))
        picture.image = readIcon(data, at);
    else
        fail(QStringLiteral("unknown picture class '%1'").arg(picture.className));
    return picture;
}

PictureHead readPictureHead(QByteArrayView data) {
    const QString className = pictureClass(data);
    // Any other class is decoded in full just to learn its size, and an unknown one fails in
    // readPicture.
    if (className != QLatin1String("TBitmap"))
        return {className, readPicture(data).image.size()};
    const QByteArrayView bmp = checkedBmp(data, 1 + className.size(), "TBitmap");
    const std::int32_t height = i32(bmp.data() + 22);
    return {className, QSize(i32(bmp.data() + 18), height < 0 ? -height : height)};
}

// A glyph has no class name in front; its data starts directly with the four-byte BMP size.
QImage readGlyph(QByteArrayView data) {
    return readBmp(data, 0, "glyph");
}

QImage atRatio(const QImage& picture, QSize size, double ratio) {
    // How many picture pixels stand for one unit of `size`; the empty case is set apart to avoid
    // dividing by zero.
    const int scale = size.isEmpty() ? 0 : picture.width() / size.width();
    // The picture must be an exact whole multiple, at least 2, of `size`, and the ratio must lie
    // from 1 to that multiple, so the picture is never enlarged. A 32x32 picture for size 16x16
    // has scale 2; one 33 wide is refused.
    if (size.isEmpty() || scale < 2 || picture.size() != size * scale || ratio > scale || ratio < 1)
        throw std::invalid_argument("the picture is not drawn for that scale");
    // Each side is rounded by itself: 16x16 at ratio 1.5 gives 24x24.
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    // At the full ratio the picture is returned as it is, in its own format.
    if (pixels == picture.size())
        return picture;
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32)
            .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The colours and the alpha apart: a sprite's transparent pixels carry the colour it is
    // copied over with (the empty cell's grey), which its edges then blend with, as they do in
    // the drawing; and its alpha says how much of the edge pixel the drawing covers.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage colours(argb.size(), QImage::Format_RGB32);
    QImage alpha(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* c = reinterpret_cast<QRgb*>(colours.scanLine(y));
        uchar* a = alpha.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha is forced to opaque, so the colours of transparent pixels take part in the
            // scaling with full weight.
            c[x] = s[x] | 0xff000000u;
            a[x] = uchar(qAlpha(s[x]));
        }
    }
    const QImage c = colours.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage a = alpha.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(pixels, QImage::Format_ARGB32);
    // Both halves were scaled to the same size, so their rows and columns match one to one.
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(c.constScanLine(y));
        const uchar* from = a.constScanLine(y);
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Puts the scaled alpha over the scaled colour without multiplying them: colour FF102030
        // with alpha 80 gives 80102030.
        for (int x = 0; x < pixels.width(); ++x)
            d[x] = (s[x] & 0x00ffffffu) | (quint32(from[x]) << 24);
    }
    return out;
}

} // namespace tk::pictures
