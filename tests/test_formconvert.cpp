// SPDX-License-Identifier: GPL-3.0-or-later
// The converter formc: pictures in and out of streams, the cursor and icon
// files, and the game's own form sources through the build.
#include "tests/formstream_testing.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace tk;
using stream::Node;
using stream::Property;
using stream::Value;
using stream::ValueType;
using namespace formtest;

namespace {

const QString kFormc = QStringLiteral(KRSHLN_BINARY_DIR "/tools/formc");

struct FormcRun {
    // Stays -1 when the tool did not start, ran out of time or crashed, so a test for exit code 1
    // accepts just an orderly refusal.
    int exitCode = -1;
    QString errors;
};

// Runs the converter as a process of its own, so the tests judge it by its exit code, its standard
// error and the files it writes. Its standard output is not looked at.
FormcRun formc(const QStringList& args) {
    QProcess p;
    p.start(kFormc, args);
    // False when the process could not start as well as after 60 seconds. The QProcess is
    // destroyed on return, which kills a process still running.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// An unreadable file gives empty bytes, the same as an empty one, so a comparison of two files
// needs a check elsewhere that there is something in them.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves this function, not the calling test, which goes on with the failure
// recorded. savePng works the same way.
void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

void savePng(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Pixels as the picture's kind keeps them: the RGB of a masked icon pixel is
// not kept, only that it is transparent.
void expectSamePixels(const QImage& decoded, const QImage& png, formtext::PictureKind kind,
                      const QString& what) {
    ASSERT_EQ(decoded.size(), png.size()) << what.toStdString();
    // Both are brought to one format, so that pixels compare as plain 32-bit values whatever
    // format the reader returned.
    const QImage a = decoded.convertToFormat(QImage::Format_ARGB32);
    const QImage b = png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (kind == formtext::PictureKind::Icon && qAlpha(pb) == 0)
                pa = pb = qAlpha(pa);
            if (pa != pb) {
                // Reports the first difference and stops, as a wrong picture could otherwise add a
                // failure for each of its pixels.
                ADD_FAILURE() << what.toStdString() << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << pa << ", the PNG has " << pb;
                return;
            }
        }
}

// Sprites and glyphs have readers of their own; bitmaps and icons share readPicture, which has to
// tell them apart from the data, since the kind is not passed on.
QImage decodePicture(formtext::PictureKind kind, const QByteArray& data) {
    switch (kind) {
    case formtext::PictureKind::Sprite:
        return pictures::readSprite(data);
    case formtext::PictureKind::Bitmap:
    case formtext::PictureKind::Icon:
        return pictures::readPicture(data).image;
    case formtext::PictureKind::Glyph:
        return pictures::readGlyph(data);
    }
    return {};
}

// A decoder hook that checks every picture against its PNG under `base`.
formtext::PictureDecoder checkingDecoder(const QString& base, int* pictureCount) {
    // base and the counter's address are captured by value, so the hook can outlive this call, but
    // the int behind the address must live as long as the hook is used.
    return [=](const QString& root, const QString& component, const QString& property,
               const QByteArray& data) -> std::optional<formtext::PictureRef> {
        const auto kind = formtext::pictureKindOf(property, data);
        if (!kind)
            return std::nullopt;
        // The path is built from the names of the form and the component, not looked up, so a
        // printed text matches its source when the source follows the same convention.
        const formtext::PictureRef ref{*kind, formtext::conventionalPath(root, component)};
        const QImage png(QDir(base).filePath(ref.path));
        // A mismatch is recorded as a failure but the reference is still returned, so the whole
        // form gets printed and checked. The count lets the caller see that the hook ran at all.
        expectSamePixels(decodePicture(*kind, data), png, *kind, ref.path);
        ++*pictureCount;
        return ref;
    };
}

class Converter : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing tool shows as one clear
    // failure.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(kFormc).isExecutable()) << "formc is not built";
        ASSERT_TRUE(dir_.isValid());
    }
    QString path(const QString& rel) const { return dir_.filePath(rel); }
    QTemporaryDir dir_;
};

