// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for screens of more device pixels than the form's: a bitmap's detail and how copies and
// drawing carry it, the field view painting at the device's resolution, a form taking the
// pictures of its stream for a scale, and the hand cursor drawn for the screen's.
#include "flow/AbUnit.h"
#include "game/MainUnit.h"
#include "tests/support/game_fixture.h"
#include "toolkit/application.h"
#include "toolkit/bitmap32.h"
#include "toolkit/control.h"
#include "toolkit/controls_image.h"
#include "toolkit/form.h"
#include "toolkit/formstream.h"
#include "toolkit/imageview.h"
#include "toolkit/pictures.h"
#include "toolkit/screen.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

using tk::Bitmap32;
using tk::DrawMode;
using tk::ImageView;

namespace {

// Every pixel different: red the column, green the row, blue a tag telling pictures apart.
QImage pattern(int w, int h, int tag) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, tag, 255));
    return img;
}

Bitmap32 bitmapOf(const QImage& img) {
    Bitmap32 b;
    b.setImage(img);
    return b;
}

// The block of `big` at (x, y) of w×h, as an image of its own.
QImage block(const QImage& big, int x, int y, int w, int h) {
    return big.copy(x, y, w, h).convertToFormat(QImage::Format_ARGB32);
}

TEST(BitmapDetail, CopiesShowWhatTheirOriginalIsGivenUntilDrawnInto) {
    Bitmap32 sprite = bitmapOf(pattern(4, 3, 1));
    const Bitmap32 layerCopy(sprite); // a layer showing the sprite
    Bitmap32 field(sprite);           // a copy that is drawn into
    field.draw(0, 0, bitmapOf(pattern(1, 1, 9)));

    sprite.setDetail(pattern(8, 6, 2), 2);
    EXPECT_EQ(layerCopy.detailRatio(), 2);
    EXPECT_EQ(layerCopy.detail(), pattern(8, 6, 2)) << "given after the copy was made";
    EXPECT_EQ(field.detailRatio(), 0) << "its pixels are its own now";

    sprite.setDetail(pattern(12, 9, 3), 3);
    EXPECT_EQ(layerCopy.detail(), pattern(12, 9, 3));
    sprite.clearDetail();
    EXPECT_EQ(layerCopy.detailRatio(), 0);
    EXPECT_TRUE(layerCopy.paintDetail(3).isNull());

    EXPECT_THROW(sprite.setDetail(pattern(8, 7, 2), 2), std::invalid_argument);
    EXPECT_THROW(sprite.setDetail(pattern(4, 3, 2), 0.5), std::invalid_argument);
    // A new picture starts without one.
    sprite.setDetail(pattern(8, 6, 2), 2);
    sprite.setImage(pattern(4, 3, 4));
    EXPECT_EQ(sprite.detailRatio(), 0);
}

