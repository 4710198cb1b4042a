// SPDX-License-Identifier: GPL-3.0-or-later
// The picture catalogue under resources/art: every file the forms, the cursor and the icon are built
// from, with the size, kind and key colours the game relies on; and the generator reproducing them.
#include "game/ItemKinds.h"
#include "tests/support/uniform_blocks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the picture files against one table, kCatalogue, which gives each its path, size, kind
// and key colour. The tests over the table build a file name with scaledPath(), read it with
// load() and judge its pixels through helpers such as colours() and opaqueIn(); others take named
// frames and check how they fit the game's cells and layers. The last two run the generator as a
// separate process into temporary folders: one compares the result with the committed pictures
// through pictureDifference(), the other compares two runs byte for byte.
const QString kArt = QStringLiteral(KRSHLN_SOURCE_DIR "/resources/art");

// qRgb() sets alpha to 255, so these equal only fully opaque pixels; a transparent pixel of the
// same colour is a different value.
const QRgb kGrey = qRgb(212, 208, 200);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kTeal = qRgb(0, 128, 128);

// The kind selects the checks in KeyColoursAndPalettesFollowEachKind, the alpha rule in
// usesAlpha() and the exact colours in keyColours(). A new kind has to be considered in all three.
enum class Kind {
    Sprite,  // 32-bit, alpha 0 or 255
    Item,    // sprite whose transparent pixels carry the cell grey
    Plain,   // opaque sprite of the cell grey only
    Balloon, // 24-bit, four colours, red key around
    Banner,  // 24-bit, text on the cell grey within rows 35..107
    Keyed,   // 24-bit dialog picture, key colour in the bottom-left pixel
    Picture, // 24-bit, no key
    Glyph,   // 36×18, standard 16 colours, teal key
    Cursor,  // black, white, transparent
    Icon,    // 32-bit, at most 256 colours
};

// Width and height are those of the 1× file; the tests multiply them by the scale. The key is read
// for Kind::Keyed alone, so the other rows leave it at 0.
struct Entry {
    const char* path;
    int w, h;
    Kind kind;
    QRgb key = 0;
};

