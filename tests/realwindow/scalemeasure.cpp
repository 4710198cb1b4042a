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
//    smoothing of the drawing; an enlargement has none, only runs of its pixels one or two wide);
//  - at 1.5, the outlines even: along the rows and columns across them, at most a tenth of the
//    blends at their edges one colour two pixels wide or more (the 1× picture enlarged pixel by
//    pixel, which the tool measures too and must find uneven, has half of them so; it prints the
//    lengths of the outlines' runs as well, for a look).
#include "tests/support/uniform_blocks.h"
#include "toolkit/pictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

// Where within four pixels of `layer` the shot shows `picture` best: the worst colour difference
// there and the place.
std::pair<int, QPoint> locate(const QImage& shot, QPoint layer, const QImage& picture) {
    int best = 256;
    QPoint found;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (const int d = worstDifference(shot, layer + QPoint(dx, dy), picture); d < best) {
                best = d;
                found = layer + QPoint(dx, dy);
            }
    return {best, found};
}

// Among the grid-aligned scale×scale blocks inside the picture's covered pixels where it changes,
// the share that are uniform.
double uniformBlockShare(const QImage& shot, QPoint at, const QImage& hero, int scale) {
    const QRect grid(at + QPoint(1, 1), hero.size() - QSize(2, 2));
    return testpics::uniformBlockShare(shot, grid, scale, [&](QPoint corner) {
        const QPoint b = corner - at;
        for (int y = b.y() - 1; y < b.y() + scale + 1; ++y)
            for (int x = b.x() - 1; x < b.x() + scale + 1; ++x)
                if (qAlpha(hero.pixel(x, y)) != 255)
                    return false;
        return shot.rect().contains(QRect(corner - QPoint(1, 1), QSize(scale + 2, scale + 2)));
    });
}

// The hero's outlines: lines of one dark colour around every part of him, a pixel or two wide in
// the 1× picture, blended into the colour beside them by a pixel of a colour between the two.
// Enlarged 1.5 times pixel by pixel, every pixel of the picture becomes one screen pixel or two,
// unevenly: along a row (or column) across an outline, the blend at its edge is one pixel wide
// here and two of the same colour there, and the outline's own run changes width alike (its edges
// jagged). Drawn for 2 and scaled down smoothly, an edge's blend is a gradient of pixels that
// differ, never a pixel repeated.
constexpr QRgb kOutline = qRgb(36, 28, 48);

int channelDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// How far `c` lies from `fill` towards the outline's colour, 0 to 1.
double towardOutline(QRgb c, QRgb fill) {
    const double fr = qRed(fill), fg = qGreen(fill), fb = qBlue(fill);
    const double dr = fr - qRed(kOutline), dg = fg - qGreen(kOutline), db = fb - qBlue(kOutline);
    const double t =
        ((fr - qRed(c)) * dr + (fg - qGreen(c)) * dg + (fb - qBlue(c)) * db) / (dr * dr + dg * dg + db * db);
    return std::clamp(t, 0.0, 1.0);
}

struct OutlineRuns {
    int runs[5] = {}; // how many runs of the outline's colour were 1, 2, 3, 4 and more long
    int blends = 0;   // edges of an outline with a blend between it and the colour beside it
    int doubled = 0;  // of those, the ones whose blend is one colour two pixels or more wide
};

// Across one line (a row when `across` is (1, 0), a column when (0, 1)) within the pixels `mask`
// covers whole: the runs of the outline's colour, and at each of their two ends the run of equal
// pixels beside it when that is a blend (partway from the colour beyond it towards the outline's).
void countLine(const QImage& shot, QPoint at, const QImage& mask, QPoint start, QPoint across,
               OutlineRuns& counts) {
    const int length = across.x() ? mask.width() : mask.height();
    const auto inside = [&](int i) {
        return i >= 0 && i < length && qAlpha(mask.pixel(start + across * i)) == 255;
    };
    const auto colour = [&](int i) { return shot.pixel(at + start + across * i) | 0xff000000u; };
    const auto dark = [&](int i) { return inside(i) && channelDistance(colour(i), kOutline) <= 48; };
    // The edge whose first pixel off the outline is `i`, going on by `out`.
    const auto edge = [&](int i, int out) {
        if (!inside(i))
            return;
        int wide = 1;
        while (wide < 4 && inside(i + out * wide) && colour(i + out * wide) == colour(i))
            ++wide;
        const int beyond = i + out * wide;
        if (!inside(beyond) || dark(beyond))
            return;
        const double t = towardOutline(colour(i), colour(beyond));
        if (t < 0.15 || t > 0.85 || channelDistance(colour(i), colour(beyond)) < 16)
            return;
        ++counts.blends;
        counts.doubled += wide >= 2;
    };
    for (int i = 0; i < length;) {
        if (!dark(i)) {
            ++i;
            continue;
        }
        const int from = i;
        while (dark(i))
            ++i;
        ++counts.runs[std::min(i - from, 5) - 1];
        edge(from - 1, -1);
        edge(i, 1);
    }
}

// Along every row and every column of the hero.
OutlineRuns outlineRuns(const QImage& shot, QPoint at, const QImage& mask) {
    OutlineRuns counts;
    for (int y = 0; y < mask.height(); ++y)
        countLine(shot, at, mask, QPoint(0, y), QPoint(1, 0), counts);
    for (int x = 0; x < mask.width(); ++x)
        countLine(shot, at, mask, QPoint(x, 0), QPoint(0, 1), counts);
    return counts;
}

double doubledShare(const OutlineRuns& r) {
    return r.blends ? double(r.doubled) / r.blends : 1.0;
}

void printRuns(const char* what, const OutlineRuns& r) {
    std::printf("%s: outline runs 1x%d 2x%d 3x%d 4x%d longer %d; blends two wide %d of %d (%.1f %%)\n", what,
                r.runs[0], r.runs[1], r.runs[2], r.runs[3], r.runs[4], r.doubled, r.blends,
                100 * doubledShare(r));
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
    const auto [best, found] = locate(shot, layer, hero);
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
        // The outlines, and the same measure of the 1× picture enlarged pixel by pixel as it was
        // shown before, which it must find uneven. When the shot matches the enlargement better
        // than the picture it should show, the outlines are measured where that lies.
        const QImage enlarged = one.scaled(hero.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const OutlineRuns before = outlineRuns(enlarged, QPoint(0, 0), enlarged);
        printRuns("the 1x picture enlarged", before);
        OutlineRuns shown = outlineRuns(shot, found, hero);
        if (best > 2) {
            if (const auto [worst, at] = locate(shot, layer, enlarged); worst < best) {
                std::printf("the shot shows the 1x picture enlarged at %d,%d, worst difference %d\n", at.x(),
                            at.y(), worst);
                shown = outlineRuns(shot, at, enlarged);
            }
        }
        printRuns("shown", shown);
        if (doubledShare(before) <= 0.1)
            std::printf("the outlines' measure does not tell an enlargement\n");
        ok = ok && doubledShare(shown) <= 0.1 && doubledShare(before) > 0.1;
    }
    return ok ? 0 : 1;
}
