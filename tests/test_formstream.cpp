// The binary form stream, its text form and the picture readers.
#include "toolkit/component.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <string>

using namespace tk;
using stream::Node;
using stream::Property;
using stream::Value;
using stream::ValueType;

namespace {

// Stream building blocks.
QByteArray str(QByteArrayView s) {
    QByteArray out(1, char(s.size()));
    out += s;
    return out;
}
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}
QByteArray le32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return bytes({int(u & 0xff), int(u >> 8 & 0xff), int(u >> 16 & 0xff), int(u >> 24 & 0xff)});
}
const QByteArray kEnd(1, '\0');
const QByteArray kHead = "TPF0" + str("TfmX") + str("fmX");

template <class F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

#define EXPECT_ERROR_HAS(expr, fragment)                                                                     \
    do {                                                                                                     \
        const std::string what_ = errorOf([&] { (void)(expr); });                                            \
        EXPECT_NE(what_.find(fragment), std::string::npos)                                                   \
            << "error: " << what_ << "\nexpected: " << fragment;                                             \
    } while (0)

// ------------------------------------------------------------------ reader

struct MalformedCase {
    const char* what;
    QByteArray data;
    const char* message;
};

TEST(FormStreamReader, MalformedStreamsEndInAnErrorNamingWhere) {
    QByteArray deep = "TPF0";
    for (int i = 0; i < 100; ++i)
        deep += str("TPanel") + str("p") + kEnd;
    const MalformedCase cases[] = {
        {"empty", QByteArray(), "TEST: not a form stream"},
        {"wrong signature", "TPF1" + str("TfmX") + str("fmX") + kEnd + kEnd, "TEST: not a form stream"},
        {"class name cut", "TPF0" + bytes({5}) + "TFo", "TEST: component ?: class name runs past the end"},
        {"instance name cut", "TPF0" + str("TfmX") + bytes({3}) + "fm", "instance name runs past the end"},
        {"empty class name", "TPF0" + str("") + str("x") + kEnd + kEnd, "empty class name"},
        {"unknown value type", kHead + str("Caption") + bytes({5, 1}) + kEnd + kEnd,
         "TEST: component fmX, property Caption: unknown value type 5"},
        {"string cut in a child",
         kHead + kEnd + str("TButton") + str("btOK") + str("Caption") + bytes({6, 10}) + "OK",
         "TEST: component fmX.btOK, property Caption: string runs past the end"},
        {"identifier cut", kHead + str("OnCreate") + bytes({7, 9}) + "Form",
         "property OnCreate: identifier runs"},
        {"int8 cut", kHead + str("Left") + bytes({2}), "property Left: integer runs past the end"},
        {"int16 cut", kHead + str("Left") + bytes({3, 1}), "property Left: integer runs past the end"},
        {"int32 cut", kHead + str("Left") + bytes({4, 1, 2, 3}), "property Left: integer runs past the end"},
        {"binary length cut", kHead + str("Data") + bytes({10, 1, 0}),
         "property Data: binary length runs past"},
        {"binary data cut", kHead + str("Data") + bytes({10}) + le32(100) + "abc",
         "property Data: binary data of 100 bytes runs past the end"},
        {"binary length negative as int32", kHead + str("Data") + bytes({10}) + le32(-1) + "abc",
         "binary data of 4294967295 bytes runs past the end"},
        {"set without its end", kHead + str("Font.Style") + bytes({11}) + str("fsBold"),
         "property Font.Style: set runs past the end"},
        {"property name cut", kHead + bytes({9}) + "Capt", "property name runs past the end"},
        {"no end of the properties", kHead + str("Left") + bytes({2, 5}),
         "TEST: component fmX: missing end marker of the properties"},
        {"no end of the children", kHead + kEnd, "TEST: component fmX: missing end marker of the children"},
        {"child without its ends", kHead + kEnd + str("TButton") + str("btOK") + kEnd,
         "component fmX.btOK: missing end marker of the children"},
        {"trailing bytes", kHead + kEnd + kEnd + "xy", "TEST: 2 trailing bytes after the root component"},
        {"nested too deeply", deep, "nested too deeply"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            stream::read(c.data, QStringLiteral("TEST"));
            ADD_FAILURE() << "no error";
        } catch (const stream::StreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// One property of every value type, as the stream lays it out.
Node everyType() {
    Node root{QStringLiteral("TfmX"), QStringLiteral("fmX"), {}, {}};
    root.properties = {
        {QStringLiteral("A"), Value::ofInt(-11)},
        {QStringLiteral("B"), Value::ofInt(1000)},
        {QStringLiteral("C"), Value::ofInt(-100000)},
        {QStringLiteral("S"), Value::ofString(QStringLiteral("it's"))},
        {QStringLiteral("I"), Value::ofIdent(QStringLiteral("clBtnFace"))},
        {QStringLiteral("F"), Value::ofBool(false)},
        {QStringLiteral("T"), Value::ofBool(true)},
        {QStringLiteral("D"), Value::ofBinary(bytes({1, 2, 0xff}))},
        {QStringLiteral("E"), Value::ofSet({QStringLiteral("biSystemMenu"), QStringLiteral("biMinimize")})},
        {QStringLiteral("N"), Value::ofSet({})},
    };
    Node child{
        QStringLiteral("TButton"), QStringLiteral("btOK"), {{QStringLiteral("Left"), Value::ofInt(8)}}, {}};
    root.children.push_back(child);
    return root;
}

TEST(FormStreamReader, EveryValueTypeHasItsLayout) {
    const QByteArray expected =
        kHead + str("A") + bytes({2, 0xf5}) + str("B") + bytes({3, 0xe8, 0x03}) + str("C") +
        bytes({4, 0x60, 0x79, 0xfe, 0xff}) + str("S") + bytes({6}) + str("it's") + str("I") + bytes({7}) +
        str("clBtnFace") + str("F") + bytes({8}) + str("T") + bytes({9}) + str("D") +
        bytes({10, 3, 0, 0, 0, 1, 2, 0xff}) + str("E") + bytes({11}) + str("biSystemMenu") +
        str("biMinimize") + kEnd + str("N") + bytes({11, 0}) + kEnd + str("TButton") + str("btOK") +
        str("Left") + bytes({2, 8}) + kEnd + kEnd + kEnd;
    EXPECT_EQ(stream::write(everyType()).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(stream::read(expected, QStringLiteral("TEST")), everyType());
}

TEST(FormStreamReader, IntegersTakeTheNarrowestType) {
    const struct {
        std::int32_t value;
        ValueType type;
    } cases[] = {
        {0, ValueType::Int8},          {-128, ValueType::Int8},       {127, ValueType::Int8},
        {128, ValueType::Int16},       {-129, ValueType::Int16},      {32767, ValueType::Int16},
        {-32768, ValueType::Int16},    {32768, ValueType::Int32},     {-32769, ValueType::Int32},
        {INT32_MAX, ValueType::Int32}, {INT32_MIN, ValueType::Int32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Value v = Value::ofInt(c.value);
        EXPECT_EQ(v.type, c.type);
        // And the value survives the stream in that width.
        Node n{QStringLiteral("T"), QStringLiteral("x"), {{QStringLiteral("V"), v}}, {}};
        EXPECT_EQ(stream::read(stream::write(n), QStringLiteral("T")).properties.at(0).value, v);
    }
}

TEST(FormStreamReader, StringsAreWindows1251) {
    const QByteArray cp1251 = bytes({0xca, 0xf0, 0xf3, 0xf8, 0xe8, 0xeb, 0xee, 0xed}); // "Крушилон"
    const QByteArray data = kHead + str("Caption") + bytes({6}) + str(cp1251) + kEnd + kEnd;
    const Node n = stream::read(data, QStringLiteral("TEST"));
    EXPECT_EQ(n.properties.at(0).value.text, QStringLiteral("Крушилон"));
    EXPECT_EQ(stream::write(n), data);
    EXPECT_EQ(stream::encodeText(QStringLiteral("Да №1")), bytes({0xc4, 0xe0, 0x20, 0xb9, 0x31}));

    Node bad = n;
    bad.properties[0].value.text = QStringLiteral("снег ☃");
    EXPECT_ERROR_HAS(stream::write(bad), "component fmX, property Caption: 'снег ☃' has characters outside");
    bad.properties[0].value.text = QString(256, QLatin1Char('x'));
    EXPECT_ERROR_HAS(stream::write(bad), "longer than 255 bytes");
}

// ------------------------------------------------------------------ text

const char* const kSampleText = R"(object fmX: TfmX
  Caption = 'Крушилон от Wexmoor'
  Font.Height = -11
  Big = 100000
  Quote = 'it''s'
  Lines = 'one'#13#10'two'
  Empty = ''
  Font.Style = [fsBold, fsItalic]
  NoStyle = []
  Visible = False
  KeyPreview = True
  Color = clBtnFace
  OnCreate = FormCreate
  Blob = {0A0B0CFF}
  object pn: TPanel
    Left = 8
    object btOK: TButton
      Caption = 'OK'
    end
  end
  object tm: TTimer
  end
end
)";

Node sampleNode() {
    Node btOK{QStringLiteral("TButton"), QStringLiteral("btOK"), {{"Caption", Value::ofString("OK")}}, {}};
    Node pn{QStringLiteral("TPanel"), QStringLiteral("pn"), {{"Left", Value::ofInt(8)}}, {btOK}};
    Node tm{QStringLiteral("TTimer"), QStringLiteral("tm"), {}, {}};
    return Node{QStringLiteral("TfmX"),
                QStringLiteral("fmX"),
                {
                    {"Caption", Value::ofString(QStringLiteral("Крушилон от Wexmoor"))},
                    {"Font.Height", Value::ofInt(-11)},
                    {"Big", Value::ofInt(100000)},
                    {"Quote", Value::ofString("it's")},
                    {"Lines", Value::ofString("one\r\ntwo")},
                    {"Empty", Value::ofString("")},
                    {"Font.Style", Value::ofSet({"fsBold", "fsItalic"})},
                    {"NoStyle", Value::ofSet({})},
                    {"Visible", Value::ofBool(false)},
                    {"KeyPreview", Value::ofBool(true)},
                    {"Color", Value::ofIdent("clBtnFace")},
                    {"OnCreate", Value::ofIdent("FormCreate")},
                    {"Blob", Value::ofBinary(bytes({0x0a, 0x0b, 0x0c, 0xff}))},
                },
                {pn, tm}};
}

TEST(FormText, ParsesAndPrintsEveryKindOfValue) {
    const QString text = QString::fromUtf8(kSampleText);
    EXPECT_EQ(formtext::parse(text, QStringLiteral("x.form")), sampleNode());
    EXPECT_EQ(formtext::print(sampleNode()), text);
}

TEST(FormText, ToleratesBlankLinesAndLooseSpacing) {
    const QString loose =
        QStringLiteral("\nobject fmX: TfmX\n\n    Left=5  \n\tSet = [ a ,b ]\n  Hex = { 0a 0B }\n"
                       "object c :TTimer\nend\n  end  \n\n");
    const Node n = formtext::parse(loose, QStringLiteral("x.form"));
    ASSERT_EQ(n.properties.size(), 3u);
    EXPECT_EQ(n.properties[0].value, Value::ofInt(5));
    EXPECT_EQ(n.properties[1].value, Value::ofSet({"a", "b"}));
    EXPECT_EQ(n.properties[2].value, Value::ofBinary(bytes({10, 11})));
    EXPECT_EQ(n.children.at(0).name, QStringLiteral("c"));

    const QString crlf = QString::fromUtf8(kSampleText).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(formtext::parse(crlf, QStringLiteral("x.form")), sampleNode());
}

TEST(FormText, ParseErrorsNameTheSourceAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "x.form:1: no object in the text"},
        {"Left = 1\n", "x.form:1: expected 'object Name: TClass'"},
        {"object fmX: TfmX\n  Left = 1\n", "x.form:1: object fmX has no 'end'"},
        {"object fmX TfmX\nend\n", "x.form:1: expected ':' after the instance name"},
        {"object fmX: TfmX\n  object a: TA\n  end\n  Left = 1\nend\n",
         "x.form:4: a property after the children"},
        {"object fmX: TfmX\n  Left 1\nend\n", "x.form:2: expected '=' after the property name"},
        {"object fmX: TfmX\n  Left =\nend\n", "x.form:2: expected a value"},
        {"object fmX: TfmX\n  Caption = 'abc\nend\n", "x.form:2: unterminated string"},
        {"object fmX: TfmX\n  Caption = 'a' 'b'\nend\n", "x.form:2: unexpected text"},
        {"object fmX: TfmX\n  Caption = #\nend\n", "x.form:2: expected a character code"},
        {"object fmX: TfmX\n  Left = 2147483648\nend\n", "x.form:2: integer 2147483648 out of range"},
        {"object fmX: TfmX\n  Left = -\nend\n", "x.form:2: expected digits"},
        {"object fmX: TfmX\n  Data = {0A0}\nend\n", "x.form:2: odd number of hex digits"},
        {"object fmX: TfmX\n  Data = {0G}\nend\n", "x.form:2: 'G' is not a hex digit"},
        {"object fmX: TfmX\n  Data = {0A\nend\n", "x.form:2: unterminated hex data"},
        {"object fmX: TfmX\n  S = [a, ]\nend\n", "x.form:2: expected a set member"},
        {"object fmX: TfmX\n  S = [a b]\nend\n", "x.form:2: expected ',' or ']'"},
        {"object fmX: TfmX\nend\nobject y: TY\nend\n", "x.form:3: text after the end of the root object"},
        {"object fmX: TfmX\n  end x\nend\n", "x.form:2: unexpected text 'x'"},
        {"object fmX: TfmX\n  Bitmap.Data = sprite 'a.png'\nend\n", "x.form:2: no picture encoder"},
        {"object fmX: TfmX\n  Picture.Data = sprite 'a.png'\nend\n",
         "x.form:2: a sprite picture cannot be the value of Picture.Data"},
        {"object fmX: TfmX\n  Bitmap.Data = bitmap 'a.png'\nend\n", "cannot be the value of Bitmap.Data"},
        {"object fmX: TfmX\n  Picture.Data = glyph 'a.png'\nend\n", "cannot be the value of Picture.Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            formtext::parse(QString::fromUtf8(c.text), QStringLiteral("x.form"));
            ADD_FAILURE() << "no error";
        } catch (const formtext::ParseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FormText, PrintingRefusesWhatTheTextCannotHold) {
    const struct {
        const char* what;
        Node node;
        const char* message;
    } cases[] = {
        {"instance name with a CR", Node{"TfmX", "\rfmX", {}, {}}, "instance name '\rfmX'"},
        {"empty class name", Node{"", "fmX", {}, {}}, "class name ''"},
        {"property name with a space", Node{"TfmX", "fmX", {{"Font Height", Value::ofInt(1)}}, {}},
         "property name 'Font Height'"},
        {"property name ending in a dot", Node{"TfmX", "fmX", {{"Font.", Value::ofInt(1)}}, {}}, "'Font.'"},
        {"property named object", Node{"TfmX", "fmX", {{"object", Value::ofInt(1)}}, {}}, "named object"},
        {"identifier True", Node{"TfmX", "fmX", {{"V", Value::ofIdent("True")}}, {}},
         "read back as booleans"},
        {"identifier with a dash", Node{"TfmX", "fmX", {{"V", Value::ofIdent("a-b")}}, {}},
         "identifier 'a-b'"},
        {"set member with a space", Node{"TfmX", "fmX", {{"S", Value::ofSet({"a b"})}}, {}},
         "set member 'a b'"},
        {"child name", Node{"TfmX", "fmX", {}, {Node{"TA", "1a", {}, {}}}}, "instance name '1a'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ERROR_HAS(formtext::print(c.node), c.message);
    }
}

TEST(FormText, PictureReferencesGoThroughTheHooks) {
    const QString text = QStringLiteral("object DLLForm: TDLLForm\n"
                                        "  object imFace: TImage32\n"
                                        "    Bitmap.Data = sprite 'art/DLLForm/imFace.png'\n"
                                        "  end\n"
                                        "  object imQ: TImage\n"
                                        "    Picture.Data = icon 'art/DLLForm/imQ.png'\n"
                                        "  end\n"
                                        "  object bb: TBitBtn\n"
                                        "    Glyph.Data = glyph 'art/DLLForm/bb.png'\n"
                                        "  end\n"
                                        "end\n");
    std::vector<formtext::PictureRef> seen;
    auto encode = [&](const formtext::PictureRef& ref) {
        seen.push_back(ref);
        if (ref.kind == formtext::PictureKind::Icon)
            return str("TIcon") + "ico";
        return QByteArray("data:") + ref.path.toUtf8();
    };
    const Node n = formtext::parse(text, QStringLiteral("x.form"), encode);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (formtext::PictureRef{formtext::PictureKind::Sprite, "art/DLLForm/imFace.png"}));
    EXPECT_EQ(seen[1].kind, formtext::PictureKind::Icon);
    EXPECT_EQ(seen[2].kind, formtext::PictureKind::Glyph);
    EXPECT_EQ(n.children[0].properties[0].value, Value::ofBinary("data:art/DLLForm/imFace.png"));

    // Printing names each picture by its kind and the conventional path.
    auto decode = [](const QString& root, const QString& component, const QString& property,
                     const QByteArray& data) -> std::optional<formtext::PictureRef> {
        const auto kind = formtext::pictureKindOf(property, data);
        if (!kind)
            return std::nullopt;
        return formtext::PictureRef{*kind, formtext::conventionalPath(root, component)};
    };
    EXPECT_EQ(formtext::print(n, decode), text);

    // A failing encoder is reported at its line.
    auto failing = [](const formtext::PictureRef&) -> QByteArray { throw std::runtime_error("no such PNG"); };
    EXPECT_ERROR_HAS(formtext::parse(text, QStringLiteral("x.form"), failing), "x.form:3: no such PNG");
}

TEST(FormText, PictureKindComesFromThePropertyAndClass) {
    using formtext::PictureKind;
    const struct {
        const char* property;
        QByteArray data;
        std::optional<PictureKind> kind;
    } cases[] = {
        {"Bitmap.Data", "whatever", PictureKind::Sprite},
        {"Glyph.Data", "whatever", PictureKind::Glyph},
        {"Picture.Data", str("TBitmap") + "rest", PictureKind::Bitmap},
        {"Picture.Data", str("TIcon") + "rest", PictureKind::Icon},
        {"Picture.Data", str("TJpegImage") + "rest", std::nullopt},
        {"Picture.Data", bytes({200}) + "TBitmap", std::nullopt},
        {"Picture.Data", QByteArray(), std::nullopt},
        {"Data", str("TBitmap"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(formtext::pictureKindOf(QString::fromLatin1(c.property), c.data), c.kind);
    }
}

// ------------------------------------------------------------------ pictures

QByteArray spriteBytes(int w, int h, const QByteArray& pixels) {
    return le32(w) + le32(h) + pixels;
}

TEST(Pictures, SpriteKeepsEveryByteIncludingTransparentColour) {
    const QByteArray data =
        spriteBytes(2, 2, bytes({1, 2, 3, 255, 200, 208, 212, 0, 9, 8, 7, 255, 0, 0, 0, 0}));
    QImage image = pictures::readSprite(data);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgba(3, 2, 1, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(212, 208, 200, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgba(7, 8, 9, 255));
    // Changing the image leaves the stream's bytes alone.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    EXPECT_EQ(pictures::readSprite(data).pixel(0, 0), qRgba(3, 2, 1, 255));
    // Borrowed bytes are copied, not kept.
    QByteArray owned = data;
    QImage fromRaw = pictures::readSprite(QByteArray::fromRawData(owned.constData(), owned.size()));
    owned.fill('\0');
    EXPECT_EQ(fromRaw.pixel(1, 0), qRgba(212, 208, 200, 0));

    EXPECT_TRUE(pictures::readSprite(spriteBytes(0, 0, {})).isNull());
}

TEST(Pictures, SpriteSizeMustAgreeWithItsData) {
    const struct {
        const char* what;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"no size", bytes({1, 0, 0, 0, 1}), "sprite data of 5 bytes has no size"},
        {"one byte short", spriteBytes(2, 1, QByteArray(7, 'x')),
         "a 2x1 sprite needs 16 bytes, the data has 15"},
        {"one byte long", spriteBytes(2, 1, QByteArray(9, 'x')), "needs 16 bytes, the data has 17"},
        {"92x133 with a 64x64 body", spriteBytes(92, 133, QByteArray(16384, 'x')),
         "a 92x133 sprite needs 48952 bytes"},
        {"negative width", spriteBytes(-1, 1, QByteArray(4, 'x')), "bad sprite size -1x1"},
        {"huge", spriteBytes(1 << 30, 4, {}), "bad sprite size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            pictures::readSprite(c.data);
            ADD_FAILURE() << "no error";
        } catch (const PropertyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

QImage testPattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 60, 255 - x * 20));
    return image;
}

QByteArray qtFile(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return out;
}

void patch32(QByteArray& data, qsizetype at, std::uint32_t v) {
    data.replace(at, 4, le32(std::int32_t(v)));
}

TEST(Pictures, BitmapPictureAndGlyphDecodeTheirBmp) {
    const QImage pattern = testPattern(3, 2); // 3 pixels: rows padded
    const QByteArray bmp = qtFile(pattern, "bmp");

    const pictures::Picture picture = pictures::readPicture(str("TBitmap") + le32(bmp.size()) + bmp);
    EXPECT_EQ(picture.className, QStringLiteral("TBitmap"));
    EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.image, pattern);

    const QImage glyph = pictures::readGlyph(le32(bmp.size()) + bmp);
    EXPECT_EQ(glyph, pattern);
}

TEST(Pictures, BmpSizesMustAgree) {
    const QByteArray bmp = qtFile(testPattern(3, 2), "bmp");
    QByteArray wrongFileSize = bmp;
    patch32(wrongFileSize, 2, std::uint32_t(bmp.size() + 1));
    QByteArray cutPixels = bmp.left(bmp.size() - 4);
    patch32(cutPixels, 2, std::uint32_t(cutPixels.size()));
    QByteArray notBmp = bmp;
    notBmp[0] = 'X';

    const struct {
        const char* what;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"announced size too big", str("TBitmap") + le32(bmp.size() + 1) + bmp,
         "a BMP of 79 bytes announced, 78"},
        {"announced size too small", str("TBitmap") + le32(bmp.size() - 1) + bmp, "announced, 78 present"},
        {"size field cut", str("TBitmap") + bytes({1, 2}), "TBitmap: the BMP size runs past the end"},
        {"BMP size field disagrees", str("TBitmap") + le32(wrongFileSize.size()) + wrongFileSize,
         "TBitmap: the BMP says 79 bytes, its data has 78"},
        {"pixels cut", str("TBitmap") + le32(cutPixels.size()) + cutPixels, "pixels run past its 74 bytes"},
        {"not a BMP", str("TBitmap") + le32(notBmp.size()) + notBmp, "TBitmap: not a BMP file"},
        {"too short for a BMP", str("TBitmap") + le32(10) + QByteArray(10, 'B'), "too short"},
        {"unknown class", str("TJPEGImage") + bmp, "unknown picture class 'TJPEGImage'"},
        {"class name cut", bytes({20}) + "TBit", "the picture's class name runs past the end"},
        {"empty", QByteArray(), "empty picture data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ERROR_HAS(pictures::readPicture(c.data), c.message);
    }
    EXPECT_ERROR_HAS(pictures::readGlyph(le32(wrongFileSize.size()) + wrongFileSize),
                     "glyph: the BMP says 79 bytes");
    EXPECT_ERROR_HAS(pictures::readGlyph(le32(5) + bmp), "glyph: a BMP of 5 bytes announced");
}

TEST(Pictures, IconPictureIsCheckedThenDecoded) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 255));
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const QByteArray ico = qtFile(icon, "ico");

    const pictures::Picture picture = pictures::readPicture(str("TIcon") + ico);
    EXPECT_EQ(picture.className, QStringLiteral("TIcon"));
    EXPECT_EQ(picture.image.size(), QSize(32, 32));
    EXPECT_EQ(picture.image.pixel(5, 5), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(picture.image.pixel(0, 0)), 0);

    QByteArray cursorType = ico;
    cursorType[2] = 2;
    QByteArray noImages = ico;
    noImages[4] = 0;
    QByteArray entryPastEnd = ico;
    patch32(entryPastEnd, 6 + 8, std::uint32_t(ico.size()));
    const struct {
        const char* what;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"cut header", str("TIcon") + ico.left(10), "TIcon: an icon file of 10 bytes is too short"},
        {"not an icon", str("TIcon") + cursorType, "TIcon: not an icon file"},
        {"no images", str("TIcon") + noImages, "holds no image"},
        {"image past the end", str("TIcon") + entryPastEnd, "runs past the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ERROR_HAS(pictures::readPicture(c.data), c.message);
    }
}

} // namespace

// ------------------------------------------------------------------ the converter

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kFormc = QStringLiteral(KRSHLN_BINARY_DIR "/tools/formc");

struct FormcRun {
    int exitCode = -1;
    QString errors;
};

FormcRun formc(const QStringList& args) {
    QProcess p;
    p.start(kFormc, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    const QImage a = decoded.convertToFormat(QImage::Format_ARGB32);
    const QImage b = png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (kind == formtext::PictureKind::Icon && qAlpha(pb) == 0)
                pa = pb = qAlpha(pa);
            if (pa != pb) {
                ADD_FAILURE() << what.toStdString() << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << pa << ", the PNG has " << pb;
                return;
            }
        }
}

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
    return [=](const QString& root, const QString& component, const QString& property,
               const QByteArray& data) -> std::optional<formtext::PictureRef> {
        const auto kind = formtext::pictureKindOf(property, data);
        if (!kind)
            return std::nullopt;
        const formtext::PictureRef ref{*kind, formtext::conventionalPath(root, component)};
        const QImage png(QDir(base).filePath(ref.path));
        expectSamePixels(decodePicture(*kind, data), png, *kind, ref.path);
        ++*pictureCount;
        return ref;
    };
}