// One row stands for three files, one per scale. The paths are compared as exact strings, letter
// case included, so a row must be spelt as the file is.
const Entry kCatalogue[] = {
    {"Animation/imRightA.png", 92, 133, Kind::Sprite},
    {"Animation/imRightB.png", 92, 133, Kind::Sprite},
    {"Animation/imRightC.png", 92, 133, Kind::Sprite},
    {"Animation/imLeftA.png", 92, 133, Kind::Sprite},
    {"Animation/imLeftB.png", 92, 133, Kind::Sprite},
    {"Animation/imLeftC.png", 92, 133, Kind::Sprite},
    {"Animation/CarryRightFrame1.png", 92, 133, Kind::Sprite},
    {"Animation/CarryRightFrame2.png", 92, 133, Kind::Sprite},
    {"Animation/CarryLeftFrame1.png", 92, 133, Kind::Sprite},
    {"Animation/CarryLeftFrame2.png", 92, 133, Kind::Sprite},
    {"Animation/imRi.png", 92, 133, Kind::Sprite},
    {"Animation/imLe.png", 92, 133, Kind::Sprite},
    {"Animation/imNosha0.png", 64, 64, Kind::Item},
    {"Animation/imNosha1.png", 64, 64, Kind::Item},
    {"Animation/imNosha2.png", 64, 64, Kind::Item},
    {"Animation/imMon.png", 64, 64, Kind::Item},
    {"DLLForm/imKlimbL1.png", 92, 133, Kind::Sprite},
    {"DLLForm/imKlimbL2.png", 92, 133, Kind::Sprite},
    {"DLLForm/imKlimbL3.png", 92, 158, Kind::Sprite},
    {"DLLForm/imKlimbL4.png", 92, 133, Kind::Sprite},
    {"DLLForm/imKlimbR1.png", 92, 133, Kind::Sprite},
    {"DLLForm/imKlimbR2.png", 92, 133, Kind::Sprite},
    {"DLLForm/imKlimbR3.png", 92, 158, Kind::Sprite},
    {"DLLForm/imKlimbR4.png", 92, 133, Kind::Sprite},
    {"DLLForm/imLookatme0.png", 100, 133, Kind::Sprite},
    {"DLLForm/imLookatme1.png", 100, 133, Kind::Sprite},
    {"DLLForm/imLookatme2.png", 100, 133, Kind::Sprite},
    {"DLLForm/imLookatme3.png", 100, 133, Kind::Sprite},
    {"DLLForm/imEx1.png", 71, 100, Kind::Sprite},
    {"DLLForm/imEx2.png", 71, 100, Kind::Sprite},
    {"DLLForm/imEx3.png", 71, 100, Kind::Sprite},
    {"DLLForm/imEx4.png", 71, 100, Kind::Sprite},
    {"DLLForm/imEx5.png", 71, 100, Kind::Sprite},
    {"DLLForm/imBG.png", 768, 512, Kind::Plain},
    {"DLLForm/imThrowL.png", 92, 133, Kind::Sprite},
    {"DLLForm/imThrowR.png", 92, 133, Kind::Sprite},
    {"DLLForm/imLeftDn.png", 92, 133, Kind::Sprite},
    {"DLLForm/imRightDn.png", 92, 133, Kind::Sprite},
    {"DLLForm/imFace.png", 92, 133, Kind::Sprite},
    {"DLLForm/imYouWin.png", 92, 133, Kind::Sprite},
    {"DLLForm/imBackside0.png", 100, 129, Kind::Sprite},
    {"DLLForm/imBackSide1.png", 100, 129, Kind::Sprite},
    {"DLLForm/imBrumziL.png", 141, 69, Kind::Balloon},
    {"DLLForm/imBrumziR.png", 141, 69, Kind::Balloon},
    {"DLLForm/imQwenkL.png", 141, 69, Kind::Balloon},
    {"DLLForm/imQwenkR.png", 141, 69, Kind::Balloon},
    {"DLLForm/imBibabobuL.png", 141, 69, Kind::Balloon},
    {"DLLForm/imBibabobur.png", 141, 69, Kind::Balloon},
    {"DLLForm/imYouWinTXT.png", 768, 145, Kind::Banner},
    {"fmAnim0/imZont.png", 100, 129, Kind::Sprite},
    {"fmMain/imEmpty.png", 64, 64, Kind::Plain},
    {"fmMain/picimMan.png", 92, 133, Kind::Sprite},
    {"fmMain/imNoshax.png", 64, 64, Kind::Item},
    {"fmMain/imEx1.png", 71, 100, Kind::Sprite},
    {"fmSettings/imFrm1.png", 133, 133, Kind::Keyed, kGreen},
    {"fmSettings/imFrm2.png", 133, 133, Kind::Keyed, kGreen},
    {"fmSettings/Image1.png", 64, 64, Kind::Keyed, kGreen},
    {"fmSettings/Image2.png", 64, 64, Kind::Keyed, kBlue},
    {"fmSettings/imNosha2.png", 64, 64, Kind::Keyed, kRed},
    {"fmAbout/Image1.png", 150, 199, Kind::Picture},
    {"fmAbout/Image2.png", 32, 32, Kind::Icon},
    {"fmAbout/ProgramIcon.png", 32, 32, Kind::Icon},
    {"fmPictura/Image1.png", 372, 281, Kind::Picture},
    {"fmPictura/BitBtn1.png", 36, 18, Kind::Glyph},
    {"fmWinner/bbDunno.png", 36, 18, Kind::Glyph},
    {"fmLoser/bbDunno.png", 36, 18, Kind::Glyph},
    {"cursors/HAND.png", 32, 32, Kind::Cursor},
    {"icons/MAINICON.png", 32, 32, Kind::Icon},
};

// Every picture is drawn for screens of 1, 2 and 3 device pixels to the game's pixel, "a/b.png",
// "a/b@2x.png", "a/b@3x.png".
const int kScales[] = {1, 2, 3};

// The mark goes in before the last dot, so the path needs an extension.
QString scaledPath(const QString& path, int scale) {
    if (scale == 1)
        return path;
    QString out = path;
    return out.insert(path.lastIndexOf('.'), QString("@%1x").arg(scale));
}

// A missing or unreadable file gives a null image and no error, hence the isNull() assertions
// before pixels are examined.
QImage load(const QString& path) {
    return QImage(kArt + "/" + path);
}

std::string describe(QRgb c) {
    return "(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) +
           "," + std::to_string(qAlpha(c)) + ")";
}

// Gathers the distinct ARGB values in the area, or in the whole picture when none is given.
// Transparent pixels count by their hidden colour too, so two of them with different RGB make two
// entries. The area must lie within the picture.
QSet<QRgb> colours(const QImage& img, QRect area = {}) {
    if (area.isNull())
        area = img.rect();
    QSet<QRgb> set;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            set.insert(img.pixel(x, y));
    return set;
}

// The kinds left out, Balloon, Banner, Keyed, Picture and Glyph, must be stored without an alpha
// channel.
bool usesAlpha(Kind k) {
    return k == Kind::Sprite || k == Kind::Item || k == Kind::Plain || k == Kind::Cursor || k == Kind::Icon;
}

// The game shows a sprite in a rectangle of another size by nearest-pixel scaling.
QImage squeeze(const QImage& img, int w, int h) {
    QImage out(w, h, QImage::Format_ARGB32);
    // Integer division picks the source pixel: with a picture 100 wide shown in 92, column 91
    // reads 91 * 100 / 92 = 98. At equal sizes this is a plain copy.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, img.pixel(x * img.width() / w, y * img.height() / h));
    return out;
}

