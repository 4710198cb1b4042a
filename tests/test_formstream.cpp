// SPDX-License-Identifier: GPL-3.0-or-later
// The binary form stream, its text form and the picture readers.
#include "tests/formstream_testing.h"
#include "toolkit/component.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace tk;
using stream::Node;
using stream::Property;
using stream::Value;
using stream::ValueType;
using namespace formtest;

namespace {

// The signature, then the class and instance names, each behind its length byte: 4 + 5 + 4 = 13
// bytes. The properties of the root start right after it, so a test can append them directly.
const QByteArray kHead = "TPF0" + str("TfmX") + str("fmX");

// ------------------------------------------------------------------ reader

struct MalformedCase {
    // Labels the case in a failure message.
    const char* what;
    QByteArray data;
    // A part of the error text that must occur in it. Cases that state it in full also pin down
    // the component path and the property.
    const char* message;
};

// Both the copying and the in-place reader run through this table. Most rows cut a valid stream at
// a different point, so each length check has input that trips it.
std::vector<MalformedCase> malformedCases() {
    QByteArray deep = "TPF0";
    // A hundred panels, each opened inside the one before it with an empty property list and never
    // closed. The depth limit must stop the reader before it reaches the end of the data, where
    // another error would be due.
    for (int i = 0; i < 100; ++i)
        deep += str("TPanel") + str("p") + kEnd;
    // In "string cut in a child" type 6 announces 10 bytes and 2 follow, and the error gives the
    // path fmX.btOK. Lengths of binary data are unsigned, so the bytes of -1 are reported as
    // 4294967295 and fail the ordinary bounds check.
    return {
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
}

TEST(FormStreamReader, MalformedStreamsEndInAnErrorNamingWhere) {
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.what);
        try {
            // Reaching the next line means that the stream was accepted. An exception of any other
            // type is not caught here and fails the test too.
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
    // The three integers need one, two and four bytes. False and True are value types of their
    // own, and the empty set has to be told from a filled one.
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
    // The child makes the stream hold a second component, so the end markers of both levels are
    // covered.
    root.children.push_back(child);
    return root;
}

TEST(FormStreamReader, EveryValueTypeHasItsLayout) {
    // Numbers are little-endian: -11 is f5, 1000 is 03e8 and stored as e8 03, -100000 is fffe7960
    // and stored as 60 79 fe ff. Booleans have no bytes after their type, binary data has a
    // four-byte length, and a set runs to an end marker. The last three markers close the child's
    // properties, the child's children and the root's children.
    const QByteArray expected =
        kHead + str("A") + bytes({2, 0xf5}) + str("B") + bytes({3, 0xe8, 0x03}) + str("C") +
        bytes({4, 0x60, 0x79, 0xfe, 0xff}) + str("S") + bytes({6}) + str("it's") + str("I") + bytes({7}) +
        str("clBtnFace") + str("F") + bytes({8}) + str("T") + bytes({9}) + str("D") +
        bytes({10, 3, 0, 0, 0, 1, 2, 0xff}) + str("E") + bytes({11}) + str("biSystemMenu") +
        str("biMinimize") + kEnd + str("N") + bytes({11, 0}) + kEnd + str("TButton") + str("btOK") +
        str("Left") + bytes({2, 8}) + kEnd + kEnd + kEnd;
    // Compared as hex so that a failure shows the differing bytes. Writing and reading are each
    // checked against the hand-made bytes, so a mistake made alike in both could not hide.
    EXPECT_EQ(stream::write(everyType()).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(stream::read(expected, QStringLiteral("TEST")), everyType());
}

// The pictures share the stream's buffer instead of being copied out of it,
// each moved to a 4-byte boundary: the tree must be the one read() gives,
// wherever in the stream a value starts.
TEST(FormStreamReader, SharedReadingGivesTheSameTreeWithValuesInPlace) {
    // Four paddings bring each value to every offset modulo 4 once.
    for (int pad = 0; pad < 4; ++pad) {
        SCOPED_TRACE(pad);
        Node root{QStringLiteral("TfmX"), QStringLiteral("fmX"), {}, {}};
        // A string of pad characters shifts everything after it by that many bytes.
        root.properties.push_back({QStringLiteral("P"), Value::ofString(QString(pad, QLatin1Char('p')))});
        // Binary values of 13, 14 and 15 bytes, filled with 'a', 'b' and 'c', so a value that
        // overwrote its neighbour would show. The strings between them have names of one to three
        // letters, which varies the distances further.
        for (int i = 0; i < 3; ++i) {
            root.properties.push_back(
                {QStringLiteral("D%1").arg(i), Value::ofBinary(QByteArray(13 + i, char('a' + i)))});
            root.properties.push_back(
                {QString(i + 1, QLatin1Char('q')), Value::ofString(QStringLiteral("x"))});
        }
        root.children.push_back(everyType());
        QByteArray data = stream::write(root);
        const Node copied = stream::read(data, QStringLiteral("TEST"));
        // The address and size are noted before the move. Moving a QByteArray hands over its
        // buffer without relocating it, so the range still describes the bytes the tree shares.
        const char* begin = data.constData();
        const qsizetype size = data.size();
        Node shared = stream::readShared(std::move(data), QStringLiteral("TEST"));
        EXPECT_EQ(shared, copied);
        for (const Property& p : shared.properties) {
            if (p.value.type != ValueType::Binary)
                continue;
            const char* at = p.value.bytes.constData();
            // Both ends of the value must lie within the original buffer; a copy would lie
            // elsewhere.
            EXPECT_TRUE(at >= begin && at + p.value.bytes.size() <= begin + size)
                << "copied: " << p.name.toStdString();
            // A 32-bit image can be drawn directly from bytes on such a boundary.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % 4, 0u) << p.name.toStdString();
        }
        // A value outlives the tree, and what is made of it stays itself when changed.
        const stream::Binary kept = shared.properties[1].value.bytes;
        // With the tree gone, kept is the value through which this test still reaches the buffer,
        // so it has to keep those bytes alive by itself.
        shared = Node();
        EXPECT_EQ(kept, QByteArray(13, 'a'));
        // Growing and changing the array must happen in memory of its own, which the unchanged
        // kept confirms below.
        QByteArray grown = kept.toByteArray();
        grown.append("zz");
        grown[0] = 'z';
        EXPECT_EQ(grown, QByteArray("z") + QByteArray(12, 'a') + "zz");
        EXPECT_EQ(kept, QByteArray(13, 'a'));
    }
    // Malformed streams fail as they do when read by copying.
    EXPECT_THROW(stream::readShared(kHead + str("D") + bytes({10, 9, 0, 0, 0, 1}), QStringLiteral("TEST")),
                 stream::StreamError);
}

// Read in place, the pictures are the stream's own bytes where they lie,
// which are never written: what must own or change them gets a copy.
TEST(FormStreamReader, InPlaceReadingGivesTheSameTreeWithoutCopyingOrWriting) {
    // The padding shifts the values here too, but this reader leaves them at whatever offset they
    // have.
    for (int pad = 0; pad < 4; ++pad) {
        SCOPED_TRACE(pad);
        Node root{QStringLiteral("TfmX"), QStringLiteral("fmX"), {}, {}};
        root.properties.push_back({QStringLiteral("P"), Value::ofString(QString(pad, QLatin1Char('p')))});
        root.properties.push_back({QStringLiteral("D"), Value::ofBinary(QByteArray(13, 'a'))});
        root.children.push_back(everyType());
        const QByteArray data = stream::write(root);
        // Made from pointer and length, this is a real copy. A plain copy would share its buffer
        // with data, and a stray write would change both and go unnoticed.
        const QByteArray before(data.constData(), data.size());
        // The values point into data, so data must stay alive and unchanged for as long as the
        // tree is used.
        Node placed = stream::readInPlace(data, QStringLiteral("TEST"));
        EXPECT_EQ(placed, stream::read(data, QStringLiteral("TEST")));
        // Right behind its name, type and length bytes, wherever that is.
        const stream::Binary& bytes = placed.properties[1].value.bytes;
        // After the 13 bytes of kHead come P's name (2), type (1), length and text (1 + pad), then
        // D's name (2), type (1) and length (4). The value thus starts at 24 + pad.
        EXPECT_EQ(bytes.constData(), data.constData() + kHead.size() + 2 + 1 + (1 + pad) + 2 + 1 + 4);
        EXPECT_TRUE(bytes.lasts());

        // Taken before the tree is replaced: bytes refers to a value inside placed and must not be
        // used after the next line.
        QByteArray kept = bytes.toByteArray();
        placed = Node();
        kept.append("zz"); // a QByteArray made of them grows like any other
        kept[0] = 'z';
        EXPECT_EQ(kept, QByteArray("z") + QByteArray(12, 'a') + "zz");
        EXPECT_EQ(data, before) << "a value was changed in the stream's bytes";
    }
    // A sprite on a 4-byte boundary is drawn from them; changed, it is copied.
    const QByteArray written = stream::write(
        Node{QStringLiteral("T"),
             QStringLiteral("x"),
             {{QStringLiteral("P"), Value::ofString(QStringLiteral("ppp"))}, // the pixels 40 bytes in
              {QStringLiteral("Bitmap.Data"), Value::ofBinary(spriteBytes(1, 1, bytes({1, 2, 3, 255})))}},
             {}});
    // Words instead of bytes, so that the start is on a 4-byte boundary. The size is rounded up:
    // 46 bytes give (46 + 3) / 4 = 12 words, where plain division would give 11 and be too short.
    std::vector<std::uint32_t> storage(std::size_t(written.size() + 3) / 4);
    std::memcpy(storage.data(), written.constData(), std::size_t(written.size()));
    // fromRawData() does not copy, so the array relies on storage, which has to live longer than
    // it.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(storage.data()), written.size());
    const Node placed = stream::readInPlace(data, QStringLiteral("T"));
    const stream::Binary& sprite = placed.properties[1].value.bytes;
    // Signature and names take 8 bytes, P takes 7, and the name, type and length of Bitmap.Data 12
    // + 1 + 4, so the value starts at 32. Its width and height fill 8 more, which puts the pixels
    // at 40. The image check below depends on this alignment, hence the ASSERT.
    ASSERT_EQ(sprite.constData() + 8, data.constData() + 40);
    QImage image = pictures::readSprite(sprite);
    // The same address means that the image draws from the stream's bytes without a copy.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(data.constData() + 40));
    // Writing a pixel makes the image take a copy first. Reading the sprite again must still give
    // the old colour, stored as blue 1, green 2, red 3, alpha 255.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    EXPECT_EQ(pictures::readSprite(sprite).pixel(0, 0), qRgba(3, 2, 1, 255));
    // written has a buffer of its own, so this comparison would reveal any write into storage.
    EXPECT_EQ(data, written);
}

TEST(FormStreamReader, InPlaceReadingFailsAsReadingByCopyingDoes) {
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.what);
        // Both texts start empty, and an empty one after reading means that no error was thrown.
        std::string copied, placed;
        try {
            stream::read(c.data, QStringLiteral("TEST"));
        } catch (const stream::StreamError& e) {
            copied = e.what();
        }
        try {
            stream::readInPlace(c.data, QStringLiteral("TEST"));
        } catch (const stream::StreamError& e) {
            placed = e.what();
        }
        EXPECT_FALSE(placed.empty()) << "no error";
        // The whole message is compared, not just a part, so the two readers must agree on the
        // place as well as the reason.
        EXPECT_EQ(placed, copied);
    }
}

// The cases sit on both sides of each limit: 127 and -128 still fit one byte, 128 and -129 take
// two; 32767 and -32768 fit two, 32768 and -32769 take four.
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
        // Reading back compares type and value together, so an integer that came back equal but in
        // another width would fail.
        EXPECT_EQ(stream::read(stream::write(n), QStringLiteral("T")).properties.at(0).value, v);
    }
}