TEST(BitmapDetail, DrawingIntoABitmapDrawsIntoItsDetail) {
    const struct {
        const char* what;
        double ratio;
    } cases[] = {{"at 2", 2}, {"at 3", 3}, {"at 1.5", 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap32 field = bitmapOf(pattern(8, 4, 1));
        field.setDetailRatio(c.ratio);
        const int cell = int(4 * c.ratio); // a 4-pixel cell in device pixels
        Bitmap32 drawn = bitmapOf(pattern(4, 4, 2));
        drawn.setDetail(pattern(cell, cell, 3), c.ratio);
        field.draw(4, 0, drawn);
        EXPECT_EQ(block(field.detail(), cell, 0, cell, cell), pattern(cell, cell, 3))
            << "its detail, in place";
        EXPECT_EQ(field.pixel(5, 1), drawn.pixel(1, 1)) << "and its own pixels";

        // A cell without a detail is enlarged into it.
        field.draw(0, 0, bitmapOf(pattern(4, 4, 4)));
        const QImage left = block(field.detail(), 0, 0, cell, cell);
        EXPECT_EQ(left.pixel(0, 0), pattern(4, 4, 4).pixel(0, 0));
        EXPECT_EQ(left.pixel(cell - 1, cell - 1), pattern(4, 4, 4).pixel(3, 3));

        // A transparent sprite blends into the detail as into the bitmap.
        Bitmap32 ghost = bitmapOf(pattern(4, 4, 5));
        ghost.setDetail(pattern(cell, cell, 5), c.ratio);
        ghost.setDrawMode(DrawMode::Blend);
        ghost.setMasterAlpha(0);
        const QImage before = field.detail();
        field.draw(4, 0, ghost);
        EXPECT_EQ(field.detail(), before) << "nothing of a sprite of master alpha 0";
    }
}

// While a bitmap has a detail, what it is drawn reaches its own pixels when they are read: they
// come out as if drawn at once, whatever the order, the overlaps and the copies taken between.
TEST(BitmapDetail, ItsOwnPixelsComeOutAsDrawnWhenRead) {
    std::vector<Bitmap32> cells;
    for (int tag = 0; tag < 4; ++tag) {
        Bitmap32 cell = bitmapOf(pattern(4, 4, tag));
        cell.setDetail(pattern(8, 8, tag + 10), 2);
        cells.push_back(cell);
    }
    const Bitmap32 across = bitmapOf(pattern(6, 3, 20)); // over parts of several cells
    Bitmap32 ghost = bitmapOf(pattern(4, 4, 21));
    ghost.setDrawMode(DrawMode::Blend);
    ghost.setMasterAlpha(128);
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Bitmap32 detailed = bitmapOf(pattern(16, 12, 30));
        detailed.setDetailRatio(2);
        Bitmap32 plain = bitmapOf(pattern(16, 12, 30));
        for (int step = 0; step < 40; ++step) {
            const int what = pick(12);
            const int x = 4 * pick(4), y = 4 * pick(3);
            const quint64 detailedBefore = detailed.revision(), plainBefore = plain.revision();
            if (what < 6) {
                const Bitmap32& cell = cells[std::size_t(pick(4))];
                detailed.draw(x, y, cell);
                plain.draw(x, y, cell);
            } else if (what == 6) {
                const int ax = pick(20) - 3, ay = pick(16) - 3;
                detailed.draw(ax, ay, across);
                plain.draw(ax, ay, across);
            } else if (what == 7) {
                detailed.draw(x, y, ghost);
                plain.draw(x, y, ghost);
            } else if (what == 8) {
                const int px = pick(16), py = pick(12);
                ASSERT_EQ(detailed.pixel(px, py), plain.pixel(px, py)) << px << "," << py;
            } else if (what == 10) {
                const QRgb c = qRgba(pick(256), pick(256), pick(256), 255);
                detailed.setPixel(x + 1, y + 2, c);
                plain.setPixel(x + 1, y + 2, c);
            } else if (what == 11 && pick(4) == 0) {
                detailed.fill(qRgb(1, 2, 3));
                plain.fill(qRgb(1, 2, 3));
            } else {
                const Bitmap32 copy(detailed);
                const QImage then = plain.image();
                detailed.draw(x, y, cells[0]);
                plain.draw(x, y, cells[0]);
                ASSERT_EQ(copy.image(), then) << "a copy keeps what was drawn before it";
            }
            if (plain.revision() != plainBefore) {
                ASSERT_NE(detailed.revision(), detailedBefore) << "a change not told, step " << step;
            }
        }
        EXPECT_EQ(detailed.image(), plain.image());
    }
}

