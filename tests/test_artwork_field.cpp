// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures against the field they are shown on: the explosion stands on the floor of the cell the item
// landed in, and the edge poses stay inside the field where the hero stands at its edges. Whatever
// lies outside is cut off by the field's border, so these are checked on the committed pictures.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kArt = QStringLiteral(KRSHLN_SOURCE_DIR "/resources/art");

QImage load(const QString& path) {
    return QImage(kArt + "/" + path).convertToFormat(QImage::Format_ARGB32);
}

// The game shows a sprite in its layer's rectangle by nearest-pixel scaling.
QImage squeeze(const QImage& img, int w, int h) {
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, img.pixel(x * img.width() / w, y * img.height() / h));
    return out;
}

// Rows (or columns) of `img` holding opaque pixels, as the first and last index; -1, -1 if none.
std::pair<int, int> opaqueSpan(const QImage& img, bool rows) {
    int first = -1, last = -1;
    const int n = rows ? img.height() : img.width();
    const int m = rows ? img.width() : img.height();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            if (qAlpha(rows ? img.pixel(j, i) : img.pixel(i, j)) == 255) {
                if (first < 0)
                    first = i;
                last = i;
                break;
            }
    return {first, last};
}

// The explosion layer is 71×100 and stands 4 pixels left of and 18 above the falling item, which is
// one pixel right of and below the landing cell's corner: the cell covers rows 17..80 of the frame.
// The usual smash lands on the bottom row, with the field's edge right under row 80, so nothing of
// any frame may lie below it; the blast grows upward, into the rows above the cell.
TEST(ArtworkOnTheField, TheExplosionStandsOnTheLandingCellsFloor) {
    constexpr int kCellTop = 18 - 1;
    constexpr int kCellBottom = kCellTop + 63;
    int reachesAbove = 0;
    for (const char* path : {"DLLForm/imEx1.png", "DLLForm/imEx2.png", "DLLForm/imEx3.png",
                             "DLLForm/imEx4.png", "DLLForm/imEx5.png", "fmMain/imEx1.png"}) {
        SCOPED_TRACE(path);
        const QImage frame = load(path);
        ASSERT_EQ(frame.size(), QSize(71, 100));
        const auto [top, bottom] = opaqueSpan(frame, true);
        ASSERT_GE(top, 0) << "an empty frame";
        EXPECT_LE(bottom, kCellBottom) << "drawn below the floor of the landing cell";
        reachesAbove += top < kCellTop;
    }
    EXPECT_GE(reachesAbove, 3) << "the blast and its debris rise above the cell";
    // The first frames are the blast itself: it sits on the floor rather than floating above it.
    for (const char* path : {"DLLForm/imEx1.png", "DLLForm/imEx2.png", "DLLForm/imEx3.png"}) {
        SCOPED_TRACE(path);
        EXPECT_GE(opaqueSpan(load(path), true).second, kCellBottom - 2);
    }
}

// At rest in column 1 the hero's layer starts 15 pixels left of the field; in column 12 it ends 13
// pixels past the right edge (Left 689 of a 768-pixel field). The whole edge pose, flattened nose,
// hands and stars, lies inside: columns 15 and up facing left, 78 and down facing right.
TEST(ArtworkOnTheField, TheEdgePosesLieInsideTheField) {
    const struct {
        const char* path;
        int firstInside, lastInside;
    } edges[] = {{"Animation/imLe.png", 15, 91}, {"Animation/imRi.png", 0, 768 - 689 - 1}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.path);
        const QImage shown = squeeze(load(e.path), 92, 133);
        const auto [left, right] = opaqueSpan(shown, false);
        ASSERT_GE(left, 0);
        EXPECT_GE(left, e.firstInside);
        EXPECT_LE(right, e.lastInside);
        // Pressed against it: the nose is within a few pixels of the edge.
        const int gap = e.firstInside > 0 ? left - e.firstInside : e.lastInside - right;
        EXPECT_LE(gap, 3) << "not touching the edge";
    }
}

} // namespace
