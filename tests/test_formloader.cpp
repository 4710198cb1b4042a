// SPDX-License-Identifier: GPL-3.0-or-later
// Building forms from their streams, and the sprite forms of the game.
#include "game/ItemKinds.h"
#include "tests/formstream_testing.h"
#include "toolkit/bitmap32.h"
#include "toolkit/controls_image.h"
#include "toolkit/filepages.h"
#include "toolkit/form.h"
#include "toolkit/formtext.h"
#include "toolkit/imageview.h"
#include "toolkit/pictures.h"

#include <QResource>
#include <gtest/gtest.h>

#include <cstring>

#include <vector>

using namespace tk;
using stream::Node;
using stream::Property;
using stream::Value;
using stream::ValueType;
using namespace formtest;

namespace {

// Shared by Thing::loaded and the handlers of TestForm, which append to it in the order they run.
// It lives as long as the process, so a test that compares the whole log has to clear it first.
std::vector<QString> loaderLog;

// A component of the test forms: a caption, a count, a sprite, a click, children.
class Thing : public Component {
public:
    // The path arrives as one string, dots included, and is matched exactly, case and all. A path
    // that fits no branch goes to unknownProperty, which the "unknown property" case below expects
    // to end in an error.
    void setProperty(const QString& path, const stream::Value& value) override {
        if (path == QLatin1String("Caption"))
            caption = stringValue(path, value);
        else if (path == QLatin1String("Count"))
            count = intValue(path, value);
        else if (path == QLatin1String("Bitmap.Data"))
            sprite = pictures::readSprite(value.bytes);
        else if (path == QLatin1String("OnClick"))
            onClick = handlerFor(value);
        else
            unknownProperty(path);
    }
    // Keeps plain pointers in the order of insertion and never deletes them. Leaf has no such
    // override, and the loader refuses to put a child into it.
    void insertChild(Component* child) override { children.push_back(child); }
    void loaded() override {
        // The caption 'fail' lets a stream that reads without error still fail at the last stage.
        // The throw comes before the log entry, so a component that fails leaves no "loaded" line.
        if (caption == QLatin1String("fail"))
            throw std::runtime_error("cannot finish loading");
        loaderLog.push_back(QStringLiteral("loaded %1 %2").arg(name(), caption));
    }
    QString caption;
    int count = 0;
    QImage sprite;
    // Stays empty unless the stream sets OnClick, so test it before calling.
    Handler onClick;
    std::vector<Component*> children;
};

// A component that takes no children.
class Leaf : public Component {};

class TestForm : public Form {
public:
    // The stream refers to handlers by name, so they are registered in the constructor, before
    // createFrom can look them up.
    TestForm() {
        addHandler(QStringLiteral("FormCreate"),
                   [](Component*) { loaderLog.push_back(QStringLiteral("create")); });
        addHandler(QStringLiteral("aClick"),
                   [](Component* sender) { loaderLog.push_back(QStringLiteral("click ") + sender->name()); });
    }
};

// Each test that builds a Thing or Leaf calls this first. The static local runs its initialiser
// once per process, so later calls register nothing again.
void registerTestClasses() {
    static const bool once = [] {
        ComponentRegistry::instance().add<Thing>(QStringLiteral("TTestThing"));
        ComponentRegistry::instance().add<Leaf>(QStringLiteral("TTestLeaf"));
        return true;
    }();
    (void)once;
}

// Turns form text into the binary stream that createFrom reads, with made-up bytes in place of
// picture files. For "short", 2x1 pixels of 4 bytes need 8 but get 7. With the 8 bytes that
// spriteBytes puts around them, that gives the "needs 16 bytes, the data has 15" of the error
// table.
QByteArray streamOf(const QString& text) {
    return stream::write(
        formtext::parse(text, QStringLiteral("test.form"), [](const formtext::PictureRef& ref) {
            // A 1x1 sprite for any reference; "short" gives one of the wrong size.
            return ref.path == QLatin1String("short") ? spriteBytes(2, 1, QByteArray(7, 'x'))
                                                      : spriteBytes(1, 1, bytes({1, 2, 3, 255}));
        }));
}

// Follows one stream through the whole load: properties, nesting, the loaded calls and then
// OnCreate. The object inner sits inside a, so the log shows that a parent finishes before its
// child and the child before the next sibling.
TEST(FormLoader, BuildsTheComponentsThenFinishesLoadingThenCreates) {
    registerTestClasses();
    loaderLog.clear();
    TestForm form;
    form.createFrom(streamOf(QStringLiteral("object fmTest: TfmTest\n"
                                            "  Caption = 'Проба'\n"
                                            "  OnCreate = FormCreate\n"
                                            "  object a: TTestThing\n"
                                            "    Caption = 'first'\n"
                                            "    Count = 1000\n"
                                            "    Bitmap.Data = sprite 'x'\n"
                                            "    OnClick = aClick\n"
                                            "    object inner: TTestThing\n"
                                            "      Caption = 'nested'\n"
                                            "    end\n"
                                            "  end\n"
                                            "  object b: TTestThing\n"
                                            "    Caption = 'last'\n"
                                            "  end\n"
                                            "end\n")),
                    QStringLiteral("TFMTEST"));
    EXPECT_EQ(form.name(), QStringLiteral("fmTest"));
    EXPECT_EQ(form.caption(), QStringLiteral("Проба"));
    // The form finds components by name at any depth: inner is a child of a, yet is fetched from
    // the form just as a is.
    auto& a = form.get<Thing>(QStringLiteral("a"));
    auto& inner = form.get<Thing>(QStringLiteral("inner"));
    EXPECT_EQ(a.count, 1000);
    // The sprite bytes 1, 2, 3, 255 are stored as blue, green, red, alpha, so red reads back as 3
    // and blue as 1.
    EXPECT_EQ(a.sprite.pixel(0, 0), qRgba(3, 2, 1, 255));
    EXPECT_EQ(a.form(), &form);
    // An assertion that ends the test, because the next line reads the first element and must not
    // run on an empty list.
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(a.children[0], &inner);
    EXPECT_EQ(inner.caption, QStringLiteral("nested"));

    // Every component finished loading once the whole stream was read, in
    // creation order, and only then did OnCreate run.
    const std::vector<QString> expected = {"loaded a first", "loaded inner nested", "loaded b last",
                                           "create"};
    EXPECT_EQ(loaderLog, expected);
    ASSERT_TRUE(a.onClick);
    // The handler takes the sender's name for its entry, so passing a gives "click a".
    a.onClick(&a);
    EXPECT_EQ(loaderLog.back(), QStringLiteral("click a"));
}

// Each case breaks one thing in a small form and checks that the error leads to the place:
// resource, dotted component path, then property where there is one. The pair a and A shows that
// names differing just in case count as the same.
TEST(FormLoader, ErrorsNameTheResourceTheComponentAndTheProperty) {
    registerTestClasses();
    const struct {
        const char* what;
        // Goes between the opening line of fmTest and its end, so it may hold properties of the
        // form itself as well as child objects.
        const char* body;
        // A part that must occur in the error text, not the whole of it. Some entries stop after
        // the property and leave the reason open.
        const char* message;
    } cases[] = {
        {"unknown class", "  object x: TNoSuchClass\n  end\n",
         "TFMTEST: component fmTest.x: unknown class TNoSuchClass"},
        {"unknown property", "  object a: TTestThing\n    Colour = clRed\n  end\n",
         "TFMTEST: component fmTest.a, property Colour: unknown property Colour"},
        {"unknown handler", "  object a: TTestThing\n    OnClick = bClick\n  end\n",
         "TFMTEST: component fmTest.a, property OnClick: no handler bClick"},
        {"wrong value type", "  object a: TTestThing\n    Count = 'many'\n  end\n",
         "TFMTEST: component fmTest.a, property Count: wrong value type"},
        {"deep path",
         "  object a: TTestThing\n    object inner: TTestThing\n      Count = True\n    end\n  end\n",
         "TFMTEST: component fmTest.a.inner, property Count:"},
        {"sprite of the wrong size", "  object a: TTestThing\n    Bitmap.Data = sprite 'short'\n  end\n",
         "TFMTEST: component fmTest.a, property Bitmap.Data: a 2x1 sprite needs 16 bytes, the data has 15"},
        {"unknown form handler", "  OnCreate = Nothing\n", "TFMTEST: component fmTest, property OnCreate:"},
        {"two of one name", "  object a: TTestThing\n  end\n  object A: TTestThing\n  end\n",
         "component fmTest.A: a second component named A"},
        {"a child refused", "  object l: TTestLeaf\n    object a: TTestThing\n    end\n  end\n",
         "TFMTEST: component fmTest.l.a: l cannot hold the child a"},
        {"finishing fails", "  object a: TTestThing\n    Caption = 'fail'\n  end\n",
         "TFMTEST: component fmTest.a: cannot finish loading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, so that what a failed load leaves behind cannot affect the
        // next one.
        TestForm form;
        // Built outside the try block, so that an error in the test's own form text fails the test
        // instead of passing for a loader error.
        const QByteArray data = streamOf(QStringLiteral("object fmTest: TfmTest\n") +
                                         QString::fromUtf8(c.body) + QStringLiteral("end\n"));
        // Just StreamError is caught. Thing::loaded throws a plain std::runtime_error, so the
        // "finishing fails" case passes only if the loader turns it into a StreamError with the
        // component's path in front.
        try {
            form.createFrom(data, QStringLiteral("TFMTEST"));
            ADD_FAILURE() << "no error";
        } catch (const stream::StreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    TestForm form;
    // The class on the stream's first line must match the resource name. TfmOther against TFMTEST
    // is refused, while TFmTeSt below is accepted because case is ignored.
    EXPECT_ERROR_HAS(form.createFrom(streamOf("object fmTest: TfmOther\nend\n"), QStringLiteral("TFMTEST")),
                     "TFMTEST: component fmTest: class TfmOther does not match the resource");
    EXPECT_NO_THROW(
        TestForm().createFrom(streamOf("object fmTest: TFmTeSt\nend\n"), QStringLiteral("TFMTEST")));
}

} // namespace

namespace {

// One row of the expected tables: the component's name on the form, then the size and draw mode
// its bitmap must have.
struct SpriteEntry {
    const char* name;
    int width, height; // 0×0: empty, filled by code at start-up
    DrawMode mode;
};

// A bare form standing in for the game's class, with its handlers' names.
class BareForm : public Form {
public:
    // Loading fails on a handler name the form does not know, as the "unknown handler" case shows.
    // These handlers do nothing, so a stored form can be created without any game code running.
    BareForm() {
        for (const char* name : {"FormCreate", "btStartgameClick"})
            addHandler(QString::fromLatin1(name), [](Component*) {});
    }
};

// Checks the listed sprites and ignores whatever else the form holds. A failed ASSERT leaves this
// function but not the calling test, so the rows after a missing sprite go unchecked while the
// caller carries on.
void expectSprites(const Form& form, std::initializer_list<SpriteEntry> sprites) {
    for (const SpriteEntry& s : sprites) {
        SCOPED_TRACE(s.name);
        // The cast gives null both for a name that is not found and for a component of another
        // class, so the next line catches either.
        auto* view = dynamic_cast<ImageView*>(form.find(QString::fromLatin1(s.name)));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->bitmap().width(), s.width);
        EXPECT_EQ(view->bitmap().height(), s.height);
        EXPECT_EQ(view->bitmap().drawMode(), s.mode);
    }
}

constexpr DrawMode B = DrawMode::Blend;

TEST(SpriteForms, TheSheetHoldsEverySpriteWithItsSizeAndMode) {
    BareForm sheet;
    // Unlike createFrom, create takes just the resource name and loads the form stored in the
    // program under :/forms/.
    sheet.create(QStringLiteral("TDLLFORM"));
    EXPECT_EQ(sheet.name(), QStringLiteral("DLLForm"));
    EXPECT_FALSE(sheet.visible());
    // The climbing frames differ in height: imKlimbL3 and imKlimbR3 are 158 high, the others 133.
    // The background imBG is the one opaque entry.
    expectSprites(
        sheet,
        {
            {"imKlimbL1", 92, 133, B},    {"imKlimbL2", 92, 133, B},    {"imKlimbL3", 92, 158, B},
            {"imKlimbL4", 92, 133, B},    {"imKlimbR1", 92, 133, B},    {"imKlimbR2", 92, 133, B},
            {"imKlimbR3", 92, 158, B},    {"imKlimbR4", 92, 133, B},    {"imLookatme0", 100, 133, B},
            {"imLookatme1", 100, 133, B}, {"imLookatme2", 100, 133, B}, {"imLookatme3", 100, 133, B},
            {"imEx1", 71, 100, B},        {"imEx2", 71, 100, B},        {"imEx3", 71, 100, B},
            {"imEx4", 71, 100, B},        {"imEx5", 71, 100, B},        {"imBG", 768, 512, DrawMode::Opaque},
            {"imThrowL", 92, 133, B},     {"imThrowR", 92, 133, B},     {"imLeftDn", 92, 133, B},
            {"imRightDn", 92, 133, B},    {"imBackside0", 100, 129, B}, {"imBackSide1", 100, 129, B},
            {"imFace", 92, 133, B},       {"imYouWin", 92, 133, B},
        });
    // These components are Image, not ImageView. They have a picture and a transparent flag
    // instead of a bitmap with a draw mode, so expectSprites cannot check them.
    const struct {
        const char* name;
        QSize size;
        bool transparent;
    } pictures[] = {
        {"imBrumziL", {141, 69}, true},     {"imBrumziR", {141, 69}, true},
        {"imQwenkL", {141, 69}, true},      {"imQwenkR", {141, 69}, true},
        {"imBibabobuL", {141, 69}, true},   {"imBibabobur", {141, 69}, true},
        {"imYouWinTXT", {768, 145}, false},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        auto* image = dynamic_cast<Image*>(sheet.find(QString::fromLatin1(p.name)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture().size(), p.size);
        EXPECT_EQ(image->transparent(), p.transparent);
    }
    // The balloons key out pure red, found in their bottom-left corner.
    const QImage balloon = dynamic_cast<Image&>(*sheet.find(QStringLiteral("imQwenkL"))).picture();
    // For a picture 69 high the corner is pixel (0, 68). The mask drops the alpha byte, so just
    // the colour is compared.
    EXPECT_EQ(balloon.pixel(0, balloon.height() - 1) & 0xffffff, 0xff0000u);
}

TEST(SpriteForms, AnimationHoldsTheWalkAndItemSpritesAndTheStartButton) {
    BareForm animation;
    animation.create(QStringLiteral("TFMANIM"));
    EXPECT_EQ(animation.name(), QStringLiteral("Animation"));
    expectSprites(animation, {
                                 {"imRightA", 92, 133, B},
                                 {"imRightB", 92, 133, B},
                                 {"imRightC", 92, 133, B},
                                 {"imLeftA", 92, 133, B},
                                 {"imLeftB", 92, 133, B},
                                 {"imLeftC", 92, 133, B},
                                 {"CarryRightFrame1", 92, 133, B},
                                 {"CarryRightFrame2", 92, 133, B},
                                 {"CarryLeftFrame1", 92, 133, B},
                                 {"CarryLeftFrame2", 92, 133, B},
                                 {"imRi", 92, 133, B},
                                 {"imLe", 92, 133, B},
                                 {"imNosha0", 64, 64, B},
                                 {"imNosha1", 64, 64, B},
                                 {"imNosha2", 64, 64, B},
                                 {"imMon", 64, 64, B},
                             });
    // Every item sprite carries the empty cell's grey where it is transparent.
    for (const ItemKind& kind : kItemKinds) {
        // The colour counts even though alpha is 0. A premultiplied image would lose it and read
        // back as 0, 0, 0. The names come from the game's own table, so each kind listed there
        // needs its sprite on this form.
        const QImage& px = animation.get<ImageView>(QString::fromLatin1(kind.sprite)).bitmap().image();
        EXPECT_EQ(px.pixel(0, 0), qRgba(212, 208, 200, 0)) << kind.sprite;
    }
    EXPECT_NE(animation.find(QStringLiteral("btStartgame")), nullptr);
}

TEST(SpriteForms, FmAnim0HoldsEmptyBlendFramesAndItsUmbrella) {
    BareForm anim0;
    anim0.create(QStringLiteral("TFMANIM0"));
    EXPECT_EQ(anim0.name(), QStringLiteral("fmAnim0"));
    // The draw mode is checked on the empty frames too, since it is already set before they have
    // any pixels. Of the sprites listed, imZont alone comes with its picture.
    expectSprites(anim0, {
                             {"imKlimbL1", 0, 0, B},   {"imKlimbL2", 0, 0, B},   {"imKlimbL3", 0, 0, B},
                             {"imKlimbL4", 0, 0, B},   {"imKlimbR1", 0, 0, B},   {"imKlimbR2", 0, 0, B},
                             {"imKlimbR3", 0, 0, B},   {"imKlimbR4", 0, 0, B},   {"imLookatme0", 0, 0, B},
                             {"imLookatme1", 0, 0, B}, {"imLookatme2", 0, 0, B}, {"imLookatme3", 0, 0, B},
                             {"imThrowL", 0, 0, B},    {"imThrowR", 0, 0, B},    {"imDown0", 0, 0, B},
                             {"imDown1", 0, 0, B},     {"imExpl1", 0, 0, B},     {"imExpl2", 0, 0, B},
                             {"imExpl3", 0, 0, B},     {"imExpl4", 0, 0, B},     {"imExpl5", 0, 0, B},
                             {"imLeftDn", 0, 0, B},    {"imRightDn", 0, 0, B},   {"imZont", 100, 129, B},
                         });
}

// A stored form's sprites are the program's own bytes, not copied out at
// start-up; changing one, or drawing into it, copies it and leaves those
// bytes as they were.
TEST(SpriteForms, TheSheetsSpritesAreTheProgramsBytesUntilChanged) {
    const QResource resource(QStringLiteral(":/forms/TDLLFORM"));
    // With compression, data() would point at packed bytes and the pixels would have to be
    // unpacked elsewhere, so the address check below would mean nothing.
    ASSERT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
    const auto* begin = resource.data();
    const auto* end = begin + resource.size();
    // This constructor copies the bytes, which keeps a snapshot to compare with at the end.
    // fromRawData, used there, wraps the live bytes without copying.
    const QByteArray before(reinterpret_cast<const char*>(begin), resource.size());
    BareForm sheet;
    sheet.create(QStringLiteral("TDLLFORM"));
    for (const char* name : {"imKlimbL1", "imEx1", "imBG", "imYouWin"}) {
        // constBits gives the address without detaching. The non-const bits() could make a private
        // copy and so spoil the very thing being tested.
        const uchar* bits = sheet.get<ImageView>(QString::fromLatin1(name)).bitmap().image().constBits();
        EXPECT_TRUE(bits >= begin && bits < end) << name << " was copied";
    }
    // A copy by value, so the change to frame must not show in the sheet's own imEx1. The pixel
    // (35, 50) lies in the middle of the 71x100 sprite.
    Bitmap32 frame = sheet.get<ImageView>(QStringLiteral("imEx1")).bitmap();
    const QRgb was = frame.pixel(35, 50);
    const QRgb mark = qRgba(1, 2, 3, 255);
    // Were the pixel already this colour, the checks below would pass without any change having
    // been made.
    ASSERT_NE(was, mark);
    frame.setPixel(35, 50, mark);
    EXPECT_EQ(frame.pixel(35, 50), mark);
    EXPECT_EQ(sheet.get<ImageView>(QStringLiteral("imEx1")).bitmap().pixel(35, 50), was);
    // A reference this time, so the drawing goes into the sheet's own background, whose pixels
    // began as the program's bytes.
    Bitmap32& background = sheet.get<ImageView>(QStringLiteral("imBG")).bitmap();
    // Drawn at 0, 0, so the marked pixel keeps its coordinates. Its alpha of 255 makes blending
    // replace the background there, and the exact colour can be expected.
    background.draw(0, 0, frame);
    EXPECT_EQ(background.pixel(35, 50), mark);
    EXPECT_EQ(QByteArray::fromRawData(reinterpret_cast<const char*>(begin), resource.size()), before);
}

// Only pages mapped from a read-only part of the program go, and they come
// back as they were; the heap and writable data are left alone.
TEST(SpriteForms, OnlyTheProgramsReadOnlyPagesAreLetGo) {
#if !defined(__linux__)
    // GTEST_SKIP returns from the test, so elsewhere the rest is compiled but does not run.
    GTEST_SKIP() << "pages are let go on Linux only";
#endif
    const QResource resource(QStringLiteral(":/forms/TDLLFORM"));
    const auto* data = reinterpret_cast<const char*>(resource.data());
    const QByteArray before(data, resource.size());
    // Reading the bytes again on the next line brings the pages back from the program's file,
    // which is why the comparison follows the release.
    EXPECT_TRUE(releaseFilePages(data, resource.size()));
    EXPECT_EQ(QByteArray::fromRawData(data, resource.size()), before);

    // One megabyte is 256 pages of 4096 bytes, so there are whole pages inside it and the refusal
    // is not just for lack of size.
    const QByteArray heap(1 << 20, 'h');
    EXPECT_FALSE(releaseFilePages(heap.constData(), heap.size()));
    EXPECT_EQ(heap, QByteArray(1 << 20, 'h'));
    // Static, so it lies in the program's writable data and not on the stack. With 4096-byte pages
    // it covers at least three whole ones, wherever it starts.
    static char writable[4 * 4096];
    // The array starts out as zeros, and a page lost from it could come back as zeros. Filling it
    // with 'w' makes such a loss visible.
    std::memset(writable, 'w', sizeof writable);
    EXPECT_FALSE(releaseFilePages(writable, sizeof writable));
    EXPECT_EQ(QByteArray(writable, sizeof writable), QByteArray(sizeof writable, 'w'));
}

} // namespace
