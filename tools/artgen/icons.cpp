// SPDX-License-Identifier: GPL-3.0-or-later
// The game's icon: the hero's grinning face over a monitor he hugs. One drawing serves every size,
// but it is drawn for each size in its own pixels: the strokes keep a width that reads at that size,
// and details come in only where there are pixels enough to show them. At 16 pixels the icon is set
// pixel by pixel instead. The scalable icon is the same drawing recorded as SVG.
#include "art.h"

#include <QBuffer>
#include <QPainterPath>
#include <QSet>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace art {
namespace {

const QColor kSkin(253, 208, 162);
const QColor kHair(236, 110, 26);
const QColor kHairLight(255, 160, 64);
const QColor kNose(236, 122, 98);
const QColor kCheek(247, 158, 146);
const QColor kMouth(150, 30, 40);
const QColor kBezel(232, 224, 196);
const QColor kScreen(38, 72, 172);
const QColor kText(240, 240, 246);
const QColor kGlove(252, 252, 246);

// The drawing lives in a 32-unit box; `px` is the size it is drawn at, which picks the stroke widths
// and the details.
void drawIconAt(QPainter& p, double px) {
    // The drawing spans x 1.2..30.8 and y 0..32 of its box, plus half an outline all round. It is
    // fitted into the icon with a margin of about a thirty-second, so that no spike of hair and no
    // glove touches the edge.
    const double outlinePx = std::clamp(px / 22.0, 1.0, 7.0);
    const double margin = std::max(1.0, px / 32.0);
    const double scale = (px - 2 * margin - outlinePx) / 32.0;
    p.save();
    p.translate(px / 2 - 16 * scale, margin + outlinePx / 2);
    p.scale(scale, scale);
    // Outline width in pixels of the target, converted to units of the box.
    auto stroke = [&](double pixels) { return pixels / scale; };
    const double outline = stroke(outlinePx);
    const bool large = px >= 48, huge = px >= 128;
    // Below 32 pixels the eyes move apart and the nose shrinks, or they run into one blob.
    const bool tight = px < 30;

    for (double x : {6.6, 25.4}) {
        QPainterPath ear;
        ear.addEllipse(QPointF(x, 13.5), 1.9, 2.5);
        blob(p, ear, kSkin, outline * 0.8);
    }
    QPainterPath head;
    head.addEllipse(QPointF(16, 12.5), 9.5, 9);
    blob(p, head, kSkin, outline);

    QPainterPath hair;
    const double spikes[][2] = {{6, 10.5}, {4, 4.5},  {9, 5.5},  {10, 1},    {14, 3.5}, {16.5, 0}, {19, 3.5},
                                {23, 1},   {23, 5.5}, {28, 4.5}, {26, 10.5}, {21, 7.5}, {16, 8.5}, {11, 7.5}};
    hair.moveTo(spikes[0][0], spikes[0][1]);
    for (const auto& s : spikes)
        hair.lineTo(s[0], s[1]);
    hair.closeSubpath();
    blob(p, hair, kHair, outline);
    if (huge) {
        // Strands of light along the spikes.
        QPainterPath strands;
        for (const auto& [a, b] : {std::pair{QPointF(9.5, 6.8), QPointF(10.2, 3.2)},
                                   std::pair{QPointF(15.8, 6.5), QPointF(16.4, 2.2)},
                                   std::pair{QPointF(22, 6.5), QPointF(22.6, 3.2)}}) {
            strands.moveTo(a);
            strands.lineTo(b);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(stroke(px / 64.0), kHairLight));
        p.drawPath(strands);
    }

    if (large)
        for (double x : {10.2, 21.8}) {
            QPainterPath cheek;
            cheek.addEllipse(QPointF(x, 15.5), 1.9, 1.4);
            blob(p, cheek, kCheek, 0);
        }
    for (double x : {tight ? 11.6 : 12.3, tight ? 20.4 : 19.7}) {
        QPainterPath eye;
        eye.addEllipse(QPointF(x, 10.5), 2.3, 2.9);
        blob(p, eye, Qt::white, 0);
        QPainterPath pupil;
        pupil.addEllipse(QPointF(x, 11.1), 1.3, 1.5);
        blob(p, pupil, kInk, 0);
        if (large) {
            QPainterPath glint;
            glint.addEllipse(QPointF(x + 0.45, 10.5), 0.45, 0.45);
            blob(p, glint, Qt::white, 0);
        }
    }
    QPainterPath grin(QPointF(12.3, 17.3));
    grin.quadTo(QPointF(16, 22.2), QPointF(19.7, 17.3));
    grin.closeSubpath();
    blob(p, grin, kMouth, tight ? 0 : outline * 0.75);
    if (large) {
        QPainterPath teeth(QPointF(13.2, 17.6));
        teeth.lineTo(QPointF(18.8, 17.6));
        teeth.quadTo(QPointF(16, 19.2), QPointF(13.2, 17.6));
        blob(p, teeth, Qt::white, 0);
    }
    QPainterPath nose;
    nose.addEllipse(QPointF(16, 14.8), tight ? 2.4 : 2.9, tight ? 2.1 : 2.5);
    blob(p, nose, tight ? QColor(222, 92, 70) : kNose, tight ? 0 : outline * 0.8);
    if (large) {
        QPainterPath shine;
        shine.addEllipse(QPointF(15, 13.6), 0.8, 0.55);
        blob(p, shine, QColor(250, 176, 150), 0);
    }

    QPainterPath bezel;
    bezel.addRoundedRect(QRectF(4.5, 21.5, 23, 10.5), 2, 2);
    blob(p, bezel, kBezel, outline);
    QPainterPath screen;
    screen.addRoundedRect(QRectF(7.5, 23.3, 17, 6.5), 1.5, 1.5);
    blob(p, screen, kScreen, outline * 0.75);
    p.fillRect(QRectF(10, 25.2, 10, large ? 1.3 : 2), kText);
    if (large) {
        p.fillRect(QRectF(10, 27.4, 6.5, 1.3), kText);
        QPainterPath led;
        led.addEllipse(QPointF(25.6, 30.7), 0.55, 0.55);
        blob(p, led, QColor(60, 190, 90), 0);
    }
    if (huge) {
        QPainterPath glare(QPointF(20.5, 23.9));
        glare.lineTo(QPointF(23.6, 23.9));
        glare.lineTo(QPointF(21.8, 26.5));
        glare.closeSubpath();
        blob(p, glare, QColor(98, 132, 220), 0);
    }
    for (double x : {4.5, 27.5}) {
        QPainterPath glove;
        glove.addEllipse(QPointF(x, 26.5), 3.3, 3.3);
        blob(p, glove, kGlove, outline * 0.85);
    }
    p.restore();
}

// At 16 pixels every pixel is a decision: the icon is set pixel by pixel, with the drawing's colours.
QImage pixelIcon16() {
    static const char* const rows[] = {
        "................", //
        "...k..k..k..k...", //
        "..khkkhkkhkkhk..", //
        "..khhhhhhhhhhk..", //
        ".khhhhhhhhhhhhk.", //
        ".khsssssssssshk.", //
        ".ksswksssskwssk.", //
        ".ksswksnnskwssk.", //
        ".kscssnnnnsscsk.", //
        "..kssmmmmmmssk..", //
        "..ksssmmmmsssk..", //
        "..kkkkkkkkkkkk..", //
        ".kbbbbbbbbbbbbk.", //
        ".kbccttttttccbk.", //
        ".kbccccccccccbk.", //
        ".kkkkkkkkkkkkkk.", //
    };
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QColor c;
            switch (rows[y][x]) {
            case 'k':
                c = kInk;
                break;
            case 'h':
                c = kHair;
                break;
            case 's':
                c = kSkin;
                break;
            case 'w':
                c = Qt::white;
                break;
            case 'n':
                c = kNose;
                break;
            case 'c':
                c = rows[y][x - 1] == 's' || rows[y][x + 1] == 's' ? kCheek : kScreen;
                break;
            case 'm':
                c = kMouth;
                break;
            case 'b':
                c = kBezel;
                break;
            case 't':
                c = kText;
                break;
            default:
                continue;
            }
            img.setPixelColor(x, y, c);
        }
    return img;
}

