// SPDX-License-Identifier: GPL-3.0-or-later
// Button glyphs and the hand cursor, drawn pixel by pixel: at 18 and 32 pixels every pixel counts.
#include "art.h"

#include <cmath>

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

// Two 18×18 halves: the glyph in colour, and its greyed twin (grey with a white shadow).
QImage glyphPair(const char* const rows[18], QRgb outline, QRgb fill) {
    QImage img(36, 18, QImage::Format_RGB888);
    img.fill(QColor::fromRgb(kTeal));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const char c = rows[y][x];
            if (c == '#' || c == 'o')
                img.setPixel(x, y, c == '#' ? outline : fill);
        }
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            if (rows[y][x] != '.' && x + 1 < 18 && y + 1 < 17)
                img.setPixel(18 + x + 1, y + 1, kWhite);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            if (rows[y][x] != '.')
                img.setPixel(18 + x, y, kGrey);
    return img;
}

// A red cross: two thick diagonals with a dark rim.
QImage crossPair() {
    const char* rows[18];
    static char buf[18][19];
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const double cx = x - 8.5, cy = y - 8.5;
            const double d = std::min(std::abs(cx - cy), std::abs(cx + cy)) / std::sqrt(2.0);
            const bool inside = std::abs(cx) <= 6.5 && std::abs(cy) <= 6.5;
            buf[y][x] = !inside ? '.' : d <= 1.3 ? 'o' : d <= 2.2 ? '#' : '.';
        }
        buf[y][18] = 0;
        rows[y] = buf[y];
    }
    return glyphPair(rows, kMaroon, kRed);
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

} // namespace

std::vector<Picture> glyphPictures() {
    const QImage dunno = glyphPair(kQuestion, kNavy, kBlue);
    return {
        {"fmWinner/bbDunno.png", dunno},
        {"fmLoser/bbDunno.png", dunno},
        {"fmPictura/BitBtn1.png", crossPair()},
        {"cursors/HAND.png", handCursor()},
    };
}

} // namespace art
