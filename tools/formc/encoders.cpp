// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoders.h"

#include <QImageReader>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace formc {

namespace {

// Turns pictures in memory into byte arrays laid out as BMP, icon, cursor and form stream data.
// The encoders first convert to 32-bit ARGB, so that scan lines can be read as QRgb, then append
// headers and pixels through the little-endian helpers. Sizes and offsets go out ahead of the
// bytes they describe, so a change to what is appended must be matched in the sums above it. The
// picture and glyph writers only put a class name or a size before a complete file made by the
// others. Bad input ends in an exception, so a caller never gets a partial result.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Low byte first whatever the host's order, and bits above the sixteenth are dropped: 0x1234 goes
// out as 34 12.
void put16(QByteArray& out, std::uint32_t v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8 & 0xff));
}
void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// The length takes a single byte, so the text may have at most 255 bytes; no terminator follows.
// "TIcon" becomes 05 and its five letters.
void putShortString(QByteArray& out, const char* s) {
    const QByteArray bytes(s);
    out.append(char(bytes.size()));
    out.append(bytes);
}

// The order Windows gives the 16 standard colours.
constexpr std::array<QRgb, 16> kVga = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Rows count from the top, as in QImage, even where the caller walks them from the bottom.
QString at(int x, int y) {
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}
QString rgbText(QRgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Always 14 bytes; `offBits` is counted from the "BM" and must cover both headers and any colour
// table.
void fileHeader(QByteArray& out, std::uint32_t fileSize, std::uint32_t offBits) {
    out.append("BM", 2);
    put32(out, fileSize);
    put32(out, 0);
    put32(out, offBits);
}

// Always 40 bytes. A positive height means rows stored from the bottom, which is why the writers
// loop downwards; icons and cursors pass twice the picture's height.
void infoHeader(QByteArray& out, int width, int height, int bpp, std::uint32_t imageSize, int colours) {
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, std::uint32_t(bpp));
    put32(out, 0); // uncompressed
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, std::uint32_t(colours));
    put32(out, 0);
}

// Rows are padded to whole 32-bit units, so the division must come before the multiplication: 5
// pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, 16 bytes.
int rowBytes(int width, int bpp) {
    return (width * bpp + 31) / 32 * 4;
}

// Colours are not premultiplied by alpha in this format, so they can be compared and stored as
// they are.
QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Expects an image from argb(), since it reads each line as QRgb.
void requireOpaque(const QImage& img, const char* what) {
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                fail(QStringLiteral("%1 must be opaque: pixel %2 has alpha %3")
                         .arg(QLatin1String(what), at(x, y))
                         .arg(qAlpha(line[x])));
    }
}

// The XOR and AND bitmaps of an icon or cursor image, rows from the bottom.
void appendMask(QByteArray& out, const QImage& img) {
    const int stride = rowBytes(img.width(), 1);
    for (int y = img.height() - 1; y >= 0; --y) {
        // Zero means opaque, so only the transparent pixels need a bit, and the padding is already
        // in place.
        QByteArray row(stride, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
}

} // namespace

QImage loadPng(const QString& path) {
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("cannot read PNG '%1': %2").arg(path, reader.errorString()));
    return image;
}

QByteArray spriteData(const QImage& image) {
    const QImage img = argb(image);
    QByteArray out;
    out.reserve(8 + qsizetype(img.width()) * img.height() * 4);
    // These two fields are the 8 bytes that writeAligned() skips to find the pixels; the two must
    // agree.
    put32(out, std::uint32_t(img.width()));
    put32(out, std::uint32_t(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Written byte by byte, so the order does not depend on the host. Four bytes a pixel
            // leave no row padding to add.
            const char px[4] = {char(qBlue(line[x])), char(qGreen(line[x])), char(qRed(line[x])),
                                char(qAlpha(line[x]))};
            out.append(px, 4);
        }
    }
    return out;
}

