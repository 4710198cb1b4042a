// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit bitmap and the layered field view: draw modes, master alpha,
// clipping, copy semantics, layer scaling and order, repaint scheduling.
#include "toolkit/bitmap32.h"
#include "toolkit/imageview.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using tk::Bitmap32;
using tk::BitmapLayer;
using tk::DrawMode;
using tk::FloatRect;
using tk::ImageView;

namespace {

// A draw takes its mode and master alpha from the source, not from the bitmap drawn onto, so they
// are set here for sources and left at the defaults for destinations.
Bitmap32 filled(int w, int h, QRgb argb, DrawMode mode = DrawMode::Opaque, int master = 255) {
    Bitmap32 b(w, h);
    b.fill(argb);
    b.setDrawMode(mode);
    b.setMasterAlpha(master);
    return b;
}

// Each pixel's red channel holds its column, green its row (both below 256).
Bitmap32 coordinates(int w, int h) {
    // Red and green name the place a pixel was read from: 0xff020307 in a result came from column
    // 2, row 3.
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, qRgba(x, y, 7, 255));
    return b;
}

// Leaves alpha out. The tolerance is inclusive and holds for each colour channel by itself, so at
// 1 a blend may round either way.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        // False passes the event on to the widget; true would swallow it and nothing would be
        // painted.
        return false;
    }
};

// Several rounds, because handling one event can post another: update() posts a request, and the
// paint comes from handling that. Pending events are handled; there is no waiting for later ones.
void flushEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// --- Bitmap32::draw

struct DrawCase {
    const char* what;
    QRgb dst;
    QRgb src;
    DrawMode mode;
    // Scales the source's alpha in Blend mode and has no effect in Opaque mode.
    int master;
    QRgb expected;
};

class DrawModes : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawModes, ComposesOnePixel) {
    const DrawCase& c = GetParam();
    Bitmap32 dst = filled(3, 3, c.dst);
    dst.draw(1, 1, filled(1, 1, c.src, c.mode, c.master));
    EXPECT_EQ(dst.pixel(1, 1), c.expected) << c.what << std::hex << " got " << dst.pixel(1, 1);
    EXPECT_EQ(dst.pixel(0, 0), c.dst) << c.what << ": a pixel outside the source changed";
}

// Half alpha is 0x80, 128: red over blue gives red 255·128/255 = 128 (0x80) and blue 255·127/255 =
// 127 (0x7f), alpha staying 255. Master alpha 128 on an opaque source comes to the same. Over
// transparent black, alpha is mixed like the colours, so red and alpha both end at 0x80.
INSTANTIATE_TEST_SUITE_P(
    Bitmap32, DrawModes,
    ::testing::Values(
        DrawCase{"opaque copies a transparent pixel with its colour", 0xff808080, 0x00112233,
                 DrawMode::Opaque, 255, 0x00112233},
        DrawCase{"opaque ignores master alpha", 0xff808080, 0x7f112233, DrawMode::Opaque, 0, 0x7f112233},
        DrawCase{"blend with alpha 255 replaces", 0xff808080, 0xff112233, DrawMode::Blend, 255, 0xff112233},
        DrawCase{"blend with alpha 0 keeps the destination", 0xff808080, 0x00112233, DrawMode::Blend, 255,
                 0xff808080},
        DrawCase{"blend with half alpha mixes", 0xff0000ff, 0x80ff0000, DrawMode::Blend, 255, 0xff80007f},
        DrawCase{"master alpha scales an opaque source", 0xff0000ff, 0xffff0000, DrawMode::Blend, 128,
                 0xff80007f},
        DrawCase{"master alpha 0 draws nothing", 0xff0000ff, 0xffff0000, DrawMode::Blend, 0, 0xff0000ff},
        DrawCase{"blend over a transparent destination", 0x00000000, 0x80ff0000, DrawMode::Blend, 255,
                 0x80800000}));