// Only alpha 255 counts, so a partly transparent pixel is not opaque here. In a picture without
// alpha the result is the whole area.
int opaqueIn(const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(img.pixel(x, y)) == 255;
    return n;
}

// Compares the two sets in both directions, so a row without its file and a file without its row
// are each reported by name.
TEST(Artwork, CatalogueListsExactlyTheFilesThere) {
    QSet<QString> listed;
    for (const Entry& e : kCatalogue)
        for (int s : kScales)
            listed.insert(scaledPath(e.path, s));
    QSet<QString> found;
    QDirIterator it(kArt, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    // The folder and the slash after it are cut off, leaving a path such as "fmMain/imEmpty.png"
    // that can be compared with the table.
    while (it.hasNext())
        found.insert(it.next().mid(kArt.size() + 1));
    for (const QString& f : listed - found)
        ADD_FAILURE() << "missing: " << f.toStdString();
    for (const QString& f : found - listed)
        ADD_FAILURE() << "not in the catalogue: " << f.toStdString();
}

TEST(Artwork, EveryPictureHasItsSizeFormatAndHardAlpha) {
    for (const Entry& e : kCatalogue)
        for (int s : kScales) {
            const QString path = scaledPath(e.path, s);
            SCOPED_TRACE(path.toStdString());
            const QImage img = load(path);
            ASSERT_FALSE(img.isNull());
            // A 100×129 sprite must be 300×387 at 3×.
            EXPECT_EQ(img.width(), e.w * s);
            EXPECT_EQ(img.height(), e.h * s);
            EXPECT_EQ(img.hasAlphaChannel(), usesAlpha(e.kind));
            if (!img.hasAlphaChannel())
                continue;
            // The first partial alpha is enough to fail the file; the break spares a line for each
            // further shade.
            for (QRgb c : colours(img))
                if (qAlpha(c) != 0 && qAlpha(c) != 255) {
                    ADD_FAILURE() << "partial alpha " << describe(c);
                    break;
                }
        }
}

TEST(Artwork, KeyColoursAndPalettesFollowEachKind) {
    const QSet<QRgb> vga = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    for (const Entry& e : kCatalogue)
        for (int s : kScales) {
            const QString path = scaledPath(e.path, s);
            SCOPED_TRACE(path.toStdString());
            const QImage img = load(path);
            ASSERT_FALSE(img.isNull());
            // For keyed pictures, balloons and glyphs this pixel must hold the key colour; for the
            // banner it must be the cell grey.
            const QRgb bottomLeft = img.pixel(0, img.height() - 1);
            const QSet<QRgb> all = colours(img);
            switch (e.kind) {
            case Kind::Sprite:
                // At least one pixel must be opaque and at least one must not be: an empty sprite
                // fails the first check, a filled rectangle the second.
                EXPECT_GT(opaqueIn(img, img.rect()), 0);
                EXPECT_LT(opaqueIn(img, img.rect()), img.width() * img.height()) << "blended over the field";
                break;
            case Kind::Item: {
                // These count distinct colours, not pixels. One clear value means that the item
                // has transparent pixels and that they share the same hidden grey.
                int clear = 0, solid = 0;
                for (QRgb c : all) {
                    if (qAlpha(c) == 0) {
                        ++clear;
                        EXPECT_EQ(c, qRgba(212, 208, 200, 0)) << describe(c);
                    } else {
                        ++solid;
                    }
                }
                EXPECT_EQ(clear, 1);
                EXPECT_GT(solid, 8);
                // Looks at the lowest row alone: at 2× that is row 127 of 128, where more than 40
                // pixels must be opaque.
                EXPECT_GT(opaqueIn(img, QRect(0, 64 * s - 1, 64 * s, 1)), 20 * s)
                    << "an item stands on the bottom of its cell";
                break;
            }
            case Kind::Plain:
                // A set with this single value proves that the whole picture is opaque grey.
                EXPECT_EQ(all, QSet<QRgb>{qRgba(212, 208, 200, 255)});
                break;
            case Kind::Balloon: {
                EXPECT_EQ(bottomLeft, kRed);
                // The red key is one of the colours counted, so a balloon has two or three besides
                // it.
                EXPECT_LE(all.size(), 4);
                EXPECT_GE(all.size(), 3);
                // The union of the four edges, each one device pixel thick at any scale. If it
                // holds red alone, the balloon does not touch the rim.
                const QSet<QRgb> border = colours(img, QRect(0, 0, img.width(), 1)) +
                                          colours(img, QRect(0, img.height() - 1, img.width(), 1)) +
                                          colours(img, QRect(0, 0, 1, img.height())) +
                                          colours(img, QRect(img.width() - 1, 0, 1, img.height()));
                EXPECT_EQ(border, QSet<QRgb>{kRed}) << "red all around";
                break;
            }
            case Kind::Banner: {
                // The limits grow with the scale: at 2× the picture is 290 rows high, and rows
                // 0..69 and 216..289 must be plain grey.
                const QSet<QRgb> outside =
                    colours(img, QRect(0, 0, img.width(), 35 * s)) +
                    colours(img, QRect(0, 108 * s, img.width(), img.height() - 108 * s));
                EXPECT_EQ(outside, QSet<QRgb>{kGrey}) << "text stays within rows 35..107";
                // The 73 rows in between need more than three colours, so a banner with no text
                // drawn on it fails.
                EXPECT_GT(colours(img, QRect(0, 35 * s, img.width(), 73 * s)).size(), 3);
                EXPECT_EQ(bottomLeft, kGrey);
                break;
            }
            case Kind::Keyed:
                EXPECT_EQ(bottomLeft, e.key);
                // The two pure colours that are not this picture's key must be absent: a
                // green-keyed picture may hold neither pure red nor pure blue.
                for (QRgb other : {kRed, kGreen, kBlue}) {
                    if (other != e.key) {
                        EXPECT_FALSE(all.contains(other)) << "stray key colour " << describe(other);
                    }
                }
                EXPECT_GT(all.size(), 4);
                break;
            case Kind::Picture:
                EXPECT_GT(all.size(), 16);
                break;
            case Kind::Glyph: {
                for (QRgb c : all)
                    EXPECT_TRUE(vga.contains(c)) << describe(c);
                EXPECT_EQ(bottomLeft, kTeal);
                // A glyph is two square halves side by side, the normal picture and its greyed
                // twin; at 2× each is 36×36.
                const QSet<QRgb> left = colours(img, QRect(0, 0, 18 * s, 18 * s));
                const QSet<QRgb> right = colours(img, QRect(18 * s, 0, 18 * s, 18 * s));
                EXPECT_GE(left.size(), 2);
                // Mid grey has to be present, so a twin made only of the key colour or white does
                // not pass.
                EXPECT_TRUE(right.contains(qRgb(128, 128, 128)));
                for (QRgb c : right)
                    EXPECT_TRUE(c == kTeal || c == qRgb(128, 128, 128) || c == qRgb(255, 255, 255))
                        << "the twin is greyed: " << describe(c);
                break;
            }
            case Kind::Cursor:
                // A transparent pixel may carry any hidden colour here, unlike in an item.
                for (QRgb c : all)
                    EXPECT_TRUE(c == qRgba(0, 0, 0, 255) || c == qRgba(255, 255, 255, 255) || qAlpha(c) == 0)
                        << describe(c);
                EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255) << "the fingertip is the hot spot";
                break;
            case Kind::Icon:
                // Transparent values are counted with the rest, so different hidden colours would
                // use up the limit of 256.
                EXPECT_LE(all.size(), 256);
                // The bound is an area and so grows with the square of the scale: at 3× it is 1800
                // of 9216 pixels.
                EXPECT_GT(opaqueIn(img, img.rect()), 200 * s * s);
                break;
            }
        }
}

