// SPDX-License-Identifier: GPL-3.0-or-later
// rw_cursormeasure: what tests/realwindow/cursor.sh asks of the X server: the cursor it shows now
// (XFixes), against the hand cursor as the game makes it for a device pixel ratio.
//   rw_cursormeasure RATIO ART_DIR
// Prints the cursor's size and hot spot, and exits 1 unless it is the hand for the ratio pixel
// for pixel (within two units a channel, for the smoothing at a fractional ratio): the 1x picture
// at 1, the one drawn for 2 or 3 at those, the one drawn for 2 scaled down smoothly (as the
// program does, tk::pictures::atRatio) at 1.5; with the hot spot at its corner.
#include "toolkit/pictures.h"

#include <QImage>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

QImage handAt(const QString& art, double ratio) {
    const int scale = int(std::ceil(ratio - 1e-9));
    const QString file = art + (scale == 1 ? QStringLiteral("/cursors/HAND.png")
                                           : QStringLiteral("/cursors/HAND@%1x.png").arg(scale));
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || scale == 1 || scale == ratio)
        return picture;
    return tk::pictures::atRatio(picture, QSize(32, 32), ratio);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: rw_cursormeasure RATIO ART_DIR\n", stderr);
        return 2;
    }
    const double ratio = std::atof(argv[1]);
    const QImage hand = handAt(QString::fromLocal8Bit(argv[2]), ratio);
    if (hand.isNull()) {
        std::fputs("no hand picture for that ratio\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("no X display\n", stderr);
        return 2;
    }
    XFixesCursorImage* shown = XFixesGetCursorImage(display);
    if (!shown) {
        std::fputs("the X server gave no cursor image\n", stderr);
        return 2;
    }
    std::printf("cursor %dx%d, hot spot %d,%d\n", shown->width, shown->height, shown->xhot, shown->yhot);
    int worst = 0;
    const bool sized = shown->width == hand.width() && shown->height == hand.height();
    if (sized) {
        // The server's pixels are premultiplied ARGB, one to a long.
        for (int y = 0; y < hand.height(); ++y)
            for (int x = 0; x < hand.width(); ++x) {
                const QRgb a = QRgb(shown->pixels[y * shown->width + x] & 0xffffffffu);
                const QRgb b = qPremultiply(hand.pixel(x, y));
                worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        std::printf("worst difference from the hand for %s: %d\n", argv[1], worst);
    }
    const bool right = sized && worst <= 2 && shown->xhot == 0 && shown->yhot == 0;
    XFree(shown);
    XCloseDisplay(display);
    return right ? 0 : 1;
}