// x and y place the source's top left corner and may be negative. An empty expectedChanged
// contains no point, so such a case demands that nothing changes.
struct ClipCase {
    int x, y;
    QRect expectedChanged; // within the 5×5 destination
};

class DrawClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(DrawClipping, ChangesOnlyTheOverlap) {
    const ClipCase& c = GetParam();
    Bitmap32 dst = filled(5, 5, 0xff000000);
    const Bitmap32 src = coordinates(4, 4);
    dst.draw(c.x, c.y, src);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // Undoes the shift: drawn at (-2, -1), destination (0, 0) shows source (2, 1). The
            // source is read just inside the expected overlap, where these coordinates exist.
            const QRgb expected = c.expectedChanged.contains(x, y) ? src.pixel(x - c.x, y - c.y) : 0xff000000;
            ASSERT_EQ(dst.pixel(x, y), expected)
                << "at " << x << "," << y << " drawing at " << c.x << "," << c.y;
        }
}

// The 4×4 source fits whole, hangs over the top left with 2 columns and 3 rows left, or over other
// edges; the last three miss. 5 and -4 are the first positions past the right and left edges.
INSTANTIATE_TEST_SUITE_P(Bitmap32, DrawClipping,
                         ::testing::Values(ClipCase{0, 0, QRect(0, 0, 4, 4)},
                                           ClipCase{-2, -1, QRect(0, 0, 2, 3)},
                                           ClipCase{4, 4, QRect(4, 4, 1, 1)},
                                           ClipCase{3, -3, QRect(3, 0, 2, 1)}, ClipCase{5, 0, QRect()},
                                           ClipCase{-4, 0, QRect()}, ClipCase{0, 9, QRect()}));

TEST(Bitmap32, AssignmentCopiesEverythingAndStaysIndependent) {
    Bitmap32 original = filled(7, 3, 0x80102030, DrawMode::Blend, 99);
    original.paintImage(); // a painting copy exists and is shared with the copy
    Bitmap32 copy;
    // The target already exists, so this runs the assignment operator and not the copy
    // constructor.
    copy = original;
    EXPECT_EQ(copy.width(), 7);
    EXPECT_EQ(copy.height(), 3);
    EXPECT_EQ(copy.pixel(6, 2), 0x80102030u);
    EXPECT_EQ(copy.drawMode(), DrawMode::Blend);
    EXPECT_EQ(copy.masterAlpha(), 99);

    original.draw(0, 0, filled(2, 2, 0xff00ff00));
    EXPECT_EQ(copy.paintImage().pixel(0, 0), qPremultiply(0x80102030u))
        << "the painting copy is not shared back";
    EXPECT_EQ(original.paintImage().pixel(0, 0), 0xff00ff00u);
    original.setPixel(6, 2, 0xffffffff);
    original.setDrawMode(DrawMode::Opaque);
    original.setMasterAlpha(10);
    original.setSize(1, 1);
    EXPECT_EQ(copy.width(), 7);
    EXPECT_EQ(copy.pixel(6, 2), 0x80102030u);
    EXPECT_EQ(copy.pixel(0, 0), 0x80102030u);
    EXPECT_EQ(copy.drawMode(), DrawMode::Blend);
    EXPECT_EQ(copy.masterAlpha(), 99);
}