QImage spriteImage() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(1, 1, qRgba(212, 208, 200, 0)); // kept although transparent
    image.setPixel(2, 0, qRgba(255, 0, 0, 255));
    return image;
}

// Red tells up to 256 colours apart; beyond that red and blue wrap to a byte and green decides:
// colour 256 is (0, 128, 255), colour 0 is (0, 0, 255). The image needs at least count pixels for
// all of them to appear.
QImage manyColours(int count, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int i = 0; i < w * h; ++i)
        image.setPixel(i % w, i / w, qRgba(i % count, (i % count) / 2, 255 - i % count, 255));
    return image;
}

QImage vgaGlyph() {
    // Odd width so a row ends in half a byte; every VGA colour appears.
    const QRgb vga[16] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    QImage image(7, 3, QImage::Format_RGB32);
    for (int i = 0; i < 21; ++i)
        image.setPixel(i % 7, i / 7, vga[i % 16]);
    return image;
}

TEST_F(Converter, EveryPictureKindSurvivesCompileAndDecompile) {
    QImage icon = manyColours(200, 32, 32);
    for (int i = 0; i < 6; ++i)
        icon.setPixel(i, 31 - i, qRgba(1, 2, 3, 0));
    savePng(spriteImage(), path("res/art/fmT/sp.png"));
    savePng(testPattern(5, 3), path("res/art/fmT/bm.png"));
    savePng(icon, path("res/art/fmT/ic.png"));
    savePng(vgaGlyph(), path("res/art/fmT/gl.png"));
    const QString text = QStringLiteral("object fmT: TfmT\n"
                                        "  Caption = 'Проба'\n"
                                        "  object sp: TImage32\n"
                                        "    Bitmap.DrawMode = dmBlend\n"
                                        "    Bitmap.Data = sprite 'art/fmT/sp.png'\n"
                                        "  end\n"
                                        "  object bm: TImage\n"
                                        "    Picture.Data = bitmap 'art/fmT/bm.png'\n"
                                        "  end\n"
                                        "  object ic: TImage\n"
                                        "    Picture.Data = icon 'art/fmT/ic.png'\n"
                                        "  end\n"
                                        "  object gl: TBitBtn\n"
                                        "    Glyph.Data = glyph 'art/fmT/gl.png'\n"
                                        "  end\n"
                                        "end\n");
    writeText(path("res/forms/TfmT.form"), text);

    const FormcRun compiled = formc({"compile", path("res/forms/TfmT.form"), path("TFMT"), "--base",
                                     path("res"), "--depfile", path("TFMT.d")});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.errors.toStdString();
    const QByteArray binary = fileBytes(path("TFMT"));
    const QString depfile = QString::fromUtf8(fileBytes(path("TFMT.d")));
    // The depfile has to name each PNG, or the build would not run formc again when a picture
    // alone is edited.
    for (const char* png : {"sp.png", "bm.png", "ic.png", "gl.png"})
        EXPECT_TRUE(depfile.contains(path(QStringLiteral("res/art/fmT/") + png))) << depfile.toStdString();

    // The pictures carry the formats the game's readers expect.
    const Node root = stream::read(binary, QStringLiteral("TFMT"));
    const QByteArray bm = root.children[1].properties[0].value.bytes.toByteArray();
    // A BMP holds its bits per pixel at byte 28, as two little-endian bytes. The terms before 28
    // step over what the stream puts ahead of the BMP: 12 bytes here, 4 for the glyph below.
    EXPECT_EQ(bm.mid(1 + 7 + 4 + 28, 2), bytes({24, 0})) << "a 24-bit BMP";
    const QByteArray gl = root.children[3].properties[0].value.bytes.toByteArray();
    EXPECT_EQ(gl.mid(4 + 28, 2), bytes({4, 0})) << "a 4-bit BMP";
    const QByteArray ic = root.children[2].properties[0].value.bytes.toByteArray();
    // In an icon file the entries follow a 6-byte header, and an entry keeps its bits per pixel in
    // its bytes 6 and 7.
    EXPECT_EQ(ic.mid(1 + 5 + 6 + 6, 2), bytes({8, 0})) << "a 256-colour icon";

    int pictureCount = 0;
    EXPECT_EQ(formtext::print(root, checkingDecoder(path("res"), &pictureCount)), text);
    EXPECT_EQ(pictureCount, 4);

    // Decompiling writes the PNGs back, and they compile to the same bytes.
    const FormcRun decompiled =
        formc({"decompile", path("TFMT"), path("back/forms/TfmT.form"), "--art-dir", path("back/art")});
    ASSERT_EQ(decompiled.exitCode, 0) << decompiled.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(fileBytes(path("back/forms/TfmT.form"))), text);
    const FormcRun again =
        formc({"compile", path("back/forms/TfmT.form"), path("TFMT2"), "--base", path("back")});
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    // Closes the circle: text to binary, to text and PNGs, and to binary again without a byte
    // changed.
    EXPECT_EQ(fileBytes(path("TFMT2")), binary);
}

