// SPDX-License-Identifier: GPL-3.0-or-later
// The four kinds of office equipment, each a drawing of its own in a 64×64 box standing on the box's
// bottom edge, wide enough that the hero's gloves meet its side when he carries it.
#include "art.h"

#include <QPainterPath>

#include <stdexcept>
#include <string>

namespace art {
namespace {

// Paints the equipment sprites and gathers them, with two plain backgrounds, into a list of named
// pictures. itemPictures asks itemSprite for each kind; that prepares an image and a painter, lets
// drawItem pick the drawing by its zero-based kind, and hardens the alpha once painting has ended.
// Each drawing is layered from back to front, with later shapes hiding the joints and edges of
// earlier ones, so the order of the calls matters.
const QColor kBeige(240, 230, 192);
const QColor kBeigeShade(204, 190, 148);
const QColor kSlot(64, 60, 70);
const QColor kLedGreen(70, 220, 90);
const QColor kLedAmber(255, 168, 40);

QPainterPath rounded(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

void dot(QPainter& p, QPointF c, double r, QColor fill, double outline = 1.2) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    blob(p, path, fill, outline);
}

void line(QPainter& p, QPointF a, QPointF b, double w, QColor c) {
    p.setPen(inkPen(w, c));
    p.drawLine(a, b);
}

// A beige tower standing upright, drives on top, power button below.
void tower(QPainter& p) {
    // The side and top go first; the front panel, from x 10 to 53 and from y 5, overlaps their
    // inner edges at x = 52 and y = 6 and closes the seams.
    QPainterPath side;
    side.moveTo(52, 6);
    side.lineTo(58, 2);
    side.lineTo(58, 60);
    side.lineTo(52, 63);
    side.closeSubpath();
    blob(p, side, kBeigeShade);
    QPainterPath top;
    top.moveTo(11, 6);
    top.lineTo(17, 2);
    top.lineTo(58, 2);
    top.lineTo(52, 6);
    top.closeSubpath();
    blob(p, top, QColor(250, 244, 216));
    blob(p, rounded(10, 5, 43, 58, 2.5), kBeige);
    for (double y : {10.0, 20.0}) {
        blob(p, rounded(15, y, 33, 7, 1), QColor(226, 214, 172), 1.4);
        line(p, {19, y + 3.5}, {38, y + 3.5}, 1.6, kSlot);
        dot(p, {43.5, y + 3.5}, 1.4, kSlot, 0);
    }
    blob(p, rounded(22, 31, 19, 4, 1), kSlot, 1.2);
    dot(p, {31.5, 44}, 4.2, QColor(200, 60, 50), 1.6);
    dot(p, {18, 44}, 1.8, kLedGreen, 1);
    dot(p, {45, 44}, 1.8, kLedAmber, 1);
    // Three vent lines, at 52, 55 and 58; whole steps are exact in a double, so the last one is
    // not lost to rounding.
    for (double y = 52; y <= 58; y += 3)
        line(p, {17, y}, {46, y}, 1.3, QColor(150, 136, 100));
}

// A printer: paper in the tray behind, a printed sheet coming out of the front.
void printer(QPainter& p) {
    const QColor body(172, 184, 210);
    const QColor shade(132, 144, 176);
    QPainterPath tray;
    // The paper's lower end at y = 31 is hidden by the hump, which starts at 27; the hump's flat
    // bottom at 40 is hidden in turn by the body from 36.
    tray.moveTo(13, 31);
    tray.lineTo(18, 5);
    tray.lineTo(48, 5);
    tray.lineTo(51, 31);
    tray.closeSubpath();
    blob(p, tray, Qt::white, 1.8);
    for (double y = 11; y < 28; y += 4)
        line(p, {21, y}, {45, y}, 1.1, QColor(160, 170, 200));
    QPainterPath hump;
    hump.moveTo(3, 40);
    hump.quadTo(4, 27, 18, 27);
    hump.lineTo(46, 27);
    hump.quadTo(60, 27, 61, 40);
    hump.closeSubpath();
    blob(p, hump, QColor(200, 208, 228));
    blob(p, rounded(3, 36, 58, 27, 3), body);
    blob(p, rounded(3, 56, 58, 7, 2), shade, 1.6);
    blob(p, rounded(9, 44, 46, 4, 1.5), kSlot, 1.4);
    QPainterPath sheet;
    // The sheet starts inside the slot (y 44 to 48) and widens from 38 to 44 units, so it seems to
    // come toward the viewer.
    sheet.moveTo(13, 46);
    sheet.lineTo(51, 46);
    sheet.lineTo(54, 58);
    sheet.lineTo(10, 58);
    sheet.closeSubpath();
    blob(p, sheet, Qt::white, 1.6);
    for (double y : {50.0, 53.5})
        line(p, {16, y}, {y > 52 ? 38.0 : 47.0, y}, 1.4, QColor(40, 60, 130));
    dot(p, {49, 32}, 2.2, kLedGreen, 1.1);
    dot(p, {55, 32}, 2.2, QColor(240, 240, 250), 1.1);
    blob(p, rounded(8, 30, 14, 4, 1), shade, 1.1);
}

// A desktop case with a small monitor on it and a keyboard in front.
void workstation(QPainter& p) {
    blob(p, rounded(5, 33, 54, 16, 2), kBeigeShade.lighter(108));
    line(p, {11, 41}, {29, 41}, 1.8, kSlot);
    dot(p, {51, 41}, 2.3, QColor(200, 60, 50), 1.1);
    dot(p, {43, 41}, 1.5, kLedGreen, 0.9);
    // The foot spans y 29 to 34, bridging the case, which begins at 33, and the monitor, which
    // ends at 31 and is painted over it.
    blob(p, rounded(26, 29, 12, 5, 1), kBeigeShade, 1.4);
    blob(p, rounded(12, 2, 40, 29, 3), kBeige);
    QPainterPath screen = rounded(16.5, 6, 31, 20.5, 3);
    blob(p, screen, QColor(24, 70, 44), 1.4);
    for (int i = 0; i < 4; ++i)
        line(p, {20, 10.0 + 4 * i}, {20.0 + (i % 2 ? 14 : 22), 10.0 + 4 * i}, 1.5, QColor(110, 236, 130));
    QPainterPath kb;
    kb.moveTo(8, 51);
    kb.lineTo(56, 51);
    kb.lineTo(61, 63);
    kb.lineTo(3, 63);
    kb.closeSubpath();
    blob(p, kb, QColor(226, 216, 180));
    for (int row = 0; row < 2; ++row) {
        const double y = 54 + row * 4;
        // The lower row starts further left and has a wider pitch, 51 / 8.5 = 6 against 46 / 8.5 =
        // 5.4, so the keys follow the board as it widens toward the viewer.
        const double x0 = 9 - row * 2.5;
        for (int k = 0; k < 9; ++k)
            line(p, {x0 + k * (46.0 + row * 5) / 8.5, y}, {x0 + k * (46.0 + row * 5) / 8.5 + 2.5, y}, 2.2,
                 QColor(120, 108, 84));
    }
}

// A big monitor with a window on its blue screen.
void monitor(QPainter& p) {
    // Base first, then neck, then case, so each covers the upper end of the one before.
    blob(p, rounded(13, 56, 38, 7, 3), kBeigeShade);
    blob(p, rounded(25, 49, 14, 9, 1), kBeigeShade.darker(106), 1.6);
    blob(p, rounded(3, 2, 58, 49, 5), QColor(232, 224, 196));
    blob(p, rounded(8.5, 7, 47, 37, 5), QColor(38, 72, 172), 1.6);
    blob(p, rounded(16, 14, 28, 20, 1), QColor(240, 240, 246), 1.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 140));
    // Inset by 0.6 from the window on the left, top and right, which leaves the window's outline
    // visible around the title bar.
    p.drawRect(QRectF(16.6, 14.6, 26.8, 4.4));
    dot(p, {41, 16.8}, 1.1, QColor(250, 200, 60), 0);
    for (int i = 0; i < 3; ++i)
        line(p, {19.5, 22.5 + 3.5 * i}, {19.5 + (i == 1 ? 12 : 19), 22.5 + 3.5 * i}, 1.2,
             QColor(90, 90, 110));
    line(p, {47, 40}, {51, 36}, 1.5, QColor(180, 210, 255));
    dot(p, {52, 47.5}, 1.7, kLedGreen, 1);
    for (double x : {12.0, 17.0, 22.0})
        line(p, {x, 47.5}, {x + 2.5, 47.5}, 1.6, QColor(150, 140, 110));
}

} // namespace