// The field painted onto images of 2 and 3 device pixels to the pixel, as a window of that ratio
// is: the fast copy (32-bit RGB) and the painter (non-premultiplied) show the detail pixel for
// pixel, and a layer its own detail at its logical place.
TEST(FieldViewRatio, PaintsTheDetailsAtTheDevicesResolution) {
    for (const double ratio : {2.0, 3.0}) {
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
            SCOPED_TRACE(std::to_string(ratio) + (format == QImage::Format_RGB32 ? " RGB32" : " ARGB32"));
            const int r = int(ratio);
            ImageView view;
            view.setAutoSize(true);
            Bitmap32 field = bitmapOf(pattern(12, 8, 1));
            field.setDetail(pattern(12 * r, 8 * r, 2), ratio);
            view.setBitmap(field);
            tk::BitmapLayer& layer = view.addLayer();
            Bitmap32 sprite = bitmapOf(pattern(3, 2, 3));
            sprite.setDetail(pattern(3 * r, 2 * r, 4), ratio);
            layer.setBitmap(sprite);
            layer.setLocation({5, 4, 8, 6});

            QImage target(12 * r, 8 * r, format);
            target.setDevicePixelRatio(ratio);
            target.fill(0xff5a5a5au);
            {
                QPainter painter(&target);
                view.paint(painter);
            }
            const QImage shown = target.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 8 * r; ++y)
                for (int x = 0; x < 12 * r; ++x) {
                    const bool onLayer = QRect(5 * r, 4 * r, 3 * r, 2 * r).contains(x, y);
                    const QRgb expected = onLayer ? pattern(3 * r, 2 * r, 4).pixel(x - 5 * r, y - 4 * r)
                                                  : pattern(12 * r, 8 * r, 2).pixel(x, y);
                    ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
                }
            EXPECT_EQ(view.render(ratio).convertToFormat(QImage::Format_ARGB32), shown);
        }
    }
}

QByteArray spriteData(const QImage& image) {
    QByteArray out(8, '\0');
    const qint32 w = image.width(), h = image.height();
    std::memcpy(out.data(), &w, 4);
    std::memcpy(out.data() + 4, &h, 4);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char*>(argb.constScanLine(y)), w * 4);
    return out;
}

// "Picture.Data" of class TBitmap: the class name, the BMP file's size, the file.
QByteArray bitmapPictureData(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image.convertToFormat(QImage::Format_RGB888));
    const QByteArray bmp = buffer.data();
    QByteArray out("\x07TBitmap");
    const qint32 size = qint32(bmp.size());
    out.append(reinterpret_cast<const char*>(&size), 4);
    return out + bmp;
}

tk::stream::Node pictureNode(const QString& cls, const QString& name, const QString& property,
                             const QByteArray& data) {
    tk::stream::Node node{cls, name, {}, {}};
    node.properties.push_back({property, tk::stream::Value::ofBinary(data)});
    return node;
}

// A form with a sprite, a keyed picture and a caption; its stream at 2 holds the two pictures only.
class ScaledForm : public ::testing::Test {
protected:
    void SetUp() override {
        tk::stream::Node root{"TfmT", "fmT", {{"Caption", tk::stream::Value::ofString("T")}}, {}};
        root.children.push_back(pictureNode("TImage32", "sp", "Bitmap.Data", spriteData(pattern(4, 2, 1))));
        tk::stream::Node keyed =
            pictureNode("TImage", "pic", "Picture.Data", bitmapPictureData(keyedPicture(1)));
        keyed.properties.push_back({"Transparent", tk::stream::Value::ofBool(true)});
        root.children.push_back(keyed);
        form.createFrom(tk::stream::write(root), "TfmT");
    }
    // Green around a block of the pattern; the bottom-left pixel is the key.
    static QImage keyedPicture(int scale) {
        QImage img(6 * scale, 4 * scale, QImage::Format_RGB32);
        img.fill(qRgb(0, 255, 0));
        QPainter(&img).drawImage(2 * scale, 1 * scale, pattern(2 * scale, 2 * scale, 7));
        return img;
    }
    static tk::stream::Node scaled(int scale) {
        tk::stream::Node root{"TfmT", "fmT", {}, {}};
        root.children.push_back(
            pictureNode("TImage32", "sp", "Bitmap.Data", spriteData(pattern(4 * scale, 2 * scale, 2))));
        root.children.push_back(
            pictureNode("TImage", "pic", "Picture.Data", bitmapPictureData(keyedPicture(scale))));
        return root;
    }
    tk::Bitmap32& sprite() { return form.get<ImageView>("sp").bitmap(); }
    tk::Form form;
};