class Converter : public ::testing::Test {
protected:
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
    for (const char* png : {"sp.png", "bm.png", "ic.png", "gl.png"})
        EXPECT_TRUE(depfile.contains(path(QStringLiteral("res/art/fmT/") + png))) << depfile.toStdString();

    // The pictures carry the formats the game's readers expect.
    const Node root = stream::read(binary, QStringLiteral("TFMT"));
    const QByteArray bm = root.children[1].properties[0].value.bytes;
    EXPECT_EQ(bm.mid(1 + 7 + 4 + 28, 2), bytes({24, 0})) << "a 24-bit BMP";
    const QByteArray gl = root.children[3].properties[0].value.bytes;
    EXPECT_EQ(gl.mid(4 + 28, 2), bytes({4, 0})) << "a 4-bit BMP";
    const QByteArray ic = root.children[2].properties[0].value.bytes;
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
    EXPECT_EQ(fileBytes(path("TFMT2")), binary);
}

TEST_F(Converter, RejectsPicturesTheirKindCannotHold) {
    QImage halfAlpha(4, 4, QImage::Format_ARGB32);
    halfAlpha.fill(qRgba(0, 0, 0, 255));
    halfAlpha.setPixel(2, 1, qRgba(0, 0, 0, 128));
    QImage offPalette = vgaGlyph();
    offPalette.setPixel(3, 2, qRgb(1, 2, 3));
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
        EXPECT_TRUE(r.errors.contains(path("T.form") + QStringLiteral(":3: "))) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(path("T")));
    }

    writeText(path("M.form"), QStringLiteral("object T: TT\n  Bitmap.Data = sprite 'art/none.png'\nend\n"));
    const FormcRun missing = formc({"compile", path("M.form"), path("M"), "--base", dir_.path()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QLatin1String(":2: cannot read PNG")))
        << missing.errors.toStdString();
}