QByteArray bmp24File(const QImage& image) {
    const QImage img = argb(image);
    requireOpaque(img, "a bitmap");
    const int stride = rowBytes(img.width(), 24);
    const std::uint32_t imageSize = std::uint32_t(stride) * std::uint32_t(img.height());
    QByteArray out;
    // The pixels start after 14 + 40 = 54 bytes of headers. A 2x2 picture has rows of 8 bytes, so
    // its file takes 54 + 16 = 70.
    fileHeader(out, 54 + imageSize, 54);
    infoHeader(out, img.width(), img.height(), 24, imageSize, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

QByteArray bmp4VgaFile(const QImage& image) {
    const QImage img = argb(image);
    const int stride = rowBytes(img.width(), 4);
    const std::uint32_t imageSize = std::uint32_t(stride) * std::uint32_t(img.height());
    // A table of 16 four-byte colours sits between headers and pixels, which puts the pixels at
    // 118.
    const std::uint32_t offBits = 54 + 16 * 4;
    QByteArray out;
    fileHeader(out, offBits + imageSize, offBits);
    infoHeader(out, img.width(), img.height(), 4, imageSize, 16);
    for (QRgb c : kVga) {
        const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        out.append(entry, 4);
    }
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Only an exact, opaque match counts; a near colour is refused rather than rounded.
            int index = -1;
            for (int i = 0; i < 16; ++i)
                if (qAlpha(c) == 255 && (c & 0xffffff) == (kVga[i] & 0xffffff))
                    index = i;
            if (index < 0)
                fail(QStringLiteral("glyph pixel %1 has colour %2 alpha %3, not one of the 16 VGA colours")
                         .arg(at(x, y), rgbText(c))
                         .arg(qAlpha(c)));
            // Two pixels share a byte, the left one in the high half: indexes 9 and 12 give 0x9c.
            // An odd width leaves the last low half zero.
            row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        out.append(row);
    }
    return out;
}

QByteArray icoFile(const QImage& image) {
    const QImage img = argb(image);
    if (img.width() > 256 || img.height() > 256)
        fail(QStringLiteral("an icon of %1x%2 is larger than 256x256").arg(img.width()).arg(img.height()));

    // Transparent pixels are black in the colour bitmap, as the AND mask
    // wants, unless 256 other colours leave no room for black.
    std::map<QRgb, int> index;
    // Colours in the order first met; `index` maps each one back to its place here.
    std::vector<QRgb> palette;
    bool anyTransparent = false;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255)
                fail(QStringLiteral("icon pixel %1 has alpha %2; only 0 and 255 can be masked")
                         .arg(at(x, y))
                         .arg(alpha));
            anyTransparent = anyTransparent || alpha == 0;
            // The size is taken before the push, so it is the place the new colour is about to
            // get. A colour already known changes neither container.
            if (alpha == 255 && index.emplace(line[x] & 0xffffff, int(palette.size())).second)
                palette.push_back(line[x] & 0xffffff);
            if (palette.size() > 256)
                fail(QStringLiteral("the icon has more than 256 colours"));
        }
    }
    int transparentIndex = 0;
    if (anyTransparent) {
        // Black may already be an opaque colour, and is then shared. With three other colours it
        // becomes entry 3; with 256 it would be entry 256, which no byte can hold, so it is taken
        // out again.
        if (index.emplace(0u, int(palette.size())).second) {
            if (palette.size() < 256)
                palette.push_back(0u);
            else
                index.erase(0u);
        }
        // Without black, transparent pixels borrow entry 0, whatever its colour.
        transparentIndex = index.count(0u) ? index[0u] : 0;
    }
    // One palette index per pixel, rows from the top and unpadded. The lookup cannot miss, as the
    // first pass entered every opaque colour.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            pixels.push_back(
                std::uint8_t(qAlpha(line[x]) == 0 ? transparentIndex : index.at(line[x] & 0xffffff)));
    }

    const int stride = rowBytes(img.width(), 8);
    const std::uint32_t xorSize = std::uint32_t(stride) * img.height();
    const std::uint32_t andSize = std::uint32_t(rowBytes(img.width(), 1)) * img.height();
    // Header, full colour table and both bitmaps: for 16x16 that is 40 + 1024 + 256 + 64 = 1384.
    const std::uint32_t dibSize = 40 + 256 * 4 + xorSize + andSize;

    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, 1); // one image
    // The directory holds each side in one byte, where 0 stands for 256; the mask makes 256 wrap
    // to that.
    out.append(char(img.width() & 0xff));
    out.append(char(img.height() & 0xff));
    out.append('\0'); // 256 colours
    out.append('\0');
    put16(out, 1);
    put16(out, 8);
    put32(out, dibSize);
    // The image follows the 6-byte header and its single 16-byte directory entry.
    put32(out, 6 + 16);
    // The height counts the colour rows and the mask rows together, hence the doubling.
    infoHeader(out, img.width(), img.height() * 2, 8, xorSize + andSize, 256);
    for (int i = 0; i < 256; ++i) {
        // Unused entries are filled with black, because the sizes and offsets assume all 256.
        const QRgb c = i < int(palette.size()) ? palette[std::size_t(i)] : 0;
        const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        out.append(entry, 4);
    }
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < img.width(); ++x)
            row[x] = char(pixels[std::size_t(y) * img.width() + x]);
        out.append(row);
    }
    appendMask(out, img);
    return out;
}