TEST_F(ScaledForm, TakesThePicturesOfItsStreamForAScale) {
    form.showScaledPictures(scaled(2), 2);
    EXPECT_EQ(form.pictureRatio(), 2);
    EXPECT_EQ(sprite().detailRatio(), 2);
    EXPECT_EQ(sprite().detail(), pattern(8, 4, 2));
    EXPECT_EQ(sprite().image(), pattern(4, 2, 1)) << "its own picture stays";

    // The key colour goes before the scaling down: no blend of it is left at the edges.
    form.showScaledPictures(scaled(2), 1.5);
    EXPECT_EQ(sprite().detail().size(), QSize(6, 3));
    tk::Image& pic = form.get<tk::Image>("pic");
    pic.widget()->resize(6, 4);
    pic.widget()->show();
    QImage shot(9, 6, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(1.5);
    shot.fill(0);
    pic.widget()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = qUnpremultiply(shot.pixel(x, y));
            EXPECT_FALSE(qAlpha(c) > 0 && qGreen(c) > 200) << "key colour showing at " << x << "," << y;
        }
    EXPECT_GT(qAlpha(shot.pixel(4, 3)), 0) << "the picture itself shows";

    form.showPicturesFor(1);
    EXPECT_EQ(sprite().detailRatio(), 0);
    EXPECT_EQ(form.pictureRatio(), 1);
}

TEST_F(ScaledForm, SaysWhereAStreamForAScaleDoesNotFit) {
    const struct {
        const char* what;
        void (*spoil)(tk::stream::Node&);
        const char* message;
    } cases[] = {
        {"a component the form lacks", [](tk::stream::Node& n) { n.children[0].name = "nope"; },
         "component fmT.nope: not in the form"},
        {"a property that is no picture",
         [](tk::stream::Node& n) { n.children[0].properties[0].name = "Caption"; },
         "component fmT.sp, property Caption"},
        {"a picture not drawn for the scale",
         [](tk::stream::Node& n) {
             n.children[0].properties[0].value = tk::stream::Value::ofBinary(spriteData(pattern(7, 4, 2)));
         },
         "component fmT.sp, property Bitmap.Data"},
        {"another form's", [](tk::stream::Node& n) { n.className = "TfmOther"; }, "does not match the form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::stream::Node node = scaled(2);
        c.spoil(node);
        try {
            form.showScaledPictures(node, 2);
            ADD_FAILURE() << "taken";
        } catch (const tk::stream::StreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("TfmT@2x: ", 0), 0u) << e.what();
        }
    }
}

// A move of the main window to a screen of another scale: the field, which holds copies of the
// cells' pictures, is composed again at the new ratio, and back at 1 shows its own pixels.
class ScreenChange : public gametest::GameTest {};

TEST_F(ScreenChange, TheFieldIsComposedAgainForTheNewRatio) {
    startProgram();
    const tk::Bitmap32& field = fmMain->imField->bitmap();
    ASSERT_EQ(field.detailRatio(), 0);
    tk::Application::instance().setPictureRatio(2);
    ASSERT_EQ(field.detailRatio(), 2);
    // Every cell there, drawn from the cell's picture (here without one for 2: enlarged).
    const QImage detail = field.detail();
    for (int y = 0; y < detail.height(); y += 7)
        for (int x = 0; x < detail.width(); x += 5)
            ASSERT_EQ(detail.pixel(x, y), field.pixel(x / 2, y / 2)) << x << "," << y;
    // The game goes on at the new ratio: a redraw keeps the detail current.
    Game.Cells(1, 1) = Game.Cells(8, 12) == kEmpty ? 1 : Game.Cells(8, 12);
    SettleAndRedraw();
    EXPECT_EQ(fmMain->imField->bitmap().detailRatio(), 2);
    tk::Application::instance().setPictureRatio(1);
    EXPECT_EQ(fmMain->imField->bitmap().detailRatio(), 0);
}