// The game draws a sprite from its stream's bytes, which needs its pixels on a
// 4-byte boundary: formc writes an integer before it wider to get them there.
TEST_F(Converter, PutsTheSpritesPixelsOnA4ByteBoundary) {
    savePng(spriteImage(), path("res/art/fmT/sp.png"));
    // Captions of 0 to 3 letters push the sprite along a byte at a time, so each remainder modulo
    // 4 is met and has to be evened out.
    for (int shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        const QString text = QStringLiteral("object fmT: TfmT\n"
                                            "  Caption = '%1'\n"
                                            "  object sp: TImage32\n"
                                            "    Left = 8\n"
                                            "    Top = 300\n"
                                            "    Width = 3\n"
                                            "    Bitmap.DrawMode = dmBlend\n"
                                            "    Bitmap.Data = sprite 'art/fmT/sp.png'\n"
                                            "  end\n"
                                            "end\n")
                                 .arg(QString(shift, QLatin1Char('c')));
        writeText(path("res/forms/TfmT.form"), text);
        const FormcRun compiled =
            formc({"compile", path("res/forms/TfmT.form"), path("TFMT"), "--base", path("res")});
        ASSERT_EQ(compiled.exitCode, 0) << compiled.errors.toStdString();
        const QByteArray binary = fileBytes(path("TFMT"));
        // readInPlace leaves the values pointing into binary, so binary has to outlive root, and
        // the difference of the two pointers below is an offset in the stream.
        const Node root = stream::readInPlace(binary, QStringLiteral("TFMT"));
        const stream::Binary& sprite = root.children.at(0).properties.back().value.bytes;
        EXPECT_EQ((sprite.constData() + 8 - binary.constData()) % 4, 0);
        // Only the widths changed: the values and the text are the same.
        int pictureCount = 0;
        EXPECT_EQ(formtext::print(root, checkingDecoder(path("res"), &pictureCount)), text);
        EXPECT_EQ(pictureCount, 1);
    }
}

