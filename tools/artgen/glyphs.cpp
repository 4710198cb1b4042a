// SPDX-License-Identifier: GPL-3.0-or-later
// Button glyphs and the hand cursor, drawn pixel by pixel: at 18 and 32 pixels every pixel counts.
// At two and three device pixels to the game's pixel they are drawn again for those pixels, with
// the same shapes, still in the 16 standard colours and without smoothing (a key colour cannot be
// blended with).
#include "art.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

// Glyphs keep to the 16 standard colours; the bottom-left pixel (teal) is the transparent one.
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kMaroon = qRgb(128, 0, 0);

// '#' outline colour, 'o' fill colour, '.' background.
const char* const kQuestion[18] = {
    "..................", "......######......", ".....##oooo##.....", "....##oo##oo##....",
    "....#oo#..#oo#....", "....####..#oo#....", ".........##oo#....", "........##oo##....",
    ".......##oo##.....", ".......#oo##......", ".......#oo#.......", ".......####.......",
    "..................", ".......####.......", ".......#oo#.......", ".......#oo#.......",
    ".......####.......", "..................",
};

// A glyph as a square map of `size` pixels a side: '#' outline, 'o' fill, '.' background.
using GlyphMap = std::vector<std::string>;

GlyphMap mapOf(const char* const rows[18]) {
    return GlyphMap(rows, rows + 18);
}

// Two halves of 18 game pixels: the glyph in colour, and its greyed twin (grey with a white shadow
// one game pixel down and right).
QImage glyphPair(const GlyphMap& rows, QRgb outline, QRgb fill) {
    const int n = int(rows.size()), scale = n / 18;
    QImage img(2 * n, n, QImage::Format_RGB888);
    img.fill(QColor::fromRgb(kTeal));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const char c = rows[y][x];
            if (c == '#' || c == 'o')
                img.setPixel(x, y, c == '#' ? outline : fill);
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (rows[y][x] != '.' && x + scale < n && y + scale < n - scale)
                img.setPixel(n + x + scale, y + scale, kWhite);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (rows[y][x] != '.')
                img.setPixel(n + x, y, kGrey);
    return img;
}

// A red cross: two thick diagonals with a dark rim, decided at the centre of every device pixel.
GlyphMap crossMap(int scale) {
    const int n = 18 * scale;
    GlyphMap rows(n, std::string(n, '.'));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The device pixel's centre in game pixels, whose centres are whole numbers.
            const double cx = (x + 0.5) / scale - 0.5 - 8.5, cy = (y + 0.5) / scale - 0.5 - 8.5;
            const double d = std::min(std::abs(cx - cy), std::abs(cx + cy)) / std::sqrt(2.0);
            const bool inside = std::abs(cx) <= 6.5 && std::abs(cy) <= 6.5;
            rows[y][x] = !inside ? '.' : d <= 1.3 ? 'o' : d <= 2.2 ? '#' : '.';
        }
    return rows;
}

// The question mark as shapes, the line the 18-pixel map follows: a hook, two game pixels of fill
// with one of outline each side, and a square dot. Drawn at `scale` without smoothing.
GlyphMap questionMap(int scale) {
    const int n = 18 * scale;
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    QPainterPath hook(QPointF(6, 5.4));
    hook.arcTo(QRectF(6, 2.9, 6.2, 5.8), 180, -205);
    hook.cubicTo(QPointF(11.6, 8.6), QPointF(9, 9), QPointF(9, 11));
    auto stroke = [&](double w, QColor c) {
        QPen pen(c, w);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
    };
    stroke(4, Qt::black);
    p.fillRect(QRectF(7, 13, 4, 4), Qt::black);
    stroke(2, Qt::red);
    p.fillRect(QRectF(8, 14, 2, 2), Qt::red);
    p.end();
    GlyphMap rows(n, std::string(n, '.'));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QRgb c = img.pixel(x, y);
            rows[y][x] = c == qRgb(0, 0, 0) ? '#' : c == qRgb(255, 0, 0) ? 'o' : '.';
        }
    return rows;
}

// Pointing hand, fingertip in the top-left corner: '#' black, 'o' white.
const char* const kHand[] = {
    "####",          "#oo#",          "#oo#",          "#oo#",          "#oo#",          "#oo####",
    "#oo#oo####",    "#oo#oo#oo###",  "#oo#oo#oo#oo#", "#oo#oo#oo#oo#", "#ooooooooooo#", "#o##oooooooo#",
    "#oo#oooooooo#", "#ooo#ooooooo#", ".#ooooooooo#",  ".#ooooooooo#",  "..#oooooooo#",  "..#oooooooo#",
    "..##########",  "..#oooooooo#",  "..##########",
};