// A dialog's pictures for another screen are unpacked when it is shown there, not while it waits
// hidden; one on the screen already changes at once.
TEST_F(ScreenChange, ADialogTakesThePicturesForItsScreenWhenShown) {
    startProgram();
    tk::Application& app = tk::Application::instance();
    TfmAbout& about = *fmAbout;
    ASSERT_FALSE(about.visible());
    app.setPictureRatio(2);
    EXPECT_EQ(about.pictureRatio(), 1) << "unpacked while hidden";
    about.show();
    EXPECT_EQ(about.pictureRatio(), 2);
    // What it shows there is the picture drawn for 2.
    const QImage drawn = QImage(QStringLiteral(KRSHLN_SOURCE_DIR "/resources/art/fmAbout/Image1@2x.png"))
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), about.Image1->pictureSize() * 2);
    QImage shot(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(2);
    shot.fill(0);
    about.Image1->widget()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += (shot.pixel(x, y) | 0xff000000u) != (drawn.pixel(x, y) | 0xff000000u);
    EXPECT_EQ(differing, 0);

    app.setPictureRatio(3);
    EXPECT_EQ(about.pictureRatio(), 3) << "shown: at once";
    about.hide();
    app.setPictureRatio(2);
    EXPECT_EQ(about.pictureRatio(), 1);
    app.setPictureRatio(1);
    about.show();
    EXPECT_EQ(about.pictureRatio(), 1);
    about.hide();
}