namespace {

// One monochrome cursor image: its DIB (colours black and white, the XOR rows, the AND mask).
QByteArray cursorImage(const QImage& img) {
    const int stride = rowBytes(img.width(), 1);
    // Both bitmaps have one bit a pixel and so the same size: at 32x32, 4 * 32 = 128 bytes each.
    const std::uint32_t maskSize = std::uint32_t(stride) * img.height();
    QByteArray out;
    infoHeader(out, img.width(), img.height() * 2, 1, 2 * maskSize, 2);
    // Entry 0 is black and entry 1 white, so below a set bit means white.
    put32(out, 0x00000000);
    put32(out, 0x00ffffff);
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // The bit stays 0 here and appendMask() sets the mask bit, a pair that leaves the
            // screen unchanged. Testing this first also lets a transparent pixel have any colour.
            if (qAlpha(c) == 0)
                continue;
            const QRgb rgb = c & 0xffffff;
            if (qAlpha(c) != 255 || (rgb != 0 && rgb != 0xffffff))
                fail(QStringLiteral("cursor pixel %1 is %2 alpha %3: only black, white or transparent")
                         .arg(at(x, y), rgbText(c))
                         .arg(qAlpha(c)));
            if (rgb == 0xffffff)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    appendMask(out, img);
    return out;
}

} // namespace

QByteArray curFile(const std::vector<QImage>& images, QPoint hotspot) {
    if (images.empty())
        fail(QStringLiteral("a cursor needs a picture"));
    std::vector<QImage> imgs;
    for (const QImage& image : images)
        imgs.push_back(argb(image));
    const QSize base = imgs.front().size();
    // For a width of 32, x may run from 0 to 31. An empty first picture contains no point, so it
    // fails here, before its width is used as a divisor.
    if (!QRect(QPoint(), base).contains(hotspot))
        fail(QStringLiteral("the hot spot %1 lies outside the cursor").arg(at(hotspot.x(), hotspot.y())));
    std::vector<int> scales;
    for (const QImage& img : imgs) {
        if (img.width() > 256 || img.height() > 256)
            fail(QStringLiteral("a cursor of %1x%2 is larger than 256x256")
                     .arg(img.width())
                     .arg(img.height()));
        // The division rounds down, and the size comparison catches the remainder: 48x48 against
        // 32x32 gives scale 1 and is refused. The first picture takes scale 1, so another of its
        // size is a duplicate.
        const int scale = img.width() / base.width();
        if (scale < 1 || img.size() != base * scale ||
            std::find(scales.begin(), scales.end(), scale) != scales.end())
            fail(
                QStringLiteral("a cursor picture of %1x%2 is not the first one's %3x%4 at a scale of its own")
                    .arg(img.width())
                    .arg(img.height())
                    .arg(base.width())
                    .arg(base.height()));
        scales.push_back(scale);
    }

    // The header, one directory entry per picture (its hot spot that of the first times its
    // scale), then the pictures.
    QByteArray out;
    put16(out, 0);
    put16(out, 2); // cursor
    put16(out, std::uint32_t(imgs.size()));
    // Built before the directory, whose entries need each size and offset.
    std::vector<QByteArray> dibs;
    for (const QImage& img : imgs)
        dibs.push_back(cursorImage(img));
    // The first picture starts after the whole directory: with two, at 6 + 32 = 38. If it takes
    // 304 bytes, the second starts at 342.
    std::uint32_t offset = 6 + 16 * std::uint32_t(imgs.size());
    for (std::size_t i = 0; i < imgs.size(); ++i) {
        out.append(char(imgs[i].width() & 0xff));
        out.append(char(imgs[i].height() & 0xff));
        out.append(char(2));
        out.append('\0');
        // A cursor entry holds the hot spot in the two fields where an icon's has planes and bit
        // depth. Hot spot (3, 5) at scale 2 is stored as (6, 10).
        put16(out, std::uint32_t(hotspot.x() * scales[i]));
        put16(out, std::uint32_t(hotspot.y() * scales[i]));
        put32(out, std::uint32_t(dibs[i].size()));
        put32(out, offset);
        offset += std::uint32_t(dibs[i].size());
    }
    // Must keep the directory's order, or the offsets would point at the wrong pictures.
    for (const QByteArray& dib : dibs)
        out.append(dib);
    return out;
}

QByteArray bitmapPictureData(const QImage& image) {
    const QByteArray bmp = bmp24File(image);
    QByteArray out;
    putShortString(out, "TBitmap");
    put32(out, std::uint32_t(bmp.size()));
    out.append(bmp);
    return out;
}

QByteArray iconPictureData(const QImage& image) {
    QByteArray out;
    // No size follows the name here, unlike the bitmap's data.
    putShortString(out, "TIcon");
    out.append(icoFile(image));
    return out;
}

QByteArray glyphData(const QImage& image) {
    const QByteArray bmp = bmp4VgaFile(image);
    QByteArray out;
    // The size comes first, with no class name before it.
    put32(out, std::uint32_t(bmp.size()));
    out.append(bmp);
    return out;
}

} // namespace formc