TEST(Bitmap32, DrawingOntoItselfUsesThePixelsFromBefore) {
    for (DrawMode mode : {DrawMode::Opaque, DrawMode::Blend}) {
        Bitmap32 b(2, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                b.setPixel(x, y, qRgba(x + 1, y + 1, 0, 255));
        b.setDrawMode(mode);
        b.draw(0, 1, b); // one row down: each row takes the one above as it was
        // The rows hold green 1, 2, 3 before the draw. Rows 0 and 1 move down one and row 2 falls
        // off. Copying top down in place would read row 1 after overwriting it and give 1, 1, 1.
        const int expectedRows[] = {1, 1, 2};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(b.pixel(x, y), qRgba(x + 1, expectedRows[y], 0, 255))
                    << x << "," << y << (mode == DrawMode::Blend ? " blend" : " opaque");
    }
}

// Values outside 0 to 255 are clamped to the nearer end; 300 must not wrap to 44.
TEST(Bitmap32, MasterAlphaIsKeptInRange) {
    Bitmap32 b(1, 1);
    b.setMasterAlpha(300);
    EXPECT_EQ(b.masterAlpha(), 255);
    b.setMasterAlpha(-5);
    EXPECT_EQ(b.masterAlpha(), 0);
}

TEST(Bitmap32, PaintImageFollowsEveryChange) {
    // The pixel keeps its red at alpha 0. Blend paints nothing of it and the later switch to
    // Opaque must bring it out, so the painting copy depends on the mode as well as the pixels.
    Bitmap32 b = filled(2, 2, 0x00ff0000, DrawMode::Blend);
    EXPECT_EQ(b.paintImage().pixel(0, 0), 0u) << "premultiplied: transparent shows nothing";
    b.setPixel(0, 0, 0xff00ff00);
    EXPECT_EQ(b.paintImage().pixel(0, 0), 0xff00ff00u);
    b.setDrawMode(DrawMode::Opaque);
    EXPECT_EQ(b.paintImage().pixel(1, 1), 0xffff0000u) << "opaque shows the colour of a transparent pixel";
    // The write goes through the pointer after scanLine has returned, so the bitmap is not told of
    // it; the next paintImage must show it all the same.
    b.scanLine(1)[1] = 0xff0000ff;
    EXPECT_EQ(b.paintImage().pixel(1, 1), 0xff0000ffu);
    b.draw(0, 0, filled(2, 2, 0xffffffff));
    EXPECT_EQ(b.paintImage().pixel(1, 0), 0xffffffffu);

    // Drawing into a bitmap whose painting copy exists updates that copy in place.
    b.setDrawMode(DrawMode::Blend);
    b.fill(0);
    // A QImage's cacheKey changes when its pixels are altered, which tells painters that a cached
    // rendering is stale. An update in place must give a new key too.
    const qint64 before = b.paintImage().cacheKey();
    b.draw(1, 0, filled(1, 2, 0x80ff0000));
    EXPECT_NE(b.paintImage().cacheKey(), before) << "painters must see a changed image";
    EXPECT_EQ(b.paintImage().pixel(1, 1), qPremultiply(b.pixel(1, 1)));
    EXPECT_EQ(b.paintImage().pixel(0, 1), 0u);
    b.setDrawMode(DrawMode::Opaque);
    // Makes the painting copy for the new mode, so that the next draw has an existing one to
    // update.
    b.paintImage();
    b.draw(0, 0, filled(1, 1, 0x00123456));
    EXPECT_EQ(b.paintImage().pixel(0, 0), 0xff123456u);
    EXPECT_EQ(b.paintImage().pixel(1, 1), b.pixel(1, 1) | 0xff000000u);
}

// A repaint copies every cell again, most of them onto the same pixels.
TEST(Bitmap32, CopyingTheSamePixelsAgainChangesNothing) {
    Bitmap32 field = coordinates(6, 4);
    field.draw(2, 1, filled(3, 2, 0x00abcdef));
    const QImage painted = field.paintImage();
    const Bitmap32 before = field; // shares pixels and painting copy
    int changes = 0;
    field.setOnChange([&] { ++changes; });

    field.draw(2, 1, filled(3, 2, 0x00abcdef));
    EXPECT_EQ(changes, 0);
    // Equal addresses mean that both bitmaps still share one block of pixels; write access while
    // shared would have moved the field's pixels to a block of their own.
    EXPECT_EQ(field.image().constBits(), before.image().constBits()) << "nothing was copied to write into";
    EXPECT_EQ(field.paintImage().cacheKey(), painted.cacheKey()) << "painters keep their cached image";

    // Only the last row of the cell differs: that row is written, and the rows
    // of the cell above it stay as they are, in both copies.
    Bitmap32 cell = filled(3, 2, 0x00abcdef);
    cell.setPixel(1, 1, 0xff112233);
    field.draw(2, 1, cell);
    // One notification for a draw that changes something, none for the one above that did not.
    EXPECT_EQ(changes, 1);
    EXPECT_NE(field.paintImage().cacheKey(), painted.cacheKey());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const QRgb expected = x == 3 && y == 2 ? 0xff112233u : before.pixel(x, y);
            EXPECT_EQ(field.pixel(x, y), expected) << x << "," << y;
            EXPECT_EQ(field.paintImage().pixel(x, y), expected | 0xff000000u) << x << "," << y;
        }
    EXPECT_EQ(before.pixel(3, 2), 0x00abcdefu) << "the earlier copy is not written through";
}