// The hand cursor at every picture ratio: the picture drawn for the ratio (at a fractional one the
// next larger scaled down), at its device size with the ratio that keeps it 32 pixels in the
// window's, the hot spot with it; a ratio change brings the new one to the controls showing it.
class ScaledCursor : public ::testing::Test {
protected:
    void TearDown() override { tk::Application::instance().setPictureRatio(1); }
    static QImage art(const char* file) {
        return QImage(QStringLiteral(KRSHLN_SOURCE_DIR "/resources/art/cursors/") + QLatin1String(file))
            .convertToFormat(QImage::Format_ARGB32);
    }
    static QImage shown(const QCursor& cursor) {
        return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(ScaledCursor, TheHandIsTheOneDrawnForTheRatioAndFollowsItsChanges) {
    tk::Application::instance().setPictureRatio(1);
    tk::Control link(new QWidget);
    link.setProperty("Cursor", tk::stream::Value::ofInt(tk::kHandCursorSlot));
    ASSERT_TRUE(tk::Screen::instance().loadCursor(tk::kHandCursorSlot, ":/forms/HAND"));
    const QImage oneX = art("HAND.png");
    const struct {
        double ratio;
        QImage picture;
    } cases[] = {
        {2, art("HAND@2x.png")},
        {1.5, tk::pictures::atRatio(art("HAND@2x.png"), QSize(32, 32), 1.5)},
        {3, art("HAND@3x.png")},
        {1, oneX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        tk::Application::instance().setPictureRatio(c.ratio);
        const auto hand = tk::Screen::instance().cursor(tk::kHandCursorSlot);
        ASSERT_TRUE(hand.has_value());
        EXPECT_EQ(hand->pixmap().devicePixelRatio(), c.ratio);
        EXPECT_EQ(hand->pixmap().deviceIndependentSize(), QSizeF(32, 32));
        EXPECT_EQ(hand->hotSpot(), QPoint(0, 0));
        ASSERT_EQ(shown(*hand), c.picture);
        if (c.ratio > 1) {
            EXPECT_NE(shown(*hand), oneX.scaled(c.picture.size())) << "not the 1x one enlarged";
        }
        EXPECT_EQ(shown(link.widget()->cursor()), c.picture) << "the link shows it too";
    }
    // Loaded on a screen of 2, it is the one for 2 from the start.
    tk::Application::instance().setPictureRatio(2);
    ASSERT_TRUE(tk::Screen::instance().loadCursor(tk::kHandCursorSlot, ":/forms/HAND"));
    EXPECT_EQ(shown(*tk::Screen::instance().cursor(tk::kHandCursorSlot)), art("HAND@2x.png"));
    // A cursor set from code is that one at every ratio.
    QPixmap plain(16, 16);
    plain.fill(Qt::black);
    tk::Screen::instance().setCursor(tk::kHandCursorSlot, QCursor(plain, 0, 0));
    tk::Application::instance().setPictureRatio(3);
    EXPECT_EQ(tk::Screen::instance().cursor(tk::kHandCursorSlot)->pixmap().size(), QSize(16, 16));
}

// Writes a cursor of `pictures` (the first the smallest) with its hot spot at (3, 4) by the build's
// own converter; returns its path, empty when that failed.
QString cursorFile(const QTemporaryDir& dir, const std::vector<QImage>& pictures) {
    QStringList args = {"cursor"};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString png = dir.filePath(QStringLiteral("c%1.png").arg(i));
        pictures[i].save(png);
        args << png;
    }
    const QString out = dir.filePath(QStringLiteral("C%1").arg(pictures.size()));
    args << out << "--hotspot" << "3,4";
    QProcess formc;
    formc.start(QStringLiteral(KRSHLN_BINARY_DIR "/tools/formc"), args);
    if (!formc.waitForFinished(60000) || formc.exitCode() != 0)
        return {};
    return out;
}

// A cursor drawn black on white at `scale`: a frame and a diagonal, so that no two scales agree.
QImage drawnCursor(int scale) {
    QImage img(8 * scale, 8 * scale, QImage::Format_ARGB32);
    img.fill(qRgba(255, 255, 255, 255));
    for (int i = 0; i < img.width(); ++i) {
        img.setPixel(i, 0, qRgba(0, 0, 0, 255));
        img.setPixel(i, i, qRgba(0, 0, 0, 255));
    }
    return img;
}

TEST_F(ScaledCursor, TheHotSpotGoesWithThePictureAndOnePictureStaysAsItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString drawn = cursorFile(dir, {drawnCursor(1), drawnCursor(2)});
    const QString single = cursorFile(dir, {drawnCursor(1)});
    ASSERT_FALSE(drawn.isEmpty() || single.isEmpty());
    const int slot = 9;
    const struct {
        double ratio;
        QSize pixels;
        QPoint hotSpot;
        QImage picture; // null: not compared
    } cases[] = {
        {1, {8, 8}, {3, 4}, drawnCursor(1)},
        {2, {16, 16}, {6, 8}, drawnCursor(2)},
        {1.5, {12, 12}, {5, 6}, tk::pictures::atRatio(drawnCursor(2), QSize(8, 8), 1.5)},
        {3, {24, 24}, {9, 12}, {}}, // above the largest drawn: that one enlarged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        tk::Application::instance().setPictureRatio(c.ratio);
        ASSERT_TRUE(tk::Screen::instance().loadCursor(slot, drawn));
        const QCursor cursor = *tk::Screen::instance().cursor(slot);
        EXPECT_EQ(cursor.pixmap().size(), c.pixels);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        if (!c.picture.isNull()) {
            EXPECT_EQ(shown(cursor), c.picture);
        }
        // A cursor of one picture is that picture at every ratio, as before there were more.
        ASSERT_TRUE(tk::Screen::instance().loadCursor(slot + 1, single));
        const QCursor one = *tk::Screen::instance().cursor(slot + 1);
        EXPECT_EQ(one.pixmap().size(), QSize(8, 8));
        EXPECT_EQ(one.pixmap().devicePixelRatio(), 1);
        EXPECT_EQ(one.hotSpot(), QPoint(3, 4));
    }
}

} // namespace
