// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a picture is an enlargement: among the grid-aligned scale×scale
// blocks where it changes (the block, with the ring of pixels around it, is
// not all one colour), the share that are uniform. A picture enlarged from a
// smaller one is made of uniform blocks only; one drawn for its scale cuts its
// blocks along its edges and curves.

#include <QImage>
#include <QRect>

#include <algorithm>

namespace testpics {

// The blocks start at `grid`'s corner and lie within it; only those `counted`
// takes (given a block's corner) are looked at. 1 when no block changes.
template <class Counted>
double uniformBlockShare(const QImage& picture, QRect grid, int scale, Counted counted) {
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    int changing = 0, uniform = 0;
    for (int by = grid.top(); by + scale <= grid.top() + grid.height(); by += scale)
        for (int bx = grid.left(); bx + scale <= grid.left() + grid.width(); bx += scale) {
            if (!counted(QPoint(bx, by)))
                continue;
            const QRgb first = img.pixel(bx, by);
            bool same = true, ringSame = true;
            for (int y = std::max(0, by - 1); y < std::min(img.height(), by + scale + 1); ++y)
                for (int x = std::max(0, bx - 1); x < std::min(img.width(), bx + scale + 1); ++x) {
                    const bool inside = x >= bx && x < bx + scale && y >= by && y < by + scale;
                    if (img.pixel(x, y) != first)
                        (inside ? same : ringSame) = false;
                }
            if (same && ringSame)
                continue;
            ++changing;
            uniform += same;
        }
    return changing ? double(uniform) / changing : 1.0;
}

inline double uniformBlockShare(const QImage& picture, int scale) {
    return uniformBlockShare(picture, picture.rect(), scale, [](QPoint) { return true; });
}

} // namespace testpics