TEST(FormStreamReader, StringsAreWindows1251) {
    const QByteArray cp1251 = bytes({0xca, 0xf0, 0xf3, 0xf8, 0xe8, 0xeb, 0xee, 0xed}); // "Крушилон"
    // The length byte counts encoded bytes; in this code page each of the eight letters takes one.
    const QByteArray data = kHead + str("Caption") + bytes({6}) + str(cp1251) + kEnd + kEnd;
    const Node n = stream::read(data, QStringLiteral("TEST"));
    EXPECT_EQ(n.properties.at(0).value.text, QStringLiteral("Крушилон"));
    // Writing what was read gives the same bytes, so the text loses nothing on the way to Unicode
    // and back.
    EXPECT_EQ(stream::write(n), data);
    EXPECT_EQ(stream::encodeText(QStringLiteral("Да №1")), bytes({0xc4, 0xe0, 0x20, 0xb9, 0x31}));

    // The snowman has no place in the code page. The writer must refuse it and name the property
    // instead of putting in a substitute that would silently change the caption.
    Node bad = n;
    bad.properties[0].value.text = QStringLiteral("снег ☃");
    EXPECT_ERROR_HAS(stream::write(bad), "component fmX, property Caption: 'снег ☃' has characters outside");
    // The length is stored in a single byte, so 255 is the largest it can express and 256
    // characters are one too many.
    bad.properties[0].value.text = QString(256, QLatin1Char('x'));
    EXPECT_ERROR_HAS(stream::write(bad), "longer than 255 bytes");
}