TEST(Artwork, CopiesShowTheSamePixels) {
    const std::pair<const char*, const char*> same[] = {
        {"fmMain/picimMan.png", "Animation/imLeftB.png"},  {"fmMain/imNoshax.png", "Animation/imNosha1.png"},
        {"fmMain/imEx1.png", "DLLForm/imEx1.png"},         {"fmAbout/Image2.png", "icons/MAINICON.png"},
        {"fmAbout/ProgramIcon.png", "icons/MAINICON.png"}, {"fmLoser/bbDunno.png", "fmWinner/bbDunno.png"},
    };
    for (const auto& [copy, original] : same)
        for (int s : kScales) {
            SCOPED_TRACE(scaledPath(copy, s).toStdString());
            // Both are brought to one format, so that the pixels are compared and not the way each
            // file stores them.
            const QImage a = load(scaledPath(copy, s)).convertToFormat(QImage::Format_ARGB32);
            const QImage b = load(scaledPath(original, s)).convertToFormat(QImage::Format_ARGB32);
            // Two null images compare equal, so without this check a pair of missing files would
            // pass.
            EXPECT_FALSE(a.isNull());
            EXPECT_EQ(a, b);
        }
}

// Shown in the 92×133 hero rectangle, a standing hero's soles are on row 126 and the 6 rows below
// stay empty, so that he stands on the line between his cell and the one under it.
TEST(Artwork, StandingFramesPutTheSolesOnTheCellLine) {
    const char* standing[] = {
        "Animation/imRightA.png",
        "Animation/imRightB.png",
        "Animation/imRightC.png",
        "Animation/imLeftA.png",
        "Animation/imLeftB.png",
        "Animation/imLeftC.png",
        "Animation/CarryRightFrame1.png",
        "Animation/CarryRightFrame2.png",
        "Animation/CarryLeftFrame1.png",
        "Animation/CarryLeftFrame2.png",
        "Animation/imRi.png",
        "Animation/imLe.png",
        "DLLForm/imKlimbL1.png",
        "DLLForm/imKlimbR1.png",
        "DLLForm/imKlimbL4.png",
        "DLLForm/imKlimbR4.png",
        "DLLForm/imLookatme0.png",
        "DLLForm/imLookatme1.png",
        "DLLForm/imLookatme2.png",
        "DLLForm/imLookatme3.png",
        "DLLForm/imThrowL.png",
        "DLLForm/imThrowR.png",
        "DLLForm/imLeftDn.png",
        "DLLForm/imRightDn.png",
        "DLLForm/imFace.png",
        "DLLForm/imYouWin.png",
        "DLLForm/imBackside0.png",
        "DLLForm/imBackSide1.png",
        "fmAnim0/imZont.png",
    };
    for (const char* path : standing) {
        SCOPED_TRACE(path);
        // The 1× file is brought to the hero rectangle before it is measured. In a frame 129 high,
        // shown row 126 comes from source row 126 * 129 / 133 = 122; a frame 133 high is read row
        // for row.
        const QImage shown = squeeze(load(path), 92, 133);
        EXPECT_GE(opaqueIn(shown, QRect(0, 126, 92, 1)), 4) << "soles on row 126";
        EXPECT_EQ(opaqueIn(shown, QRect(0, 127, 92, 6)), 0) << "nothing below the cell line";
    }
}