// --- ImageView and its layers

class FieldView : public ::testing::Test {
protected:
    FieldView() {
        view.setAutoSize(true);
        view.setColor(QColor(1, 2, 3));
        view.setBitmap(filled(20, 10, 0xff404040));
    }
    // Renders the whole view at each call, so it shows the state at that moment and needs no
    // window.
    QRgb at(int x, int y) { return view.render().pixel(x, y); }
    ImageView view;
};

TEST_F(FieldView, GivingABitmapCopiesItAndAutoSizes) {
    Bitmap32 field = filled(30, 12, 0xff00ff00, DrawMode::Blend, 200);
    view.setBitmap(field);
    field.fill(0xffff0000);
    EXPECT_EQ(view.width(), 30);
    EXPECT_EQ(view.height(), 12);
    EXPECT_EQ(view.bitmap().pixel(5, 5), 0xff00ff00u);
    EXPECT_EQ(view.bitmap().drawMode(), DrawMode::Blend);
    EXPECT_EQ(view.bitmap().masterAlpha(), 200);

    view.setAutoSize(false);
    view.setBounds(0, 0, 40, 12);
    // In Blend mode the master alpha of 200 would mix the green with the background; Opaque
    // ignores it, so the exact colour can be expected.
    view.bitmap().setDrawMode(DrawMode::Opaque);
    EXPECT_EQ(at(29, 0), 0xff00ff00u);
    EXPECT_EQ(at(30, 0), QColor(1, 2, 3).rgb()) << "background beyond the bitmap";
}

TEST_F(FieldView, LayersStartVisibleAtTheTopOfTheList) {
    BitmapLayer& a = view.addLayer();
    BitmapLayer& b = view.addLayer();
    EXPECT_EQ(a.index(), 0);
    EXPECT_EQ(b.index(), 1);
    EXPECT_TRUE(a.visible());
    EXPECT_EQ(a.location(), (FloatRect{0, 0, 64, 64}));
    // References from addLayer stay valid as layers are added: a is still used after b exists, and
    // this is the same object.
    EXPECT_EQ(&view.layer(1), &b);

    Bitmap32 sprite = filled(2, 2, 0xff112233, DrawMode::Blend, 77);
    a.setBitmap(sprite);
    sprite.fill(0);
    EXPECT_EQ(a.bitmap().pixel(1, 1), 0xff112233u);
    EXPECT_EQ(a.bitmap().masterAlpha(), 77);
}

