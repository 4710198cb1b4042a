// SPDX-License-Identifier: GPL-3.0-or-later
// rw_scalemeasure: what tests/realwindow/scales.sh measures in a screenshot of the main window at a
// device pixel ratio (QT_SCALE_FACTOR): the hero standing at the start, in the two cells of the
// field that are his alone (column 11, rows 7 and 8).
//   rw_scalemeasure SHOT.png RATIO FIELD_X FIELD_Y ART_DIR
// FIELD_X, FIELD_Y: where the field's top-left corner is expected in the shot, in its pixels (the
// hero is looked for within a few pixels of it, for the rounding of a fractional ratio). Prints
// what it found, one figure a line, and exits 1 when the screen does not show what it should. Only
// the pixels the hero's picture covers whole are looked at (the field behind him is random):
//  - the hero picture for the ratio, pixel for pixel within two units a channel: the 1× sprite at 1,
//    the one drawn for 2 or 3 at those, the one drawn for 2 scaled down smoothly (as the program
//    does, tk::pictures::atRatio) at 1.5;
//  - at 2 and 3, among the grid-aligned ratio×ratio blocks where the picture changes, at most 85 %
//    uniform (an enlargement of the 1× picture is 100 % uniform);
//  - at 1.5, at least a tenth of the hero's pixels in colours the 1× picture does not have (the
//    smoothing of the drawing; an enlargement has none, only runs of its pixels one or two wide).
#include "toolkit/pictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int px(double logical, double ratio) {
    return int(std::lround(logical * ratio));
}

// The hero's picture as the game shows it at `ratio`.
QImage heroAt(const QString& art, double ratio) {
    const int scale = int(std::ceil(ratio - 1e-9));
    const QString file = art + (scale == 1 ? QStringLiteral("/Animation/imLeftB.png")
                                           : QStringLiteral("/Animation/imLeftB@%1x.png").arg(scale));
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || scale == 1)
        return picture;
    return tk::pictures::atRatio(picture, QSize(92, 133), ratio);
}

// The worst colour difference over the pixels the picture covers whole.
int worstDifference(const QImage& shot, QPoint at, const QImage& hero) {
    int worst = 0;
    for (int y = 0; y < hero.height(); ++y)
        for (int x = 0; x < hero.width(); ++x) {
            const QRgb b = hero.pixel(x, y);
            if (qAlpha(b) != 255)
                continue;
            const QPoint s = at + QPoint(x, y);
            if (!shot.rect().contains(s))
                return 255;
            const QRgb a = shot.pixel(s);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

// Among the grid-aligned scale×scale blocks inside the picture's covered pixels where it changes
// (the block and the ring around it are not all one colour), the share that are uniform.
double uniformBlockShare(const QImage& shot, QPoint at, const QImage& hero, int scale) {
    int changing = 0, uniform = 0;
    for (int by = 1; by + scale + 1 <= hero.height(); by += scale)
        for (int bx = 1; bx + scale + 1 <= hero.width(); bx += scale) {
            bool covered = true;
            for (int y = by - 1; y < by + scale + 1 && covered; ++y)
                for (int x = bx - 1; x < bx + scale + 1 && covered; ++x)
                    covered = qAlpha(hero.pixel(x, y)) == 255;
            if (!covered)
                continue;
            const QRgb first = shot.pixel(at + QPoint(bx, by));
            bool same = true, ringSame = true;
            for (int y = by - 1; y < by + scale + 1; ++y)
                for (int x = bx - 1; x < bx + scale + 1; ++x) {
                    const bool inside = x >= bx && x < bx + scale && y >= by && y < by + scale;
                    if (shot.pixel(at + QPoint(x, y)) != first)
                        (inside ? same : ringSame) = false;
                }
            if (same && ringSame)
                continue;
            ++changing;
            uniform += same;
        }
    return changing ? double(uniform) / changing : 1.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: rw_scalemeasure SHOT.png RATIO FIELD_X FIELD_Y ART_DIR\n");
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const double ratio = std::atof(argv[2]);
    const QPoint field(std::atoi(argv[3]), std::atoi(argv[4]));
    const QString art = QString::fromLocal8Bit(argv[5]);
    const QImage hero = heroAt(art, ratio);
    if (shot.isNull() || hero.isNull()) {
        std::printf("cannot read the shot or the hero's picture\n");
        return 1;
    }
    // The layer stands at (625, 385) of the field.
    const QPoint layer = field + QPoint(px(625, ratio), px(385, ratio));
    int best = 256;
    QPoint found;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (const int d = worstDifference(shot, layer + QPoint(dx, dy), hero); d < best) {
                best = d;
                found = layer + QPoint(dx, dy);
            }
    std::printf("hero at %d,%d, worst difference %d\n", found.x(), found.y(), best);
    bool ok = best <= 2;
    if (ratio == 2 || ratio == 3) {
        // The blocks of the game's pixels start at the layer's origin.
        const double share = uniformBlockShare(shot, found, hero, int(ratio));
        std::printf("uniform blocks %.1f %%\n", share * 100);
        ok = ok && share <= 0.85;
    } else if (ratio != 1) {
        QSet<QRgb> oneX;
        const QImage one = heroAt(art, 1);
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                oneX.insert(one.pixel(x, y) | 0xff000000u);
        int foreign = 0, covered = 0;
        for (int y = 0; y < hero.height(); ++y)
            for (int x = 0; x < hero.width(); ++x)
                if (qAlpha(hero.pixel(x, y)) == 255) {
                    ++covered;
                    foreign += !oneX.contains(shot.pixel(found + QPoint(x, y)) | 0xff000000u);
                }
        const double share = covered ? double(foreign) / covered : 0;
        std::printf("colours of the smoothing %.1f %%\n", share * 100);
        ok = ok && share >= 0.1;
    }
    return ok ? 0 : 1;
}