// The carried item is a 70×70 layer under the hero at x −43 (facing left) or +69 (facing right), y +55;
// the gloves must lie on the item itself, whichever kind it is.
TEST(Artwork, CarryingHandsMeetEveryItem) {
    // Taken from the game's own table, so a kind added there is tested with no change here.
    std::vector<std::string> items;
    for (const ItemKind& kind : kItemKinds)
        items.push_back(std::string("Animation/") + kind.sprite + ".png");
    // The number is the left edge of the item's layer, counted from the left edge of the hero's
    // picture.
    const std::pair<const char*, int> frames[] = {
        {"Animation/CarryRightFrame1.png", 69},
        {"Animation/CarryRightFrame2.png", 69},
        {"Animation/CarryLeftFrame1.png", -43},
        {"Animation/CarryLeftFrame2.png", -43},
    };
    for (const auto& [frame, left] : frames) {
        const QImage hero = load(frame);
        for (const std::string& itemPath : items) {
            SCOPED_TRACE(std::string(frame) + " with " + itemPath);
            // The 64×64 item is enlarged to its layer: column 69 of 70 reads source column 69 * 64
            // / 70 = 63.
            const QImage item = squeeze(load(QString::fromStdString(itemPath)), 70, 70);
            // Counts places where hero and item are both opaque, within the part that the two
            // rectangles share. Facing right that is hero columns 69..91 over item columns 0..22;
            // facing left, columns 0..26 over item columns 43..69. Rows run from 55 to 111.
            int touching = 0;
            // Above the feet only: the hands, not a foot, must meet the item.
            for (int y = 55; y < 55 + 70 && y < 112; ++y)
                for (int x = std::max(0, left); x < std::min(92, left + 70); ++x)
                    touching +=
                        qAlpha(hero.pixel(x, y)) == 255 && qAlpha(item.pixel(x - left, y - 55)) == 255;
            EXPECT_GE(touching, 15);
        }
    }
}

// The climb starts with the hands on the top of the item in front (its corner is at x 79 facing right,
// x 15 facing left, y 63), and the second frame, shown 64 higher, pushes on that same corner.
TEST(Artwork, ClimbFramesGripTheLedge) {
    // Each area spans the edge at y 63 and the side of the item in front. The second frame is
    // shown 64 higher, so its area starts at 50 + 64 = 114 and the same edge lies at 127 in its
    // picture.
    const std::pair<const char*, QRect> grips[] = {
        {"DLLForm/imKlimbR1.png", QRect(79, 50, 13, 16)},
        {"DLLForm/imKlimbL1.png", QRect(0, 50, 15, 16)},
        {"DLLForm/imKlimbR2.png", QRect(79, 114, 13, 16)},
        {"DLLForm/imKlimbL2.png", QRect(0, 114, 15, 16)},
    };
    for (const auto& [path, area] : grips) {
        SCOPED_TRACE(path);
        // The areas hold 208 pixels facing right and 240 facing left; 20 opaque ones are taken as
        // a grip.
        EXPECT_GE(opaqueIn(squeeze(load(path), 92, 133), area), 20);
    }
}