TEST_F(FieldView, PaintsBackgroundBitmapThenVisibleLayersInOrder) {
    view.setAutoSize(false);
    view.setBounds(0, 0, 24, 10);
    BitmapLayer& low = view.addLayer();
    BitmapLayer& mid = view.addLayer();
    BitmapLayer& high = view.addLayer();
    low.setBitmap(filled(4, 4, 0xffff0000, DrawMode::Blend));
    mid.setBitmap(filled(4, 4, 0xff00ff00, DrawMode::Blend));
    high.setBitmap(filled(4, 4, 0xff0000ff, DrawMode::Blend));
    // The 4×4 sprites are stretched to 6×6 and overlap in steps of two: x = 1 is covered by low
    // alone, x = 3 by low and mid, x = 5 by all three, so each probe shows the topmost.
    low.setLocation({0, 0, 6, 6});
    mid.setLocation({2, 0, 8, 6});
    high.setLocation({4, 0, 10, 6});

    EXPECT_EQ(at(1, 1), 0xffff0000u);
    EXPECT_EQ(at(3, 1), 0xff00ff00u);
    EXPECT_EQ(at(5, 1), 0xff0000ffu);
    EXPECT_EQ(at(1, 8), 0xff404040u) << "the bitmap below the layers";
    EXPECT_EQ(at(22, 1), QColor(1, 2, 3).rgb()) << "the background beside the bitmap";

    high.setVisible(false);
    EXPECT_EQ(at(5, 1), 0xff00ff00u) << "a hidden layer shows nothing";

    // Moves low from index 0 to the end, and the others shift down one. It overlaps mid at x = 3,
    // where the new order shows.
    low.bringToFront();
    EXPECT_EQ(low.index(), 2);
    EXPECT_EQ(mid.index(), 0);
    EXPECT_EQ(high.index(), 1);
    EXPECT_EQ(at(3, 1), 0xffff0000u) << "brought to the front, painted last";
}

TEST_F(FieldView, LayerDrawModeAndMasterAlpha) {
    BitmapLayer& layer = view.addLayer();
    Bitmap32 sprite(2, 1);
    sprite.setPixel(0, 0, 0x00ff0000); // transparent red
    sprite.setPixel(1, 0, 0xffff0000);
    layer.setLocation({0, 0, 2, 1});

    sprite.setDrawMode(DrawMode::Blend);
    layer.setBitmap(sprite);
    EXPECT_EQ(at(0, 0), 0xff404040u) << "blend keys out alpha 0";
    EXPECT_EQ(at(1, 0), 0xffff0000u);

    layer.bitmap().setMasterAlpha(128);
    // Over 0x40 grey, red is (255·128 + 64·127) / 255 ≈ 159.9 and the others 64·127 / 255 ≈ 31.9;
    // the tolerance of 1 leaves the rounding open.
    EXPECT_TRUE(near(at(1, 0), qRgb(160, 32, 32), 1)) << std::hex << at(1, 0);

    // The master alpha of 128 is still set, and Opaque ignores that too.
    layer.bitmap().setDrawMode(DrawMode::Opaque);
    EXPECT_EQ(at(0, 0), 0xffff0000u) << "opaque shows the stored colour whatever the alpha";
}

TEST_F(FieldView, LayerScalesNearestPixelIntoItsRoundedLocation) {
    view.setBitmap(filled(200, 200, 0xff000000));
    BitmapLayer& hero = view.addLayer();
    hero.setBitmap(coordinates(100, 133));
    hero.bitmap().setDrawMode(DrawMode::Blend);
    hero.setLocation({10, 20, 102, 153}); // 92×133
    const QImage out = view.render();
    int previous = -1;
    for (int i = 0; i < 92; ++i) {
        const QRgb p = out.pixel(10 + i, 20 + 50);
        ASSERT_EQ(qGreen(p), 50) << "rows keep their place in an unscaled direction";
        ASSERT_EQ(qBlue(p), 7) << "no mixing of neighbouring pixels";
        // The centre of target column i maps to source column (i + ½)·100/92, in integers (2i +
        // 1)·100/184. Column 0 gives 0, column 1 gives 1 and column 91 gives 18300/184 = 99.
        EXPECT_EQ(qRed(p), (2 * i + 1) * 100 / 184) << "column " << i;
        // Shrinking 100 columns to 92 skips eight and repeats none, so red must rise strictly.
        EXPECT_GT(qRed(p), previous);
        previous = qRed(p);
    }
    EXPECT_EQ(qRed(out.pixel(10, 20)), 0) << "the first source column shows";
    EXPECT_EQ(qRed(out.pixel(101, 20)), 99) << "and the last";
    EXPECT_EQ(out.pixel(102, 70), 0xff000000u) << "nothing right of the location";
    EXPECT_EQ(out.pixel(9, 70), 0xff000000u) << "nothing left of it";

    // Stretched: a 92×158 frame into 92×133 keeps every column and drops rows evenly.
    hero.setBitmap(coordinates(92, 158));
    const QImage stretched = view.render();
    EXPECT_EQ(qGreen(stretched.pixel(10, 20)), 0);
    EXPECT_EQ(qGreen(stretched.pixel(10, 152)), 157);
    EXPECT_EQ(qRed(stretched.pixel(101, 100)), 91);
}