QImage handCursor() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    int y = 0;
    for (const char* row : kHand) {
        for (int x = 0; row[x]; ++x) {
            if (row[x] == '#')
                img.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (row[x] == 'o')
                img.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        ++y;
    }
    return img;
}

// The hand as the shapes the 32-pixel map follows, in game pixels (a pixel's square is x … x+1):
// four fingers of four pixels across sharing their outlines, the palm narrowing to the cuff, the
// thumb's crease, the cuff; one game pixel of black outline around white. Drawn at `scale` without
// smoothing (a cursor has no partial alpha), the fingertips round off and the slants run straight
// where the map has steps. The index fingertip keeps its corner: it is the hot spot.
QImage handCursor(int scale) {
    QImage img(32 * scale, 32 * scale, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    // A finger from its left edge and top down into the palm, the outer corner of its tip
    // rounded (the inner one leans on the finger before; the index finger's is the hot spot);
    // `inset` 1 gives its white inside.
    auto finger = [](double left, double top, double inset) {
        const double l = left + inset, r = left + 4 - inset, t = top + inset, radius = 2.5 - inset;
        QPainterPath path(QPointF(l, 11));
        path.lineTo(l, t);
        path.lineTo(r - radius, t);
        path.arcTo(QRectF(r - 2 * radius, t, 2 * radius, 2 * radius), 90, -90);
        path.lineTo(r, 11);
        path.closeSubpath();
        return path;
    };
    // The palm from the knuckles to the cuff: straight down, then slanting in on both sides.
    auto palm = [](double inset) {
        QPolygonF outline;
        outline << QPointF(inset, 9) << QPointF(13 - inset, 9) << QPointF(13 - inset, 13.6)
                << QPointF(12 - inset, 15) << QPointF(12 - inset, 18.5) << QPointF(2 + inset, 18.5)
                << QPointF(2 + inset, 16.4) << QPointF(inset, 13.2);
        QPainterPath path;
        path.addPolygon(outline);
        path.closeSubpath();
        return path;
    };
    const double tops[4] = {0, 5, 6, 7};
    for (int i = 0; i < 4; ++i)
        p.fillPath(finger(3 * i, tops[i], 0), Qt::black);
    p.fillPath(palm(0), Qt::black);
    for (int i = 0; i < 4; ++i)
        p.fillPath(finger(3 * i, tops[i], 1), Qt::white);
    QPainterPath belowKnuckles;
    belowKnuckles.addRect(QRectF(0, 10, 13, 8));
    p.fillPath(palm(1).intersected(belowKnuckles), Qt::white);
    // The lines within the hand are finer than its outline where the pixels allow: half a game
    // pixel, rounded up to whole device pixels. The outline keeps its full pixel, to stand out
    // against any background.
    const double fine = std::ceil(scale / 2.0) / scale;
    for (int i = 1; i < 4; ++i) {
        const double top = tops[i] + 1; // where the finger's side meets the one before it
        p.fillRect(QRectF(3 * i, top, 1, 10 - top), Qt::white);
        p.fillRect(QRectF(3 * i, top, fine, 10 - top), Qt::black);
    }
    // The thumb lies along the palm's left side, its crease running down toward the middle.
    QPen crease(Qt::black, fine);
    crease.setCapStyle(Qt::FlatCap);
    p.setPen(crease);
    QPainterPath thumb(QPointF(1.6, 11.5));
    thumb.quadTo(QPointF(3.2, 11.6), QPointF(4.6, 13.9));
    p.drawPath(thumb);
    p.setPen(Qt::NoPen);
    // The cuff, its bottom corners rounded off, and its seam with the hand.
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(2, 18, 10, 3), 1, 1);
    p.fillRect(QRectF(3, 18, 8, 2), Qt::white);
    p.fillRect(QRectF(3, 18, 8, fine), Qt::black);
    p.end();
    return img;
}

} // namespace

std::vector<Picture> glyphPictures(int scale) {
    // At 18 pixels the question mark is the hand-set map; above, the shapes it was set from.
    const QImage dunno = glyphPair(scale == 1 ? mapOf(kQuestion) : questionMap(scale), kNavy, kBlue);
    std::vector<Picture> out = {
        {"fmWinner/bbDunno.png", dunno},
        {"fmLoser/bbDunno.png", dunno},
        {"fmPictura/BitBtn1.png", glyphPair(crossMap(scale), kMaroon, kRed)},
    };
    // At 32 pixels the hand is the hand-set map; above, the shapes it was set from.
    out.push_back({"cursors/HAND.png", scale == 1 ? handCursor() : handCursor(scale)});
    return out;
}

} // namespace art