// Frames that follow each other in one walk must not make the hero jump: his top stays put.
TEST(Artwork, WalkFramesKeepTheHeroAtOneHeight) {
    const std::vector<std::vector<const char*>> cycles = {
        {"Animation/imRightA.png", "Animation/imRightB.png", "Animation/imRightC.png"},
        {"Animation/imLeftA.png", "Animation/imLeftB.png", "Animation/imLeftC.png"},
        {"Animation/CarryRightFrame1.png", "Animation/CarryRightFrame2.png"},
        {"Animation/CarryLeftFrame1.png", "Animation/CarryLeftFrame2.png"},
    };
    for (const auto& cycle : cycles) {
        // Both start outside the rows of a picture, so the first frame sets them.
        int lo = 133, hi = -1;
        for (const char* path : cycle) {
            const QImage img = load(path);
            int top = 0;
            // The height is tested first, so a fully transparent frame stops at top == height
            // instead of reading past the last row.
            while (top < img.height() && opaqueIn(img, QRect(0, top, img.width(), 1)) == 0)
                ++top;
            lo = std::min(lo, top);
            hi = std::max(hi, top);
        }
        // Tops at rows 10, 12 and 13 would pass; 10 and 14 would not.
        EXPECT_LE(hi - lo, 3) << cycle.front();
    }
}

// Anti-aliased drawing differs by a unit here and there from one processor to the next, so a redrawn
// picture is held to what the game relies on: its size, its alpha pixel for pixel, its key colours
// exactly, and every other colour channel within kColourSlack. Returns what is wrong, naming the
// picture and its worst pixel; empty when the two agree.
const int kColourSlack = 2;

std::string pictureDifference(const std::string& name, const QImage& madeImage, const QImage& committedImage,
                              const QSet<QRgb>& keys) {
    // Must come first: the loops below use the drawn picture's size to index both.
    if (madeImage.size() != committedImage.size())
        return name + ": drawn " + std::to_string(madeImage.width()) + "x" +
               std::to_string(madeImage.height()) + ", committed " + std::to_string(committedImage.width()) +
               "x" + std::to_string(committedImage.height());
    // With one format for both, a picture stored without alpha reads as alpha 255 throughout.
    const QImage made = madeImage.convertToFormat(QImage::Format_ARGB32);
    const QImage committed = committedImage.convertToFormat(QImage::Format_ARGB32);
    int bad = 0, worst = -1;
    QPoint worstAt;
    std::string why;
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x) {
            const QRgb a = made.pixel(x, y), b = committed.pixel(x, y);
            // The largest of the three channel differences, not their sum: changes of 1, 2 and 0
            // give 2 and stay within the slack.
            const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
            // Alpha and key colours are rated above any colour slack so that they are named first.
            int badness = 0;
            std::string reason;
            if (qAlpha(a) != qAlpha(b)) {
                // The bands cannot overlap: alpha gives 2001 to 2255, a key colour at most 1255
                // and another colour at most 255.
                badness = 2000 + std::abs(qAlpha(a) - qAlpha(b));
                reason = "alpha";
            } else if (a != b && (keys.contains(qRgb(qRed(a), qGreen(a), qBlue(a))) ||
                                  keys.contains(qRgb(qRed(b), qGreen(b), qBlue(b))))) {
                // Reached when the alphas agree and either pixel has a key colour. The lookup
                // leaves alpha out, so an item's transparent grey counts as its key as well. One
                // unit is already too much: (0,254,0) against (0,255,0) rates 1001.
                badness = 1000 + off;
                reason = "key colour";
            } else if (off > kColourSlack) {
                badness = off;
                reason = "colour";
            }
            if (badness == 0)
                continue;
            ++bad;
            // Strictly greater, so among equals the first in reading order is kept, which makes
            // the reported position predictable.
            if (badness > worst) {
                worst = badness;
                worstAt = {x, y};
                why = reason;
            }
        }
    if (bad == 0)
        return {};
    return name + ": " + std::to_string(bad) + " pixels differ, worst " + why + " at (" +
           std::to_string(worstAt.x()) + "," + std::to_string(worstAt.y()) + "): drawn " +
           describe(made.pixel(worstAt)) + ", committed " + describe(committed.pixel(worstAt));
}

// Kinds without an entry have no exact colours, so their opaque pixels are held to kColourSlack
// alone.
QSet<QRgb> keyColours(const Entry& e) {
    switch (e.kind) {
    case Kind::Item:
    case Kind::Plain:
    case Kind::Banner:
        return {kGrey};
    case Kind::Balloon:
        return {kRed};
    case Kind::Keyed:
        return {e.key};
    case Kind::Glyph:
        return {kTeal};
    default:
        return {};
    }
}

