// SPDX-License-Identifier: GPL-3.0-or-later
// The explosion, the word balloons and the win banner.
#include "art.h"
#include "lettering.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <cstdint>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979;

// A small fixed generator, so that the jagged shapes come out the same on every run.
struct Dice {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

QPainterPath burst(QPointF c, double rOut, double rIn, int spikes, Dice& dice, double squashY = 1.0) {
    QPainterPath path;
    for (int i = 0; i < spikes * 2; ++i) {
        const double a = i * kPi / spikes + dice.in(-0.12, 0.12);
        const double r = (i % 2 ? rIn : rOut) * dice.in(0.85, 1.12);
        const QPointF pt = c + QPointF(r * std::sin(a), -r * std::cos(a) * squashY);
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath puff(QPointF c, double r, int lobes, Dice& dice) {
    QPainterPath path;
    path.addEllipse(c, r * 0.8, r * 0.75);
    for (int i = 0; i < lobes; ++i) {
        const double a = i * 2 * kPi / lobes + dice.in(0, 0.5);
        const double lr = r * dice.in(0.38, 0.55);
        QPainterPath lobe;
        lobe.addEllipse(c + QPointF(std::cos(a), std::sin(a)) * (r * 0.62), lr, lr);
        path = path.united(lobe);
    }
    return path;
}

// Bits of the smashed machine: beige and grey chips, keys and a screw.
void debris(QPainter& p, Dice& dice, int count, QRectF area, double spin) {
    const QColor colours[] = {QColor(240, 230, 192), QColor(172, 184, 210), QColor(64, 60, 70),
                              QColor(38, 72, 172), QColor(226, 216, 180)};
    for (int i = 0; i < count; ++i) {
        const QPointF c(dice.in(area.left(), area.right()), dice.in(area.top(), area.bottom()));
        const double w = dice.in(3, 6.5), h = dice.in(2.5, 5);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(dice.in(0, 360) + spin * i);
        QPainterPath chip;
        chip.addRect(QRectF(-w / 2, -h / 2, w, h));
        blob(p, t.map(chip), colours[i % 5], 1.3);
    }
}

// The explosion layer stands over the landing cell, which spans rows 17..80 of the frame: a drop to
// the bottom row has the field's edge right under it. So the blast sits on the cell's floor (row 80)
// and grows upward into the free rows above, throwing debris up and out; nothing lies below the floor.
constexpr double kFloor = 80.5;

QImage explosionFrame(int frame, int scale) {
    QImage img = blankSprite(71 * scale, 100 * scale);
    QPainter p;
    beginSmooth(p, img, scale);
    p.setClipRect(QRectF(0, 0, 71, kFloor));
    Dice dice{uint32_t(1234 + frame * 77)};
    const QColor red(226, 50, 30), orange(255, 140, 20), yellow(255, 226, 60), white(255, 252, 220);
    const QColor dust(176, 164, 150);
    // A burst standing on the floor: its lower spikes run into it and end there.
    auto seated = [&](double rOut, double squashY) { return QPointF(35.5, kFloor - rOut * 0.8 * squashY); };
    // Dust kicked up along the floor: a flat cloud whose bottom is the floor line.
    auto floorDust = [&](double halfWidth, double height, QColor c) {
        QPainterPath cloud;
        for (int i = 0; i < 5; ++i) {
            const double x = 35.5 + (i - 2) * halfWidth / 2.6;
            const double r = height * (i == 2 ? 1.0 : dice.in(0.6, 0.85));
            QPainterPath lobe;
            lobe.addEllipse(QPointF(x, kFloor - r * 0.55), r * 1.2, r);
            cloud = cloud.united(lobe);
        }
        blob(p, cloud, c, 1.6);
    };
    switch (frame) {
    case 1: {
        // The flash where the item hits the floor.
        const QPointF c = seated(27, 1.0);
        blob(p, burst(c, 27, 12, 9, dice), orange, 2);
        blob(p, burst(c, 18, 8, 9, dice), yellow, 0);
        blob(p, burst(c, 9, 4.5, 7, dice), white, 0);
        floorDust(18, 5, dust);
        debris(p, dice, 5, QRectF(10, 22, 50, 16), 40);
        break;
    }
    case 2: {
        // The fireball at its fullest, shards flying up and out.
        const QPointF c = seated(31, 1.3);
        blob(p, burst(c, 31, 19, 11, dice, 1.3), red, 2);
        blob(p, burst(c + QPointF(0, 3), 24, 13, 10, dice, 1.2), orange, 0);
        blob(p, burst(c + QPointF(0, 6), 15, 8, 9, dice, 1.1), yellow, 0);
        blob(p, burst(c + QPointF(0, 8), 7, 4, 7, dice), white, 0);
        floorDust(26, 7, dust);
        debris(p, dice, 8, QRectF(2, 2, 66, 22), 60);
        break;
    }
    case 3: {
        // The fire rises and rolls into smoke; dust spreads along the floor, debris at the top.
        const QColor smoke(96, 88, 96);
        blob(p, puff({36, 17}, 16, 6, dice), smoke, 2);
        const QPointF c = seated(28, 1.2) + QPointF(0, -8);
        blob(p, burst(c, 28, 20, 12, dice, 1.2), red, 2);
        blob(p, burst(c, 21, 13, 11, dice, 1.1), orange, 0);
        blob(p, puff(c + QPointF(0, 2), 10, 5, dice), yellow, 0);
        floorDust(30, 9, dust);
        debris(p, dice, 9, QRectF(0, 0, 70, 14), 75);
        break;
    }
    case 4: {
        // A column of smoke standing on the floor, embers in it, debris coming down.
        const QColor smoke(128, 122, 128), light(170, 166, 170);
        blob(p, puff({33, 46}, 19, 7, dice), smoke, 2);
        blob(p, puff({40, 22}, 13, 5, dice), light, 2);
        floorDust(28, 10, light);
        for (int i = 0; i < 6; ++i) {
            QPainterPath ember;
            ember.addEllipse(QPointF(dice.in(10, 60), dice.in(8, 66)), 2, 2);
            blob(p, ember, orange, 1);
        }
        debris(p, dice, 6, QRectF(4, 40, 62, 24), 30);
        break;
    }
    default: {
        // Wisps drifting off; the bits lie on the floor.
        const QColor wisp(186, 182, 186);
        blob(p, puff({30, 22}, 10, 4, dice), wisp, 1.6);
        blob(p, puff({44, 8}, 6, 3, dice), wisp, 1.4);
        debris(p, dice, 6, QRectF(10, 72, 50, 4), 10);
        break;
    }
    }
    p.end();
    hardenAlpha(img);
    return img;
}

// A balloon in four colours: red key around, white inside, black line, the word in `textColour`.
QImage balloon(const QString& word, QColor textColour, bool leftOfHero, int scale) {
    const QColor key(255, 0, 0);
    QImage img(141 * scale, 69 * scale, QImage::Format_RGB888);
    img.fill(key);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    // Drawn for the right-hand side (tail pointing left at the hero), mirrored for the left.
    if (leftOfHero) {
        p.translate(141, 0);
        p.scale(-1, 1);
    }
    QPainterPath body;
    body.addRoundedRect(QRectF(16, 3, 121, 52), 24, 24);
    QPainterPath tail;
    tail.moveTo(32, 40);
    tail.lineTo(2, 58);
    tail.lineTo(44, 50);
    tail.closeSubpath();
    const QPainterPath shape = body.united(tail);
    p.setPen(QPen(Qt::black, 2.0));
    p.setBrush(Qt::white);
    p.drawPath(shape);
    p.resetTransform();
    p.scale(scale, scale);

    int px = 26;
    const QRectF box = leftOfHero ? QRectF(8, 6, 114, 46) : QRectF(20, 6, 114, 46);
    for (; px > 10; --px)
        if (letteringAdvance(Face::Sans, word, px) <= box.width() - 8)
            break;
    // Centred in the box as a line of text, on whole device pixels so that the hard-edged letters
    // keep even strokes.
    const double ascent = letteringAscent(Face::Sans, px);
    const double height = ascent + letteringDescent(Face::Sans, px);
    auto onPixel = [scale](double v) { return std::round(v * scale) / scale; };
    const QPointF origin(onPixel(box.left() + (box.width() - letteringAdvance(Face::Sans, word, px)) / 2),
                         onPixel(box.top() + (box.height() - height) / 2 + ascent));
    p.setPen(Qt::NoPen);
    p.setBrush(textColour);
    p.drawPath(lettering(Face::Sans, word, px).translated(origin));
    p.end();
    return img;
}

QImage winBanner(int scale) {
    const QColor bg = kCellGrey;
    QImage layer = blankSprite(768 * scale, 145 * scale);
    QPainter p;
    beginSmooth(p, layer, scale);
    QPainterPath text = lettering(Face::Gothic, QString::fromUtf8("ПОБЕДА!"), 80);
    // Fit the letters into rows 40..102, centred.
    const QRectF r = text.boundingRect();
    const double fit = std::min(60.0 / r.height(), 430.0 / r.width());
    QTransform t;
    t.translate(384, 71);
    t.scale(fit * 1.3, fit);
    t.translate(-r.center().x(), -r.center().y());
    text = t.map(text);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 40, 110));
    p.drawPath(text.translated(4, 4));
    QLinearGradient fill(0, 42, 0, 100);
    fill.setColorAt(0, QColor(255, 240, 90));
    fill.setColorAt(1, QColor(250, 120, 24));
    p.setPen(inkPen(5, QColor(60, 24, 70)));
    p.setBrush(fill);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(text);

    Dice dice{99};
    for (double cx : {70.0, 126.0, 642.0, 698.0}) {
        const double cy = (cx == 126.0 || cx == 642.0) ? 82 : 58;
        blob(p, burst({cx, cy}, 18, 7.5, 5, dice), QColor(255, 214, 40), 3, QColor(60, 24, 70));
    }
    p.end();
    hardenAlpha(layer, bg);
    QImage out = flattenOnKey(layer, bg);
    // The background is keyed out: no pixel of the drawing may share its colour.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(layer.pixel(x, y)) == 255 && out.pixel(x, y) == bg.rgb())
                out.setPixel(x, y, qRgb(bg.red() - 1, bg.green(), bg.blue()));
    return out;
}

} // namespace

