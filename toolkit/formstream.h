// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The binary form stream ("TPF0") as a plain tree, with its reader and writer.
// Building live components from a tree is the loader's job (loader.h).
//
// The pictures for screens of more device pixels than a form's own travel in
// streams of their own, one per scale, beside the form's: resource "<RES>@2x"
// and "<RES>@3x" next to "<RES>". Each is a plain stream of this format: the
// form's root (same class and name, no properties of its own), and nested as
// in the form only the components that hold pictures, each with only its
// picture properties ("Bitmap.Data", "Picture.Data", "Glyph.Data") of the same
// kinds, every picture drawn at 2 or 3 times the size of the form's, and the
// integer properties the form gives it, which a reader skips: widened as in
// the form's own stream, they put each sprite's pixels on a 4-byte boundary. The form's
// own stream is not changed by a byte: a reader of it never meets them. A
// program reads one only when a window is shown at that scale
// (Form::showPicturesFor); without it the form's pictures are shown enlarged.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <variant>
#include <vector>

namespace tk::stream {

enum class ValueType : std::uint8_t {
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
};

// The bytes of a binary value. Most are owned, by a QByteArray shared on
// copy (possibly a part of a bigger buffer it keeps). Those read in place are
// only a view of bytes that last as long as the program and are never
// written: they are copied when something must own them (toByteArray()).
class Binary {
public:
    Binary() = default;
    Binary(QByteArray bytes); // owns them; implicit, so that a QByteArray is a value
    // `bytes` within `buffer`, which is kept while the value is.
    static Binary partOf(QByteArray buffer, QByteArrayView bytes);
    // Bytes that outlive every value and picture made of them, never changed.
    static Binary lasting(QByteArrayView bytes);

    const char* constData() const { return data_; }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    char operator[](qsizetype i) const { return data_[i]; }
    QByteArrayView view() const { return {data_, size_}; }
    operator QByteArrayView() const { return view(); } // for the readers of its bytes

    bool lasts() const { return lasts_; }
    // The buffer that holds the bytes, for one who keeps them without
    // copying; null when they last (they need no owner) or are borrowed raw
    // data (QByteArray::fromRawData), which may not outlive the value.
    const QByteArray* owner() const { return owned_ ? &owner_ : nullptr; }
    // The bytes as a QByteArray of their own: shared when the owner holds
    // just them, copied otherwise.
    QByteArray toByteArray() const;

    friend bool operator==(const Binary& a, const Binary& b) { return equal(a.view(), b.view()); }
    // (Spelt out, as Qt 6.8 compares a QByteArray with a view as well.)
    friend bool operator==(const Binary& a, const QByteArray& b) { return equal(a.view(), b); }

private:
    static bool equal(QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    QByteArray owner_;
    const char* data_ = "";
    qsizetype size_ = 0;
    bool owned_ = false;
    bool lasts_ = false;
};

struct Value {
    ValueType type = ValueType::Int32;
    std::int32_t integer = 0; // Int8, Int16, Int32
    QString text;             // String, Ident
    Binary bytes;             // Binary
    QStringList names;        // Set

    bool isInteger() const;
    bool isBool() const { return type == ValueType::False || type == ValueType::True; }
    bool boolean() const { return type == ValueType::True; }

    static Value ofInt(std::int32_t v); // the narrowest integer type that holds v
    static Value ofString(QString s);
    static Value ofIdent(QString s);
    static Value ofBool(bool b);
    static Value ofBinary(QByteArray b);
    static Value ofSet(QStringList names);

    bool operator==(const Value&) const = default;
};

struct Property {
    QString name; // dotted path, e.g. "Font.Height"
    Value value;
    bool operator==(const Property&) const = default;
};

struct Node {
    QString className;
    QString name;
    std::vector<Property> properties;
    std::vector<Node> children;
    bool operator==(const Node&) const = default;
};

// Every malformed stream ends in one of these; what() names where it happened.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one whole stream. `resource` names the stream in error messages.
// Throws StreamError on a bad signature, an unknown value type, a string or
// binary running past the end, a missing end marker or trailing bytes.
Node read(QByteArrayView data, const QString& resource);

// As read(), but the binary values (the pictures, nearly all of a form's
// bytes) are not copied: they are parts of `data`'s buffer, which is changed
// to move each to a 4-byte boundary, and kept as long as any of them is.
Node readShared(QByteArray data, const QString& resource);

// As read(), but the binary values are views of `data`'s own bytes
// (Binary::lasting), neither copied nor written to: for bytes that last as
// long as the program and are never changed, such as a resource compiled in
// uncompressed. A picture made of such a value keeps using those bytes, so
// only what is drawn is ever read.
Node readInPlace(QByteArrayView data, const QString& resource);

// Writes a tree as a stream. Throws StreamError for what a stream cannot
// hold: a string over 255 bytes or outside Windows-1251, an integer too wide
// for its type, an empty identifier or class name.
QByteArray write(const Node& root);

// Strings travel in Windows-1251.
QString decodeText(const char* bytes, qsizetype size);
QByteArray encodeText(const QString& text); // throws StreamError when not encodable

} // namespace tk::stream