TEST_F(FieldView, LocationIsRoundedToWholePixels) {
    BitmapLayer& layer = view.addLayer();
    layer.setBitmap(filled(1, 1, 0xffffffff, DrawMode::Blend));
    // Each edge is rounded by itself: 2.4 to 5.6 becomes 2 to 6, four pixels, though the width of
    // 3.2 alone would round to 3. Right and bottom are exclusive.
    layer.setLocation({2.4f, 1.6f, 5.6f, 4.4f}); // 2,2 … 6,4
    EXPECT_EQ(layer.location().rounded(), QRect(2, 2, 4, 2));
    EXPECT_EQ(at(1, 2), 0xff404040u);
    EXPECT_EQ(at(2, 2), 0xffffffffu);
    EXPECT_EQ(at(5, 3), 0xffffffffu);
    EXPECT_EQ(at(6, 3), 0xff404040u);
    EXPECT_EQ(at(3, 4), 0xff404040u);

    FloatRect r{625, 385, 717, 518};
    r.offset(-8, 32);
    EXPECT_EQ(r, (FloatRect{617, 417, 709, 550}));
    EXPECT_EQ((FloatRect{-15, 0, 77, 133}).rounded(), QRect(-15, 0, 92, 133));

    layer.setLocation({5, 5, 3, 3}); // inverted: nothing to show
    EXPECT_EQ(at(4, 4), 0xff404040u);
}

TEST_F(FieldView, ChangesRepaintOnceShownAndNotDuringAnUpdate) {
    // The paints that come from showing the widget are flushed before the counter is attached, so
    // they are not counted.
    view.widget()->show();
    flushEvents();
    PaintCounter paints(view.widget());
    BitmapLayer& layer = view.addLayer();
    flushEvents();
    ASSERT_GE(paints.count, 1) << "adding a layer asks for a repaint";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"location", [&] { layer.setLocation({1, 1, 9, 9}); }},
        {"visibility", [&] { layer.setVisible(false); }},
        {"a layer's pixels", [&] { layer.bitmap().fill(0xffabcdef); }},
        {"the field's pixels", [&] { view.bitmap().draw(0, 0, filled(2, 2, 0xff000000)); }},
        {"a layer's draw mode", [&] { layer.bitmap().setDrawMode(DrawMode::Blend); }},
    };
    // The changes run in order on one layer, which is hidden from the second on; its pixels and
    // draw mode must ask for a repaint even so. More than one paint is accepted, as the platform
    // may add its own.
    for (const Change& c : changes) {
        paints.count = 0;
        c.apply();
        flushEvents();
        EXPECT_GE(paints.count, 1) << c.what << " did not repaint";
    }

    paints.count = 0;
    // Changes between beginUpdate and endUpdate are not painted, and endUpdate does not catch up
    // on them; the caller brings them to the screen with changed().
    view.beginUpdate();
    layer.setLocation({2, 2, 3, 3});
    layer.setVisible(true);
    view.bitmap().fill(0xff000000);
    flushEvents();
    view.endUpdate();
    flushEvents();
    EXPECT_EQ(paints.count, 0) << "no repaint while set up";
    view.changed();
    flushEvents();
    EXPECT_EQ(paints.count, 1) << "changed repaints once";
    view.widget()->hide();
}