std::vector<Picture> effectPictures(int scale) {
    std::vector<Picture> out;
    for (int f = 1; f <= 5; ++f)
        out.push_back({QString("DLLForm/imEx%1.png").arg(f), explosionFrame(f, scale)});
    for (const Picture& pic : out)
        if (pic.path == "DLLForm/imEx1.png") {
            out.push_back({"fmMain/imEx1.png", pic.image});
            break;
        }
    struct Family {
        const char* left;
        const char* right;
        QString word;
        QColor colour;
    };
    const Family families[] = {
        {"imBrumziL", "imBrumziR", QString::fromUtf8("Брумзи!"), QColor(0, 0, 160)},
        {"imQwenkL", "imQwenkR", "Qwenk!", QColor(120, 0, 150)},
        {"imBibabobuL", "imBibabobur", "Bibabobu!", QColor(0, 110, 40)},
    };
    for (const Family& f : families) {
        out.push_back({QString("DLLForm/%1.png").arg(f.left), balloon(f.word, f.colour, true, scale)});
        out.push_back({QString("DLLForm/%1.png").arg(f.right), balloon(f.word, f.colour, false, scale)});
    }
    out.push_back({"DLLForm/imYouWinTXT.png", winBanner(scale)});
    return out;
}

} // namespace art