// The reader's own table against the system's converter, byte by byte, and
// every byte back again.
TEST(FormStreamReader, EveryWindows1251ByteDecodesAsTheSystemConverterHasIt) {
    QStringDecoder system("windows-1251");
    // Which named converters exist depends on how Qt was built, so their absence skips the test
    // instead of failing it.
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1251 converter to compare with";
    QByteArray all;
    // Starts at 1, so the character at index i belongs to byte i + 1, which is the value the
    // failure message prints.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString expected = system.decode(all);
    const QString decoded = stream::decodeText(all.constData(), all.size());
    // Must stop the test on a mismatch, because the loop below indexes both strings by the size of
    // one.
    ASSERT_EQ(decoded.size(), expected.size());
    for (qsizetype i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded.at(i).unicode(), expected.at(i).unicode()) << "byte 0x" << std::hex << i + 1;
    // Encoding must undo decoding for each of the 255 bytes, so no two of them may decode to the
    // same character.
    EXPECT_EQ(stream::encodeText(decoded), all);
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

// The tree that kSampleText describes, built by hand so that neither parser nor printer checks
// itself. The two must be changed together, with the properties in the same order. Children are
// copied into their parents, so the innermost node is made first.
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
    // One sample is used in both directions: the text must give the tree, and the tree must print
    // as exactly this text, down to indentation and spacing.
    EXPECT_EQ(formtext::parse(text, QStringLiteral("x.form")), sampleNode());
    EXPECT_EQ(formtext::print(sampleNode()), text);
}