QImage softIcon(int size) {
    if (size == 16)
        return pixelIcon16();
    // At 32 the desktop shows the program's own icon, the window's: smoothed within, with hard
    // edges, as crisp against any panel as the smaller ones (half-covered edge pixels smear there).
    if (size == 32)
        return programIcon();
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p;
    beginSmooth(p, img);
    // At the smallest sizes smoothing turns every outline into a grey smear: crisp pixels read better.
    p.setRenderHint(QPainter::Antialiasing, size > 24);
    drawIconAt(p, size);
    p.end();
    return img;
}

} // namespace

const std::vector<int>& themeIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage programIcon(int scale) {
    // The program's own icon: 32 pixels, hard alpha and at most 256 colours; drawn for its own size
    // at every scale.
    const int size = 32 * scale;
    QImage img = blankSprite(size, size, QColor(0, 0, 0));
    QPainter p;
    beginSmooth(p, img);
    drawIconAt(p, size);
    p.end();
    hardenAlpha(img, QColor(0, 0, 0));
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            colours.insert(img.pixel(x, y));
    if (colours.size() > 256) {
        img = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
                  .convertToFormat(QImage::Format_ARGB32);
        hardenAlpha(img, QColor(0, 0, 0));
    }
    return img;
}

std::vector<Picture> themeIcons() {
    std::vector<Picture> out;
    for (int size : themeIconSizes())
        out.push_back({QString("hicolor/%1x%1/apps/krshln.png").arg(size), softIcon(size)});
    return out;
}

QByteArray themeIconSvg() {
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QString::fromUtf8("Крушилон"));
    svg.setDescription(QString::fromUtf8("Брумзик and his monitor"));
    QPainter p;
    p.begin(&svg);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawIconAt(p, 256);
    p.end();
    return buffer.data();
}

} // namespace art
