// SPDX-License-Identifier: GPL-3.0-or-later
// artgen: draws every picture of the game.
//   artgen <art-dir> [<contact-dir>]
// writes each picture as a PNG under <art-dir>, and, when asked, the contact sheet and the scenes of
// the hero in every pose under <contact-dir>.
//   artgen --icons <icon-dir>
// writes the desktop icons: hicolor/<n>x<n>/apps/krshln.png for each size and
// hicolor/scalable/apps/krshln.svg.
//   artgen --record-outlines <outline-dir>
// records, from the system's fonts, the outlines of every letter the pictures use (the files the
// pictures' lettering is read from, tools/artgen/outlines).
#include "art.h"
#include "contact.h"
#include "lettering.h"
#include "utf8locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

bool writePng(const QImage& img, const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    QImageWriter writer(file, "png");
    writer.setCompression(9);
    if (!writer.write(img)) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(file),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// The desktop icons side by side at their own sizes, on a light and on a dark panel, and the small
// ones again four times enlarged, to look at their pixels.
QImage iconSheet() {
    const std::vector<art::Picture> icons = art::themeIcons();
    int width = 8;
    for (const art::Picture& pic : icons)
        width += pic.image.width() + 8;
    QImage sheet(width, 2 * (256 + 16) + 4 * 32 + 16, QImage::Format_RGB32);
    sheet.fill(QColor(240, 240, 240));
    QPainter p(&sheet);
    p.fillRect(QRect(0, 256 + 16, width, 256 + 16), QColor(48, 52, 60));
    for (int row = 0; row < 2; ++row) {
        int x = 8;
        for (const art::Picture& pic : icons) {
            p.drawImage(x, row * (256 + 16) + 8 + 256 - pic.image.height(), pic.image);
            x += pic.image.width() + 8;
        }
    }
    int x = 8;
    for (const art::Picture& pic : icons) {
        if (pic.image.width() > 32)
            break;
        const QImage big =
            pic.image.scaled(pic.image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        p.drawImage(x, 2 * (256 + 16) + 8, big);
        x += big.width() + 8;
    }
    p.end();
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    tools::useUtf8Locale();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <art-dir> [<contact-dir>] | artgen --icons <icon-dir> | "
                             "artgen --record-outlines <outline-dir>\n");
        return 2;
    }
    if (QByteArray(argv[1]) == "--icons") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: artgen --icons <icon-dir>\n");
            return 2;
        }
        const QString iconDir = QString::fromLocal8Bit(argv[2]);
        for (const art::Picture& pic : art::themeIcons())
            if (!writePng(pic.image, iconDir + "/" + pic.path))
                return 1;
        const QString svgPath = iconDir + "/hicolor/scalable/apps/krshln.svg";
        QDir().mkpath(QFileInfo(svgPath).path());
        QFile svg(svgPath);
        if (!svg.open(QIODevice::WriteOnly) || svg.write(art::themeIconSvg()) < 0) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(svgPath));
            return 1;
        }
        return 0;
    }
    const bool recordOutlines = QByteArray(argv[1]) == "--record-outlines";
    if (recordOutlines) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: artgen --record-outlines <outline-dir>\n");
            return 2;
        }
        art::recordOutlinesFromSystemFonts();
    }
    std::vector<art::Picture> all;
    for (auto&& part : {art::heroPictures(1), art::itemPictures(1), art::effectPictures(1),
                        art::dialogPictures(1), art::glyphPictures(1)})
        all.insert(all.end(), part.begin(), part.end());
    // Drawing every picture has asked for every letter they use.
    if (recordOutlines)
        return art::writeRecordedOutlines(QString::fromLocal8Bit(argv[2])) ? 0 : 1;

    const QString artDir = QString::fromLocal8Bit(argv[1]);
    for (const art::Picture& pic : all)
        if (!writePng(pic.image, artDir + "/" + pic.path))
            return 1;
    // The same drawings for the screens of two and three device pixels to the game's pixel.
    for (int scale : art::pictureScales()) {
        if (scale == 1)
            continue;
        for (auto&& part : {art::heroPictures(scale), art::itemPictures(scale), art::effectPictures(scale),
                            art::dialogPictures(scale), art::glyphPictures(scale)})
            for (const art::Picture& pic : part)
                if (!writePng(pic.image, artDir + "/" + art::scaledPath(pic.path, scale)))
                    return 1;
    }
    if (argc >= 3) {
        const QString contactDir = QString::fromLocal8Bit(argv[2]);
        for (const art::Picture& pic : art::contactPictures(all))
            if (!writePng(pic.image, contactDir + "/" + pic.path))
                return 1;
        if (!writePng(iconSheet(), contactDir + "/icons.png"))
            return 1;
    }
    return 0;
}
