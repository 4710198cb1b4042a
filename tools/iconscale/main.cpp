// SPDX-License-Identifier: GPL-3.0-or-later
// iconscale: enlarges the program's icon art for the desktop icon theme.
//
//   iconscale SRC.png OUT.png SIZE
//
// Every target pixel takes the colour of the one source pixel it falls on, so
// the pixel art keeps its hard edges at any size (no smoothing, no new colours).

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: iconscale SRC.png OUT.png SIZE\n", stderr);
    return 2;
}

QImage enlarge(const QImage& src, int size) {
    const QImage in = src.convertToFormat(QImage::Format_ARGB32);
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(in.constScanLine(y * in.height() / size));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size; ++x)
            to[x] = from[x * in.width() / size];
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return usage();
    const QString srcPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || size < 1 || size > 4096)
        return usage();

    QImage src;
    if (!src.load(srcPath, "PNG") || src.isNull()) {
        std::fprintf(stderr, "iconscale: cannot read %s\n", argv[1]);
        return 1;
    }
    // Shrinking would drop pixels of the art: the theme sizes are all at least the art's own.
    if (size < src.width() || size < src.height()) {
        std::fprintf(stderr, "iconscale: %dx%d art cannot shrink to %d\n", src.width(), src.height(), size);
        return 1;
    }
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (!enlarge(src, size).save(outPath, "PNG")) {
        std::fprintf(stderr, "iconscale: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
