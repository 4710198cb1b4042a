// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The binary form stream ("TPF0") as a plain tree, with its reader and writer.
// Building live components from a tree is the loader's job (loader.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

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

struct Value {
    ValueType type = ValueType::Int32;
    std::int32_t integer = 0; // Int8, Int16, Int32
    QString text;             // String, Ident
    QByteArray bytes;         // Binary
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
Node read(const QByteArray& data, const QString& resource);

// As read(), but the binary values (the pictures, nearly all of a form's
// bytes) are not copied: they share `data`'s buffer, which is changed to move
// each to a 4-byte boundary, and kept as long as any of them is.
Node readShared(QByteArray data, const QString& resource);

// As read(), but the binary values are views of `data`'s own bytes, neither
// copied nor written to: for bytes that last as long as the program and are
// never changed, such as a resource compiled in uncompressed. A picture made
// of such a value keeps using those bytes, so only what is drawn is ever
// read. Changing a value copies it first, as for any shared QByteArray.
Node readInPlace(const QByteArray& data, const QString& resource);

// Writes a tree as a stream. Throws StreamError for what a stream cannot
// hold: a string over 255 bytes or outside Windows-1251, an integer too wide
// for its type, an empty identifier or class name.
QByteArray write(const Node& root);

// Strings travel in Windows-1251.
QString decodeText(const char* bytes, qsizetype size);
QByteArray encodeText(const QString& text); // throws StreamError when not encodable

} // namespace tk::stream