// kind indexes the table directly, so it must be from 0 to kItemKindCount - 1.
QString itemPath(int kind) {
    return QString("Animation/%1.png").arg(QLatin1String(kItemKinds[kind].sprite));
}

// The cases must keep the order of kItemKinds, since itemPath names the file by the same index.
void drawItem(QPainter& p, int kind) {
    switch (kind) {
    case 0:
        tower(p);
        break;
    case 1:
        printer(p);
        break;
    case 2:
        workstation(p);
        break;
    case 3:
        monitor(p);
        break;
    default:
        // The message counts from one: kind 4 is reported as 5. A table entry added without a
        // drawing ends up here as soon as itemPictures runs.
        throw std::invalid_argument("item kind " + std::to_string(kind + 1) + " has no drawing");
    }
}

QImage itemSprite(int kind, int scale, QColor transparentRgb) {
    // The same transparentRgb goes to the blank image and to hardenAlpha below; keep the two in
    // step.
    QImage img = blankSprite(64 * scale, 64 * scale, transparentRgb);
    QPainter p;
    beginSmooth(p, img, scale);
    drawItem(p, kind);
    p.end();
    hardenAlpha(img, transparentRgb);
    return img;
}

std::vector<Picture> itemPictures(int scale) {
    std::vector<Picture> out;
    for (int k = 0; k < kItemKindCount; ++k)
        out.push_back({itemPath(k), itemSprite(k, scale)});
    // The printer again, kind 1, under a second name.
    out.push_back({"fmMain/imNoshax.png", itemSprite(1, scale)});

    QImage empty(64 * scale, 64 * scale, QImage::Format_ARGB32);
    empty.fill(kCellGrey);
    out.push_back({"fmMain/imEmpty.png", empty});
    // At the 64-unit size of an item this is 12 cells by 8, in the same grey as the empty cell.
    QImage bg(768 * scale, 512 * scale, QImage::Format_ARGB32);
    bg.fill(kCellGrey);
    out.push_back({"DLLForm/imBG.png", bg});
    return out;
}

} // namespace art