TEST_F(Converter, RejectsPicturesTheirKindCannotHold) {
    QImage halfAlpha(4, 4, QImage::Format_ARGB32);
    halfAlpha.fill(qRgba(0, 0, 0, 255));
    halfAlpha.setPixel(2, 1, qRgba(0, 0, 0, 128));
    QImage offPalette = vgaGlyph();
    offPalette.setPixel(3, 2, qRgb(1, 2, 3));
    // Each image is refused for a reason of its own: the oversized icon has just two colours, and
    // the one with 257 colours is an ordinary 32×32.
    const struct {
        const char* what;
        const char* property;
        const char* kind;
        QImage image;
        const char* message;
    } cases[] = {
        {"glyph colour outside VGA", "Glyph.Data", "glyph", offPalette,
         "glyph pixel (3, 2) has colour (1, 2, 3) alpha 255, not one of the 16 VGA colours"},
        {"icon of 257 colours", "Picture.Data", "icon", manyColours(257, 32, 32), "more than 256 colours"},
        {"icon with half alpha", "Picture.Data", "icon", halfAlpha, "icon pixel (2, 1) has alpha 128"},
        {"bitmap with alpha", "Picture.Data", "bitmap", halfAlpha, "pixel (2, 1) has alpha 128"},
        {"icon too big", "Picture.Data", "icon", manyColours(2, 257, 1), "larger than 256x256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        savePng(c.image, path("art/p.png"));
        writeText(path("T.form"),
                  QStringLiteral("object T: TT\n  object x: TX\n    %1 = %2 'art/p.png'\n  end\nend\n")
                      .arg(QLatin1String(c.property), QLatin1String(c.kind)));
        const FormcRun r = formc({"compile", path("T.form"), path("T"), "--base", dir_.path()});
        EXPECT_EQ(r.exitCode, 1);
        // The picture's property is on the third line of the text above, and the error has to
        // point there.
        EXPECT_TRUE(r.errors.contains(path("T.form") + QStringLiteral(":3: "))) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << r.errors.toStdString();
        // A failed run must leave no output, which a build could take for a finished file.
        EXPECT_FALSE(QFile::exists(path("T")));
    }

    writeText(path("M.form"), QStringLiteral("object T: TT\n  Bitmap.Data = sprite 'art/none.png'\nend\n"));
    const FormcRun missing = formc({"compile", path("M.form"), path("M"), "--base", dir_.path()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QLatin1String(":2: cannot read PNG")))
        << missing.errors.toStdString();
}

// A form's stream for a scale holds the same root and, nested as in the form, only the components
// with pictures and of them only the pictures (and their integers, which align the sprites), read
// from the files drawn for the scale; every sprite's pixels on a 4-byte boundary.
TEST_F(Converter, WritesTheStreamOfAScaleWithThePicturesOnly) {
    // The pictures for scale 2 differ in size from the plain ones, so the sizes found in the
    // stream tell which files were read.
    savePng(spriteImage(), path("res/art/fmT/sp.png"));
    savePng(testPattern(6, 4), path("res/art/fmT/sp@2x.png"));
    savePng(testPattern(5, 3), path("res/art/fmT/bm.png"));
    savePng(testPattern(10, 6), path("res/art/fmT/bm@2x.png"));
    writeText(path("res/forms/TfmT.form"), QStringLiteral("object fmT: TfmT\n"
                                                          "  Caption = 'Проба'\n"
                                                          "  object panel: TPanel\n"
                                                          "    Width = 40\n"
                                                          "    object sp: TImage32\n"
                                                          "      Left = 8\n"
                                                          "      Bitmap.DrawMode = dmBlend\n"
                                                          "      Bitmap.Data = sprite 'art/fmT/sp.png'\n"
                                                          "    end\n"
                                                          "  end\n"
                                                          "  object label: TLabel\n"
                                                          "    Caption = 'x'\n"
                                                          "  end\n"
                                                          "  object bm: TImage\n"
                                                          "    Picture.Data = bitmap 'art/fmT/bm.png'\n"
                                                          "  end\n"
                                                          "end\n"));
    const FormcRun r = formc({"compile", path("res/forms/TfmT.form"), path("TFMT@2x"), "--base", path("res"),
                              "--scale", "2", "--depfile", path("TFMT@2x.d")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Node root = stream::read(fileBytes(path("TFMT@2x")), QStringLiteral("TFMT@2x"));
    EXPECT_EQ(formtext::print(root,
                              [](const QString&, const QString&, const QString& property,
                                 const QByteArray& data) -> std::optional<formtext::PictureRef> {
                                  const QImage image =
                                      decodePicture(*formtext::pictureKindOf(property, data), data);
                                  return formtext::PictureRef{
                                      *formtext::pictureKindOf(property, data),
                                      QStringLiteral("%1x%2").arg(image.width()).arg(image.height())};
                              }),
              QStringLiteral("object fmT: TfmT\n"
                             "  object panel: TPanel\n"
                             "    object sp: TImage32\n"
                             "      Left = 8\n"
                             "      Bitmap.Data = sprite '6x4'\n"
                             "    end\n"
                             "  end\n"
                             "  object bm: TImage\n"
                             "    Picture.Data = bitmap '10x6'\n"
                             "  end\n"
                             "end\n"));
    EXPECT_TRUE(QString::fromUtf8(fileBytes(path("TFMT@2x.d"))).contains(path("res/art/fmT/sp@2x.png")));
    const QByteArray bytes = fileBytes(path("TFMT@2x"));
    const Node placed = stream::readInPlace(bytes, QStringLiteral("TFMT@2x"));
    const auto& sprite = placed.children[0].children[0].properties.back().value.bytes;
    EXPECT_EQ((sprite.constData() + 8 - bytes.constData()) % 4, 0) << "pixels off a 4-byte boundary";

    // A picture not drawn for the scale is an error that names the file; the plain one is not used
    // instead.
    const FormcRun missing = formc(
        {"compile", path("res/forms/TfmT.form"), path("TFMT@3x"), "--base", path("res"), "--scale", "3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QLatin1String("sp@3x.png"))) << missing.errors.toStdString();
    EXPECT_EQ(
        formc({"compile", path("res/forms/TfmT.form"), path("X"), "--base", path("res"), "--scale", "4"})
            .exitCode,
        1);
}

// The form class header: a handler named by two events is declared once, and
// pictures are not read; what could not compile is refused with its reason.
TEST_F(Converter, WritesTheFormClassHeaderOrSaysWhyNot) {
    // btClick is named by a button and by a picture, and the sprite's PNG does not exist, so the
    // run can succeed just if the header command leaves pictures unread.
    writeText(path("T.form"),
              QStringLiteral("object fmT: TfmT\n"
                             "  OnCloseQuery = FormCloseQuery\n"
                             "  object btA: TButton\n    OnClick = btClick\n  end\n"
                             "  object imB: TImage32\n    Bitmap.Data = sprite 'art/none.png'\n"
                             "    OnClick = btClick\n  end\n"
                             "end\n"));
    ASSERT_EQ(formc({"header", path("T.form"), path("T.h")}).exitCode, 0);
    const QString header = QString::fromUtf8(fileBytes(path("T.h")));
    EXPECT_EQ(header.count(QLatin1String("virtual void btClick(tk::Component* Sender) = 0;")), 1)
        << header.toStdString();
    EXPECT_TRUE(header.contains(QLatin1String("tk::ImageView* imB = nullptr;")));
    // OnCloseQuery passes a second argument, a flag by reference: the signature follows from the
    // event, not from the handler's name.
    EXPECT_TRUE(header.contains(
        QLatin1String("virtual void FormCloseQuery(tk::Component* Sender, bool& CanClose) = 0;")));

    // Each body goes into an otherwise valid form. Component names clash without regard to case,
    // and events can share a handler just while their signatures agree: OnCloseQuery has CanClose,
    // OnClick does not.
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"unknown class", "  object x: TWidget\n  end\n", "component x of unknown class TWidget"},
        {"one name twice, in any case", "  object bt: TButton\n  end\n  object BT: TLabel\n  end\n",
         "two components are named BT"},
        {"one handler, two signatures",
         "  OnCloseQuery = Both\n  object bt: TButton\n    OnClick = Both\n  end\n",
         "handler Both is named by events of two kinds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(path("B.form"), QStringLiteral("object fmB: TfmB\n%1end\n").arg(QLatin1String(c.body)));
        const FormcRun r = formc({"header", path("B.form"), path("B.h")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(path("B.h")));
    }
}

TEST_F(Converter, WritesTheCursorAndTheIcon) {
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(qRgba(0, 0, 0, 0));
    // Black, white and transparent are all kept by a monochrome cursor. White goes to the right of
    // the diagonal, where it does not cover the black of the next row.
    for (int i = 0; i < 20; ++i) {
        hand.setPixel(i, i, qRgba(0, 0, 0, 255));
        hand.setPixel(i + 1, i, qRgba(255, 255, 255, 255));
    }
    savePng(hand, path("hand.png"));
    FormcRun r = formc({"cursor", path("hand.png"), path("HAND"), "--hotspot", "3,4"});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QByteArray cur = fileBytes(path("HAND"));
    // The file header is three 16-bit little-endian numbers: 0, the type, 2 for a cursor, and the
    // number of images.
    EXPECT_EQ(cur.left(6), bytes({0, 0, 2, 0, 1, 0})) << "one cursor image";
    // The first entry starts at byte 6, and a cursor's entry keeps the hot spot in its bytes 4 to
    // 7, x before y.
    EXPECT_EQ(cur.mid(10, 4), bytes({3, 0, 4, 0})) << "the hot spot";
    // The 6-byte header and one 16-byte entry put the picture at byte 22; its own header has the
    // bits per pixel at byte 14.
    EXPECT_EQ(cur.mid(22 + 14, 2), bytes({1, 0})) << "monochrome";
    QImage read = QImageReader(path("HAND"), "cur").read();
    ASSERT_FALSE(read.isNull());
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(5, 5), QPoint(30, 2)})
        EXPECT_EQ(read.pixel(p), hand.pixel(p)) << p.x() << "," << p.y();

    QImage grey = hand;
    grey.setPixel(9, 9, qRgba(128, 128, 128, 255));
    savePng(grey, path("grey.png"));
    r = formc({"cursor", path("grey.png"), path("G"), "--hotspot", "0,0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains(QLatin1String("cursor pixel (9, 9)"))) << r.errors.toStdString();
    r = formc({"cursor", path("hand.png"), path("G"), "--hotspot", "32,0"});
    EXPECT_TRUE(r.errors.contains(QLatin1String("hot spot (32, 0) lies outside"))) << r.errors.toStdString();

    // The same cursor drawn for 2 and 3 device pixels to the pixel: one picture each, the hot
    // spot scaled with it, the first read as before.
    for (int scale : {2, 3})
        savePng(hand.scaled(32 * scale, 32 * scale), path(QStringLiteral("hand@%1x.png").arg(scale)));
    // The enlarged pictures hold no in-between colours that a cursor would refuse, since scaled()
    // takes the nearest pixel by default.
    r = formc({"cursor", path("hand.png"), path("hand@2x.png"), path("hand@3x.png"), path("HANDS"),
               "--hotspot", "3,4"});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QByteArray cursors = fileBytes(path("HANDS"));
    EXPECT_EQ(cursors.left(6), bytes({0, 0, 2, 0, 3, 0})) << "three cursor images";
    for (int i = 0; i < 3; ++i) {
        const int s = i + 1;
        SCOPED_TRACE(s);
        EXPECT_EQ(cursors.mid(6 + 16 * i, 2), bytes({32 * s, 32 * s}));
        EXPECT_EQ(cursors.mid(6 + 16 * i + 4, 4), bytes({3 * s, 0, 4 * s, 0})) << "the hot spot";
        QImageReader reader(path("HANDS"), "cur");
        ASSERT_TRUE(i == 0 || reader.jumpToImage(i));
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), QSize(32 * s, 32 * s));
        // Source pixel (1, 0) becomes a block of s×s whose top left corner is (s, 0); likewise the
        // block of (0, 5) starts at (0, 5s).
        EXPECT_EQ(picture.pixel(s, 0), hand.pixel(1, 0));
        EXPECT_EQ(picture.pixel(0, 5 * s), hand.pixel(0, 5));
    }
    // Three entries put the first picture at 6 + 3·16 = 54, against 22 in the file with one. Its
    // cur.size() - 22 bytes must be the same in both.
    EXPECT_EQ(cursors.mid(54, cur.size() - 22), cur.mid(22)) << "the first picture as a cursor of its own";
    // A further picture needs a whole scale, equal both ways and not yet taken: 48 is 1.5 times
    // 32, 64×96 is 2 by 3, and 32×32 repeats the first.
    const std::pair<QSize, const char*> misfits[] = {
        {{48, 48}, "48x48 is not the first one's 32x32 at a scale of its own"},
        {{64, 96}, "64x96 is not the first one's"},
        {{32, 32}, "32x32 is not the first one's"},
    };
    for (const auto& [size, message] : misfits) {
        savePng(hand.scaled(size), path("odd.png"));
        r = formc({"cursor", path("hand.png"), path("odd.png"), path("G"), "--hotspot", "0,0"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.contains(QLatin1String(message))) << r.errors.toStdString();
    }

    // All 256 colours stay in use after one pixel turns transparent, since each appears four times
    // among 1024 pixels. The (9, 9, 9) of that pixel would be a 257th and must not be counted.
    QImage face = manyColours(256, 32, 32);
    face.setPixel(31, 0, qRgba(9, 9, 9, 0));
    savePng(face, path("face.png"));
    r = formc({"icon", path("face.png"), path("MAINICON")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    expectSamePixels(QImageReader(path("MAINICON"), "ico").read(), face, formtext::PictureKind::Icon,
                     "MAINICON");
}

// The build runs the tools in whatever locale it was started in. In each they say nothing beyond
// what they say in C.UTF-8 (Qt 6.8 warns about a locale that is not UTF-8 unless the tool has
// chosen one first) and write the same files, at names with Cyrillic letters too.
TEST_F(Converter, ToolsRunQuietlyAndAlikeInEveryLocale) {
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing from bare inside the loop does not disturb it.
    // What is left is the environment without a locale setting.
    for (const QString& name : bare.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith("LC_"))
            bare.remove(name);
    // Each entry is one variable set on top of the bare environment; an empty name sets none. The
    // reference has to stay first, as later runs are compared with what it produced.
    std::vector<std::pair<QString, QString>> locales = {
        {"LANG", "C.UTF-8"}, // the reference: first
        {"", ""},
        {"LC_ALL", "C"},
        {"LANG", "POSIX"},
        {"LC_CTYPE", "C"},
        {"LANG", "ru_RU.NOT-INSTALLED"},
    };
    // A real locale of another character set, where the system has one.
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    // Without the locale command, or with UTF-8 locales alone, the list stays as it is and the
    // test still runs.
    if (list.waitForFinished(10000))
        for (const QString& name : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
            const QString lower = name.toLower();
            if (!name.isEmpty() && name != "C" && name != "POSIX" && !lower.contains("utf8") &&
                !lower.contains("utf-8")) {
                locales.push_back({"LANG", name});
                break;
            }
        }

    const QString artgen = QStringLiteral(KRSHLN_BINARY_DIR "/tools/artgen");
    // artgen is optional here: where it is not built, its half of the loop is skipped.
    const bool withArtgen = QFileInfo(artgen).isExecutable();
    writeText(path("Формы/T.form"), QStringLiteral("object fmT: TfmT\n  object btA: TButton\n"
                                                   "    OnClick = btClick\n  end\nend\n"));
    QByteArray header, icon;
    std::string artgenSays;
    for (std::size_t i = 0; i < locales.size(); ++i) {
        const auto& [variable, value] = locales[i];
        SCOPED_TRACE(variable.isEmpty() ? std::string("no locale") : (variable + "=" + value).toStdString());
        QProcessEnvironment env = bare;
        if (!variable.isEmpty())
            env.insert(variable, value);
        const auto run = [&](const QString& program, const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, args);
            // EXPECT and not ASSERT, since the lambda returns a value and a fatal assertion needs
            // a function returning void.
            EXPECT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0);
            return p.readAllStandardError().toStdString();
        };
        const QString out = path("Заголовки/%1").arg(i);
        QDir().mkpath(out);
        EXPECT_EQ(run(kFormc, {"header", path("Формы/T.form"), out + "/T.h"}), "");
        if (i == 0)
            header = fileBytes(out + "/T.h");
        // Makes sure the reference has real content; otherwise two runs that both wrote nothing
        // would compare equal.
        ASSERT_TRUE(header.contains("btClick"));
        EXPECT_EQ(fileBytes(out + "/T.h"), header);
        if (!withArtgen)
            continue;
        // Without XDG_RUNTIME_DIR Qt's GUI says so whatever the locale: compared, not required empty.
        const std::string said = run(artgen, {"--icons", out + "/icons"});
        const QByteArray drawn = fileBytes(out + "/icons/hicolor/32x32/apps/krshln.png");
        if (i == 0) {
            artgenSays = said;
            icon = drawn;
        }
        EXPECT_EQ(said, artgenSays);
        ASSERT_FALSE(icon.isEmpty());
        // Compared inside EXPECT_TRUE, which does not print the bytes of both images on a
        // mismatch.
        EXPECT_TRUE(drawn == icon);
    }
}

// Every form of the game: the build turned its text into the binary stream;
// printing that stream gives the text back, and every picture decodes to the
// pixels of its PNG.
TEST(GameForms, TextToBinaryToTextGivesTheSourceBack) {
    const QDir sources(QStringLiteral(KRSHLN_SOURCE_DIR "/resources/forms"));
    const QStringList forms = sources.entryList({QStringLiteral("*.form")}, QDir::Files, QDir::Name);
    if (forms.isEmpty())
        GTEST_SKIP() << "no form sources yet";
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        // The stream is named after the form file, in capitals and without its suffix: TfmT.form
        // gives TFMT.
        const QString resource = QFileInfo(form).completeBaseName().toUpper();
        const QByteArray binary = fileBytes(QStringLiteral(KRSHLN_BINARY_DIR "/forms/") + resource);
        ASSERT_FALSE(binary.isEmpty()) << "the build wrote no stream " << resource.toStdString();
        // The embedded resource must hold the same bytes as the file from the build, so the checks
        // below on that file count for the resource too.
        QFile embedded(QStringLiteral(":/forms/") + resource);
        ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << "not embedded: " << resource.toStdString();
        EXPECT_EQ(embedded.readAll(), binary);
        const Node root = stream::read(binary, resource);
        EXPECT_EQ(root.className.toUpper(), resource);
        int pictureCount = 0;
        const QString printed = formtext::print(
            root, checkingDecoder(QStringLiteral(KRSHLN_SOURCE_DIR "/resources"), &pictureCount));
        EXPECT_EQ(printed, QString::fromUtf8(fileBytes(sources.filePath(form))));
    }
}

// Every sprite of the game is drawn from the program's own bytes: its stream
// is stored uncompressed and its pixels lie on a 4-byte boundary there.
TEST(GameForms, EverySpriteIsStoredReadyToBeDrawnWhereItLies) {
    const QDir sources(QStringLiteral(KRSHLN_SOURCE_DIR "/resources/forms"));
    int sprites = 0;
    for (const QString& form : sources.entryList({QStringLiteral("*.form")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(form.toStdString());
        const QString name = QFileInfo(form).completeBaseName().toUpper();
        const QResource resource(QStringLiteral(":/forms/") + name);
        ASSERT_TRUE(resource.isValid());
        std::vector<const Property*> found;
        // The first pass works on an uncompressed copy, which can be read however the resource is
        // stored. It finds out whether the form has sprites; one without may be stored compressed.
        const Node copied = stream::read(resource.uncompressedData(), name);
        // A std::function, since the lambda calls itself by name. found holds pointers into the
        // tree walked, so that tree has to live as long as they are used.
        std::function<void(const Node&)> collect = [&](const Node& node) {
            for (const Property& p : node.properties)
                if (p.value.type == ValueType::Binary &&
                    formtext::pictureKindOf(p.name, p.value.bytes) == formtext::PictureKind::Sprite)
                    found.push_back(&p);
            for (const Node& child : node.children)
                collect(child);
        };
        collect(copied);
        if (found.empty())
            continue;
        // Has to hold before the next step: data() gives the bytes as stored, and compressed ones
        // could not be read as a stream.
        ASSERT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
        found.clear();
        // fromRawData does not copy and readInPlace keeps pointing into it, so the values found
        // lie in the program's own resource memory.
        const Node placed = stream::readInPlace(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()), name);
        collect(placed);
        for (const Property* p : found) {
            // The address itself is tested here, not the offset in the stream, so the place where
            // the resource was put counts too.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p->value.bytes.constData() + 8) % 4, 0u)
                << p->name.toStdString();
            ++sprites;
        }
    }
    // Without this the test would pass when no sprite was found at all.
    EXPECT_GT(sprites, 0);
}

} // namespace