TEST_F(FieldView, ChildControlsAppearAboveAllLayers) {
    BitmapLayer& layer = view.addLayer();
    layer.setBitmap(filled(20, 10, 0xff0000ff, DrawMode::Blend));
    layer.setLocation({0, 0, 20, 10});
    auto* child = new QWidget(view.widget());
    child->setGeometry(4, 2, 3, 3);
    // A plain child widget does not fill its background by default; without this the layer would
    // show through instead of the yellow.
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    child->setPalette(palette);
    child->show();
    const QImage shot = view.widget()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 3)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(8, 3)), QColor(0, 0, 255));
}

// --- Painting an opaque field, wherever it is painted

// Colours the screen must show, with alphas a screen ignores (0 and 128 among them).
Bitmap32 opaqueField(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, qRgba(10 + x, 20 + y, 30 + x + y, (x * 37 + y * 11) % 3 == 0 ? 0 : 128 + y));
    return b;
}

struct PaintTarget {
    const char* what;
    QImage::Format format;
    // Prepares the painter before the view paints. origin, scale and affected must describe the
    // same transform or clip, as the expectation is worked out from them.
    std::function<void(QPainter&)> setUp;
    QPoint origin;  // where the field's (0, 0) lands
    int scale;      // target pixels per field pixel
    QRect affected; // target pixels the paint may change; the rest keep the sentinel
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// struct's bytes.
void PrintTo(const PaintTarget& t, std::ostream* os) {
    *os << t.what;
}

class OpaquePaint : public ::testing::TestWithParam<PaintTarget> {};

TEST_P(OpaquePaint, ShowsTheStoredColoursOnlyWhereItPaints) {
    const PaintTarget& t = GetParam();
    ImageView view;
    view.setAutoSize(true);
    view.setBitmap(opaqueField(12, 8));
    constexpr QRgb sentinel = 0xff5a5a5au;
    QImage target(30, 24, t.format);
    target.fill(sentinel);
    {
        // The painter's scope ends before the target is read, so that painting is finished by
        // then.
        QPainter painter(&target);
        t.setUp(painter);
        view.paint(painter);
    }
    const Bitmap32& field = view.bitmap();
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QPoint f((x - t.origin.x()) / t.scale, (y - t.origin.y()) / t.scale);
            // Testing f alone would not do: integer division rounds towards zero, so at a scale of
            // 2 a pixel just left of an origin would give column 0.
            const bool inField = x >= t.origin.x() && y >= t.origin.y() && f.x() < 12 && f.y() < 8;
            const QRgb expected =
                t.affected.contains(x, y) && inField ? field.pixel(f.x(), f.y()) | 0xff000000u : sentinel;
            ASSERT_EQ(target.pixel(x, y), expected) << t.what << " at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    FieldView, OpaquePaint,
    ::testing::Values(
        PaintTarget{"a 32-bit RGB image", QImage::Format_RGB32, [](QPainter&) {}, {0, 0}, 1, {0, 0, 30, 24}},
        PaintTarget{"a premultiplied image, translated",
                    QImage::Format_ARGB32_Premultiplied,
                    [](QPainter& p) { p.translate(3, 5); },
                    {3, 5},
                    1,
                    {0, 0, 30, 24}},
        PaintTarget{"past the image's edge",
                    QImage::Format_RGB32,
                    [](QPainter& p) { p.translate(22, 19); },
                    {22, 19},
                    1,
                    {0, 0, 30, 24}},
        PaintTarget{"clipped",
                    QImage::Format_ARGB32_Premultiplied,
                    [](QPainter& p) { p.setClipRect(2, 1, 5, 3); },
                    {0, 0},
                    1,
                    {2, 1, 5, 3}},
        PaintTarget{
            "scaled", QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 2); }, {0, 0}, 2, {0, 0, 30, 24}},
        PaintTarget{
            "a non-premultiplied image", QImage::Format_ARGB32, [](QPainter&) {}, {0, 0}, 1, {0, 0, 30, 24}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A repaint of part of a window must leave the rest of the window's image alone:
// other widgets' pixels lie there and are not painted again.
TEST(FieldViewPaint, ARepaintOfPartOfTheWindowWritesOnlyThatPart) {
    QWidget window;
    window.resize(40, 30);
    // Declared after the window, so it is destroyed first, while its widget's parent still exists.
    ImageView view;
    view.setAutoSize(true);
    view.setBitmap(opaqueField(12, 8));
    view.widget()->setParent(&window);
    view.widget()->move(5, 4);
    window.show();
    flushEvents();
    QPaintDevice* device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    // The cast below is valid just for a backing store that is a QImage; elsewhere the test is
    // skipped.
    if (!device || device->devType() != QInternal::Image)
        GTEST_SKIP() << "this platform does not show its window's image";
    const QImage& store = *static_cast<QImage*>(device);
    const QImage before = store.copy();
    ASSERT_EQ(before.pixel(5 + 3, 4 + 2), view.bitmap().pixel(3, 2) | 0xff000000u)
        << "painted whole at first";

    view.beginUpdate(); // the new pixels reach the screen only by the repaint below
    view.bitmap().fill(0x00ff0000);
    view.endUpdate();
    // repaint paints at once, without the event loop, and clips to the rectangle, given in the
    // widget's own coordinates.
    view.widget()->repaint(QRect(2, 1, 3, 2));
    const QImage& after = store;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The widget lies at (5, 4) in the window, so the repainted part covers window columns
            // 7 to 9 and rows 5 and 6.
            const bool repainted = QRect(5 + 2, 4 + 1, 3, 2).contains(x, y);
            ASSERT_EQ(after.pixel(x, y), repainted ? 0xffff0000u : before.pixel(x, y)) << x << "," << y;
        }
}

TEST(FieldViewStream, TakesSpriteDataAndDrawModeFromItsStream) {
    ImageView sprite;
    // Width and height as 32-bit integers, then four bytes a pixel: 8 + 2·1·4 = 16.
    QByteArray data(8 + 2 * 1 * 4, '\0');
    const qint32 w = 2, h = 1;
    std::memcpy(data.data(), &w, 4);
    std::memcpy(data.data() + 4, &h, 4);
    const unsigned char pixels[] = {0x30, 0x20, 0x10, 0xff, 0x03, 0x02, 0x01, 0x00}; // B,G,R,A
    std::memcpy(data.data() + 8, pixels, sizeof pixels);
    // Set before the data arrives: loading the pixels must not put the mode back to its default.
    sprite.setProperty("Bitmap.DrawMode", tk::stream::Value::ofIdent("dmBlend"));
    sprite.setProperty("Bitmap.Data", tk::stream::Value::ofBinary(data));
    EXPECT_EQ(sprite.bitmap().width(), 2);
    EXPECT_EQ(sprite.bitmap().pixel(0, 0), 0xff102030u);
    EXPECT_EQ(sprite.bitmap().pixel(1, 0), 0x00010203u) << "the colour of a transparent pixel is kept";
    EXPECT_EQ(sprite.bitmap().drawMode(), DrawMode::Blend);
    EXPECT_THROW(sprite.setProperty("Bitmap.DrawMode", tk::stream::Value::ofIdent("dmTransparent")),
                 tk::PropertyError);
    EXPECT_THROW(sprite.setProperty("Bitmap.Data", tk::stream::Value::ofString("x")), tk::PropertyError);
}