TEST_F(Converter, WritesTheCursorAndTheIcon) {
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(qRgba(0, 0, 0, 0));
    for (int i = 0; i < 20; ++i) {
        hand.setPixel(i, i, qRgba(0, 0, 0, 255));
        hand.setPixel(i + 1, i, qRgba(255, 255, 255, 255));
    }
    savePng(hand, path("hand.png"));
    FormcRun r = formc({"cursor", path("hand.png"), path("HAND"), "--hotspot", "3,4"});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QByteArray cur = fileBytes(path("HAND"));
    EXPECT_EQ(cur.left(6), bytes({0, 0, 2, 0, 1, 0})) << "one cursor image";
    EXPECT_EQ(cur.mid(10, 4), bytes({3, 0, 4, 0})) << "the hot spot";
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

    QImage face = manyColours(256, 32, 32);
    face.setPixel(31, 0, qRgba(9, 9, 9, 0));
    savePng(face, path("face.png"));
    r = formc({"icon", path("face.png"), path("MAINICON")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    expectSamePixels(QImageReader(path("MAINICON"), "ico").read(), face, formtext::PictureKind::Icon,
                     "MAINICON");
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
        const QString resource = QFileInfo(form).completeBaseName().toUpper();
        const QByteArray binary = fileBytes(QStringLiteral(KRSHLN_BINARY_DIR "/forms/") + resource);
        ASSERT_FALSE(binary.isEmpty()) << "the build wrote no stream " << resource.toStdString();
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

} // namespace

// ------------------------------------------------------------------ the loader

#include "toolkit/form.h"

namespace {

std::vector<QString> loaderLog;

// A component of the test forms: a caption, a count, a sprite, a click, children.
class Thing : public Component {
public:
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
    void insertChild(Component* child) override { children.push_back(child); }
    void loaded() override {
        if (caption == QLatin1String("fail"))
            throw std::runtime_error("cannot finish loading");
        loaderLog.push_back(QStringLiteral("loaded %1 %2").arg(name(), caption));
    }
    QString caption;
    int count = 0;
    QImage sprite;
    Handler onClick;
    std::vector<Component*> children;
};

// A component that takes no children.
class Leaf : public Component {};

class TestForm : public Form {
public:
    TestForm() {
        addHandler(QStringLiteral("FormCreate"),
                   [](Component*) { loaderLog.push_back(QStringLiteral("create")); });
        addHandler(QStringLiteral("aClick"),
                   [](Component* sender) { loaderLog.push_back(QStringLiteral("click ") + sender->name()); });
    }
};

void registerTestClasses() {
    static const bool once = [] {
        ComponentRegistry::instance().add<Thing>(QStringLiteral("TTestThing"));
        ComponentRegistry::instance().add<Leaf>(QStringLiteral("TTestLeaf"));
        return true;
    }();
    (void)once;
}

QByteArray streamOf(const QString& text) {
    return stream::write(
        formtext::parse(text, QStringLiteral("test.form"), [](const formtext::PictureRef& ref) {
            // A 1x1 sprite for any reference; "short" gives one of the wrong size.
            return ref.path == QLatin1String("short") ? spriteBytes(2, 1, QByteArray(7, 'x'))
                                                      : spriteBytes(1, 1, bytes({1, 2, 3, 255}));
        }));
}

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
    auto& a = form.get<Thing>(QStringLiteral("a"));
    auto& inner = form.get<Thing>(QStringLiteral("inner"));
    EXPECT_EQ(a.count, 1000);
    EXPECT_EQ(a.sprite.pixel(0, 0), qRgba(3, 2, 1, 255));
    EXPECT_EQ(a.form(), &form);
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(a.children[0], &inner);
    EXPECT_EQ(inner.caption, QStringLiteral("nested"));

    // Every component finished loading once the whole stream was read, in
    // creation order, and only then did OnCreate run.
    const std::vector<QString> expected = {"loaded a first", "loaded inner nested", "loaded b last",
                                           "create"};
    EXPECT_EQ(loaderLog, expected);
    ASSERT_TRUE(a.onClick);
    a.onClick(&a);
    EXPECT_EQ(loaderLog.back(), QStringLiteral("click a"));
}

TEST(FormLoader, ErrorsNameTheResourceTheComponentAndTheProperty) {
    registerTestClasses();
    const struct {
        const char* what;
        const char* body;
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
        TestForm form;
        const QByteArray data = streamOf(QStringLiteral("object fmTest: TfmTest\n") +
                                         QString::fromUtf8(c.body) + QStringLiteral("end\n"));
        try {
            form.createFrom(data, QStringLiteral("TFMTEST"));
            ADD_FAILURE() << "no error";
        } catch (const stream::StreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    TestForm form;
    EXPECT_ERROR_HAS(form.createFrom(streamOf("object fmTest: TfmOther\nend\n"), QStringLiteral("TFMTEST")),
                     "TFMTEST: component fmTest: class TfmOther does not match the resource");
    EXPECT_NO_THROW(
        TestForm().createFrom(streamOf("object fmTest: TFmTeSt\nend\n"), QStringLiteral("TFMTEST")));
}

} // namespace

// ------------------------------------------------------------------ the sprite forms

#include "toolkit/controls_image.h"
#include "toolkit/imageview.h"

namespace {

struct SpriteEntry {
    const char* name;
    int width, height; // 0×0: empty, filled by code at start-up
    DrawMode mode;
};

// A bare form standing in for the game's class, with its handlers' names.
class BareForm : public Form {
public:
    BareForm() {
        for (const char* name : {"FormCreate", "btStartgameClick"})
            addHandler(QString::fromLatin1(name), [](Component*) {});
    }
};

void expectSprites(const Form& form, std::initializer_list<SpriteEntry> sprites) {
    for (const SpriteEntry& s : sprites) {
        SCOPED_TRACE(s.name);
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
    sheet.create(QStringLiteral("TDLLFORM"));
    EXPECT_EQ(sheet.name(), QStringLiteral("DLLForm"));
    EXPECT_FALSE(sheet.visible());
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
    // The four item sprites carry the empty cell's grey where they are transparent.
    for (const char* item : {"imNosha0", "imNosha1", "imNosha2", "imMon"}) {
        const QImage& px = animation.get<ImageView>(QString::fromLatin1(item)).bitmap().image();
        EXPECT_EQ(px.pixel(0, 0), qRgba(212, 208, 200, 0)) << item;
    }
    EXPECT_NE(animation.find(QStringLiteral("btStartgame")), nullptr);
}

TEST(SpriteForms, FmAnim0HoldsEmptyBlendFramesAndItsUmbrella) {
    BareForm anim0;
    anim0.create(QStringLiteral("TFMANIM0"));
    EXPECT_EQ(anim0.name(), QStringLiteral("fmAnim0"));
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

} // namespace