TEST(FormText, ToleratesBlankLinesAndLooseSpacing) {
    // Covers spaces missing around '=' and ':' or standing where none are needed, tabs, blank
    // lines before and after the object, and hex digits in either case with gaps between the
    // bytes.
    const QString loose =
        QStringLiteral("\nobject fmX: TfmX\n\n    Left=5  \n\tSet = [ a ,b ]\n  Hex = { 0a 0B }\n"
                       "object c :TTimer\nend\n  end  \n\n");
    const Node n = formtext::parse(loose, QStringLiteral("x.form"));
    // Stops the test if a property is missing, since the lines below index the list.
    ASSERT_EQ(n.properties.size(), 3u);
    EXPECT_EQ(n.properties[0].value, Value::ofInt(5));
    EXPECT_EQ(n.properties[1].value, Value::ofSet({"a", "b"}));
    EXPECT_EQ(n.properties[2].value, Value::ofBinary(bytes({10, 11})));
    EXPECT_EQ(n.children.at(0).name, QStringLiteral("c"));

    // The same sample with Windows line ends. A carriage return left at the end of a line would
    // turn up in a value or as unexpected text.
    const QString crlf = QString::fromUtf8(kSampleText).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(formtext::parse(crlf, QStringLiteral("x.form")), sampleNode());
}