// A small picture with what the comparison must tell apart: a transparent corner, a key-coloured
// block, a dark line and a smooth ramp of colours around them.
QImage sample() {
    QImage img(24, 16, QImage::Format_ARGB32);
    // Red rises by 5 a column and green by 4 a row, both above the slack of 2, so a shift by one
    // pixel shows anywhere on the ramp. The shapes below are painted over it.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(100 + 5 * x, 60 + 4 * y, 150));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int y = 10; y < 16; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, kGreen);
    for (int x = 6; x < 22; ++x)
        img.setPixel(x, 7, qRgb(20, 20, 30));
    return img;
}

TEST(Artwork, PictureComparisonAllowsNoiseButNotAChange) {
    using Change = void (*)(QImage&);
    // Each case changes a copy of sample(); `failure` is the start of the message expected after
    // the picture's name.
    const struct {
        const char* what;
        Change change;
        const char* failure; // empty: the copy passes
    } cases[] = {
        {"an exact copy", [](QImage&) {}, ""},
        {"noise of one and two units in some colour channels",
         [](QImage& img) {
             // Starts at column 4 because columns 0..3 of row 2 are transparent, and qRgb() would
             // turn them opaque. Row 7 is partly ramp and partly dark line.
             for (int x = 4; x < 24; x += 3) {
                 const QRgb c = img.pixel(x, 2);
                 img.setPixel(x, 2, qRgb(qRed(c) + 1, qGreen(c) - 2, qBlue(c)));
                 const QRgb d = img.pixel(x, 7);
                 img.setPixel(x, 7, qRgb(qRed(d), qGreen(d), qBlue(d) + 1));
             }
         },
         ""},
        {"the line moved down by a pixel",
         [](QImage& img) {
             for (int x = 6; x < 22; ++x) {
                 // Row 7 takes the ramp from row 6 and row 8 takes the line: 16 columns in two
                 // rows give the 32 pixels expected. At column 21 both rows are off by 185, and
                 // row 7 is named because it comes first.
                 img.setPixel(x, 7, img.pixel(x, 6));
                 img.setPixel(x, 8, qRgb(20, 20, 30));
             }
         },
         "32 pixels differ, worst colour at (21,7): drawn (205,84,150,255), committed (20,20,30,255)"},
        {"a colour off by three", [](QImage& img) { img.setPixel(12, 3, qRgb(160 + 3, 72, 150)); },
         "1 pixels differ, worst colour at (12,3): drawn (163,72,150,255), committed (160,72,150,255)"},
        {"one key-colour pixel changed by a unit", [](QImage& img) { img.setPixel(2, 12, qRgb(0, 254, 0)); },
         "1 pixels differ, worst key colour at (2,12): drawn (0,254,0,255), committed (0,255,0,255)"},
        {"one alpha value changed", [](QImage& img) { img.setPixel(1, 1, qRgba(0, 0, 0, 255)); },
         "1 pixels differ, worst alpha at (1,1): drawn (0,0,0,255), committed (0,0,0,0)"},
        {"the alpha change outranks a bigger colour change",
         [](QImage& img) {
             // The black pixel is off by 200 in red, yet the single unit of alpha rates 2001 and
             // is the one named.
             img.setPixel(20, 14, qRgb(0, 0, 0));
             img.setPixel(3, 3, qRgba(0, 0, 0, 1));
         },
         "2 pixels differ, worst alpha at (3,3)"},
    };
    const QImage committed = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The change is made on a separate copy, so one case does not carry over into the next.
        QImage made = committed.copy();
        c.change(made);
        const std::string diff = pictureDifference("Test/sample.png", made, committed, {kGreen});
        if (*c.failure == 0) {
            EXPECT_EQ(diff, "");
        } else {
            // With a start position of 0, rfind() finds the text only at the beginning. It is a
            // prefix test, so the last case can leave out the colours.
            EXPECT_EQ(diff.rfind(std::string("Test/sample.png: ") + c.failure, 0), 0u) << diff;
        }
    }
    // One row fewer is reported by size, before any pixel is compared.
    EXPECT_EQ(pictureDifference("Test/sample.png", committed.copy(0, 0, 24, 15), committed, {}),
              "Test/sample.png: drawn 24x15, committed 24x16");
}

using testpics::uniformBlockShare;

