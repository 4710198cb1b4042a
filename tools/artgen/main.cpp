// SPDX-License-Identifier: GPL-3.0-or-later
// artgen: draws every picture of the game.
//   artgen <art-dir> [<contact-dir>]
// writes each picture as a PNG under <art-dir>, and, when asked, the contact sheet and the scenes of
// the hero in every pose under <contact-dir>.
#include "art.h"
#include "contact.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <art-dir> [<contact-dir>]\n");
        return 2;
    }
    std::vector<art::Picture> all;
    for (auto&& part : {art::heroPictures(), art::itemPictures(), art::effectPictures(),
                        art::dialogPictures(), art::glyphPictures()})
        all.insert(all.end(), part.begin(), part.end());

    const QString artDir = QString::fromLocal8Bit(argv[1]);
    for (const art::Picture& pic : all)
        if (!writePng(pic.image, artDir + "/" + pic.path))
            return 1;
    if (argc >= 3) {
        const QString contactDir = QString::fromLocal8Bit(argv[2]);
        for (const art::Picture& pic : art::contactPictures(all))
            if (!writePng(pic.image, contactDir + "/" + pic.path))
                return 1;
    }
    return 0;
}