TEST(FormText, ParseErrorsNameTheSourceAndLine) {
    // Lines count from 1. A missing 'end' is reported where the object was opened, not where the
    // text stops, so the error leads to the object concerned. 2147483648 is one more than a 32-bit
    // integer can hold.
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
            // No encoder is passed, so a valid picture reference ends in "no picture encoder". The
            // mismatched kinds still get their own message, which means that kind and property are
            // compared before an encoder is needed.
            formtext::parse(QString::fromUtf8(c.text), QStringLiteral("x.form"));
            ADD_FAILURE() << "no error";
        } catch (const formtext::ParseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FormText, PrintingRefusesWhatTheTextCannotHold) {
    // Each node could exist in memory, but its text would not parse back to the same tree: a
    // property called object would open a component, and the identifier True would return as a
    // boolean. The printer refuses these instead of writing something else.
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
        // print() gets no picture hook here, so the errors come from checking names and values
        // alone.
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
    // Stands in for real picture files by recording each reference and returning recognisable
    // bytes. The icon needs its class name in front, because Picture.Data is told apart by that
    // name when printing; for Bitmap.Data and Glyph.Data the property name is enough.
    auto encode = [&](const formtext::PictureRef& ref) {
        seen.push_back(ref);
        if (ref.kind == formtext::PictureKind::Icon)
            return str("TIcon") + "ico";
        return QByteArray("data:") + ref.path.toUtf8();
    };
    const Node n = formtext::parse(text, QStringLiteral("x.form"), encode);
    // The references are indexed below, so a missing one has to end the test here.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (formtext::PictureRef{formtext::PictureKind::Sprite, "art/DLLForm/imFace.png"}));
    EXPECT_EQ(seen[1].kind, formtext::PictureKind::Icon);
    EXPECT_EQ(seen[2].kind, formtext::PictureKind::Glyph);
    // What the encoder returned is stored as the value, unchanged.
    EXPECT_EQ(n.children[0].properties[0].value, Value::ofBinary("data:art/DLLForm/imFace.png"));

    // Printing names each picture by its kind and the conventional path.
    auto decode = [](const QString& root, const QString& component, const QString& property,
                     const QByteArray& data) -> std::optional<formtext::PictureRef> {
        // The kind is derived from the property name and the data, not remembered from parsing, so
        // printing also works for a tree that came from a binary stream.
        const auto kind = formtext::pictureKindOf(property, data);
        if (!kind)
            return std::nullopt;
        return formtext::PictureRef{*kind, formtext::conventionalPath(root, component)};
    };
    // The paths are built again from root and component names, as in art/DLLForm/imFace.png.
    // Getting the same text back shows that the path survives although the tree does not store it.
    EXPECT_EQ(formtext::print(n, decode), text);

    // A failing encoder is reported at its line.
    auto failing = [](const formtext::PictureRef&) -> QByteArray { throw std::runtime_error("no such PNG"); };
    EXPECT_ERROR_HAS(formtext::parse(text, QStringLiteral("x.form"), failing), "x.form:3: no such PNG");
}