// The mean difference of a colour channel between the 1× picture and the larger one averaged down to
// its size: small when both are the same drawing in the same place.
double differenceFromOneX(const QImage& oneX, const QImage& larger) {
    const QImage a = oneX.convertToFormat(QImage::Format_ARGB32);
    // Smooth scaling blends the device pixels that fall on one pixel of the 1× picture, so finer
    // detail counts by its mean.
    const QImage b = larger.convertToFormat(QImage::Format_ARGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Transparent pixels count by their alpha only: their colour is not shown.
            if (qAlpha(p) == 0 || qAlpha(q) == 0)
                sum += std::abs(qAlpha(p) - qAlpha(q)) * 3;
            else
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
        }
    // The alpha difference was tripled above to weigh as much as three channels. One pixel opaque
    // in one picture and transparent in the other adds 765; in a 64×64 picture that raises the
    // mean by 765 / 12288, about 0.06.
    return sum / (3.0 * a.width() * a.height());
}

TEST(Artwork, LargerPicturesAreTheSameDrawingDrawnForTheirScale) {
    // Tries the measure itself first: scaled() repeats pixels by default, so every block that
    // changes is uniform and the share is exactly 1.
    EXPECT_DOUBLE_EQ(uniformBlockShare(sample().scaled(48, 32), 2), 1.0) << "an enlargement";
    for (const Entry& e : kCatalogue) {
        // In a picture of one colour no block changes, so the share would be 1 and break the limit
        // below.
        if (e.kind == Kind::Plain)
            continue;
        const QImage oneX = load(e.path);
        // At scale 1 a block is a single pixel and thus uniform, so the measure says nothing
        // there.
        for (int s : {2, 3}) {
            const QString path = scaledPath(e.path, s);
            SCOPED_TRACE(path.toStdString());
            const QImage img = load(path);
            ASSERT_FALSE(img.isNull());
            // The two limits work against each other: the first refuses a mere enlargement, the
            // second a drawing that has moved or changed.
            EXPECT_LE(uniformBlockShare(img, s), 0.85);
            EXPECT_LT(differenceFromOneX(oneX, img), 12.0);
        }
    }
}

// Runs the generator into a new folder; fails the test when it does not finish cleanly.
void drawInto(const QString& folder) {
    QProcess run;
    run.start(QStringLiteral(KRSHLN_BINARY_DIR "/tools/artgen"), {folder});
    // False if the program did not start or still runs after two minutes. ASSERT leaves this
    // function only, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

QStringList picturesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(folder.size() + 1);
    // A directory is read in no fixed order; sorting lets two folders be compared as lists.
    found.sort();
    return found;
}

TEST(Artwork, GeneratorRedrawsEveryCommittedPicture) {
    if (!QFile::exists(QStringLiteral(KRSHLN_BINARY_DIR "/tools/artgen")))
        GTEST_SKIP() << "artgen is not built";
    // The folder is deleted with this object, so the drawn files last only as long as the test.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_NO_FATAL_FAILURE(drawInto(out.path()));
    const QStringList drawn = picturesUnder(out.path());
    // An EXPECT, so that the pictures present in both places are still compared when the lists
    // differ.
    EXPECT_EQ(drawn, picturesUnder(kArt)) << "the generator and resources/art hold other files";
    for (const Entry& e : kCatalogue)
        for (int s : kScales) {
            const QString path = scaledPath(e.path, s);
            // A picture that was not drawn has already been reported by the comparison of the
            // lists.
            if (!drawn.contains(path))
                continue;
            const QImage made(out.filePath(path)), committed = load(path);
            ASSERT_FALSE(made.isNull() || committed.isNull()) << path.toStdString();
            // Checked here because pictureDifference() converts both pictures to a format with
            // alpha and would not notice a lost channel.
            EXPECT_EQ(made.hasAlphaChannel(), committed.hasAlphaChannel()) << path.toStdString();
            const std::string diff = pictureDifference(path.toStdString(), made, committed, keyColours(e));
            EXPECT_TRUE(diff.empty()) << diff;
        }
}

// Where it runs, the generator gives the same bytes every time: no clock, no randomness, no
// dependence on the folder it writes to.
TEST(Artwork, GeneratorIsRepeatableByteForByte) {
    if (!QFile::exists(QStringLiteral(KRSHLN_BINARY_DIR "/tools/artgen")))
        GTEST_SKIP() << "artgen is not built";
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    ASSERT_NO_FATAL_FAILURE(drawInto(first.path()));
    ASSERT_NO_FATAL_FAILURE(drawInto(second.path()));
    const QStringList drawn = picturesUnder(first.path());
    // Without this, a generator that drew nothing twice would pass, as the loop below would have
    // no files to compare.
    EXPECT_EQ(drawn, picturesUnder(kArt));
    EXPECT_EQ(picturesUnder(second.path()), drawn);
    for (const QString& rel : drawn) {
        // The files are read raw, not decoded, so compression and metadata must match too; no
        // colour slack applies between two runs on one machine.
        QFile a(first.filePath(rel)), b(second.filePath(rel));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << rel.toStdString();
        EXPECT_TRUE(a.readAll() == b.readAll()) << rel.toStdString() << " came out different the second time";
    }
}

} // namespace