TEST(FormText, PictureKindComesFromThePropertyAndClass) {
    using formtext::PictureKind;
    // Bitmap.Data and Glyph.Data decide by name whatever they hold, while Picture.Data depends on
    // the class name at its start. A length byte of 200 with 7 bytes after it must give no kind
    // rather than read past the end, and the same goes for empty data.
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

TEST(Pictures, SpriteKeepsEveryByteIncludingTransparentColour) {
    // Width and height come first, then four bytes a pixel in the order blue, green, red, alpha,
    // row by row. The second pixel has alpha 0 but a colour: 200, 208, 212 must come back as red
    // 212, green 208, blue 200.
    const QByteArray data =
        spriteBytes(2, 2, bytes({1, 2, 3, 255, 200, 208, 212, 0, 9, 8, 7, 255, 0, 0, 0, 0}));
    QImage image = pictures::readSprite(data);
    ASSERT_EQ(image.size(), QSize(2, 2));
    // This format keeps colour and alpha apart. A premultiplied one would turn the colour of fully
    // transparent pixels into black.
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

    // An empty sprite is valid and gives a null image, without an error.
    EXPECT_TRUE(pictures::readSprite(spriteBytes(0, 0, {})).isNull());
}

TEST(Pictures, SpriteSizeMustAgreeWithItsData) {
    // The size must be exactly 8 + width * height * 4. For 2x1 that is 16, so 15 and 17 bytes both
    // fail; for 92x133 it is 8 + 48944 = 48952. In the huge case the pixel count is 2^32, which
    // would wrap to 0 in 32 bits and seem to agree with the empty body.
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
            // PropertyError is the one type expected; anything else thrown leaves the test through
            // the try block and fails it.
            pictures::readSprite(c.data);
            ADD_FAILURE() << "no error";
        } catch (const PropertyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Overwrites four bytes in little-endian order and leaves the length alone, provided four bytes
// exist at that place. The cast keeps the bit pattern, so sizes given as unsigned pass through
// unchanged.
void patch32(QByteArray& data, qsizetype at, std::uint32_t v) {
    data.replace(at, 4, le32(std::int32_t(v)));
}

TEST(Pictures, BitmapPictureAndGlyphDecodeTheirBmp) {
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes are 9 and take 12. A
    // reader that ignored the padding would get the second row wrong.
    const QImage pattern = testPattern(3, 2); // 3 pixels: rows padded
    const QByteArray bmp = qtFile(pattern, "bmp");

    // The value is the class name, the size of the file in four bytes, and then the file itself.
    const pictures::Picture picture = pictures::readPicture(str("TBitmap") + le32(bmp.size()) + bmp);
    EXPECT_EQ(picture.className, QStringLiteral("TBitmap"));
    EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.image, pattern);

    // A glyph has the size and the file but no class name, since its property allows just one kind
    // of picture.
    const QImage glyph = pictures::readGlyph(le32(bmp.size()) + bmp);
    EXPECT_EQ(glyph, pattern);
}

TEST(Pictures, BmpSizesMustAgree) {
    // The file has 54 bytes of headers and two rows of 12, which makes the 78 that the messages
    // below mention.
    const QByteArray bmp = qtFile(testPattern(3, 2), "bmp");
    QByteArray wrongFileSize = bmp;
    // Offset 2 is where a BMP states its own file size. The size announced in front of the file
    // stays correct in this case, so only the file's own field disagrees.
    patch32(wrongFileSize, 2, std::uint32_t(bmp.size() + 1));
    // Four bytes of pixels are cut, and the size field is corrected to 74 on the next line. Both
    // sizes then agree, and the error has to come from comparing the pixels with the data.
    QByteArray cutPixels = bmp.left(bmp.size() - 4);
    patch32(cutPixels, 2, std::uint32_t(cutPixels.size()));
    QByteArray notBmp = bmp;
    // Spoils the "BM" signature while the sizes stay right.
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
    // Glyphs go through the same size checks, but there is no class name to report, so the message
    // begins with "glyph".
    EXPECT_ERROR_HAS(pictures::readGlyph(le32(wrongFileSize.size()) + wrongFileSize),
                     "glyph: the BMP says 79 bytes");
    // Announces 5 bytes with 78 behind them: the surplus is an error and is not ignored.
    EXPECT_ERROR_HAS(pictures::readGlyph(le32(5) + bmp), "glyph: a BMP of 5 bytes announced");
}

TEST(Pictures, IconPictureIsCheckedThenDecoded) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 255));
    // One transparent pixel in an opaque picture shows whether transparency survives the icon
    // format.
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const QByteArray ico = qtFile(icon, "ico");

    // Unlike a bitmap, an icon follows its class name directly, with no size in between.
    const pictures::Picture picture = pictures::readPicture(str("TIcon") + ico);
    EXPECT_EQ(picture.className, QStringLiteral("TIcon"));
    EXPECT_EQ(picture.image.size(), QSize(32, 32));
    EXPECT_EQ(picture.image.pixel(5, 5), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(picture.image.pixel(0, 0)), 0);

    QByteArray cursorType = ico;
    // The 16-bit field at offset 2 gives the type, 1 for icons and 2 for cursors. The two formats
    // are otherwise alike, so this field has to be checked.
    cursorType[2] = 2;
    QByteArray noImages = ico;
    // Offset 4 holds the number of images; the file still contains one, but its header now denies
    // it.
    noImages[4] = 0;
    QByteArray entryPastEnd = ico;
    // The first directory entry follows the 6-byte header, and 8 bytes into it stands the size of
    // the image data. Setting that to the size of the whole file must overrun, because the image
    // starts after the headers.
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
