// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/formstream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace tk::stream {

// True and False carry no number, so they are not integers here, although a stream may give them
// for a property.
bool Value::isInteger() const {
    return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32;
}

// The type is chosen by range, smallest first: 127 becomes Int8, 128 becomes Int16 and 40000
// becomes Int32. Equality of values compares the type as well, so a 5 made here differs from a 5
// that was read from a stream as Int16.
Value Value::ofInt(std::int32_t v) {
    Value value;
    value.integer = v;
    if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max())
        value.type = ValueType::Int8;
    else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
        value.type = ValueType::Int16;
    else
        value.type = ValueType::Int32;
    return value;
}

// Any length or character is accepted here. The limits of 255 bytes and Windows-1251 are checked
// only when the value is written.
Value Value::ofString(QString s) {
    Value value;
    value.type = ValueType::String;
    value.text = std::move(s);
    return value;
}

// An empty identifier can be built, but both the writer and the reader reject it.
Value Value::ofIdent(QString s) {
    Value value;
    value.type = ValueType::Ident;
    value.text = std::move(s);
    return value;
}

// A boolean has no payload: the type itself is the value, so the other fields keep their defaults.
Value Value::ofBool(bool b) {
    Value value;
    value.type = b ? ValueType::True : ValueType::False;
    return value;
}

// The members are initialised in the order of their declaration, so owner_ already holds the bytes
// when the other three look at it. isMutable() is false for an array without an allocation of its
// own, such as one from fromRawData(); such bytes count as not owned, owner() gives null for them
// and toByteArray() copies them.
Binary::Binary(QByteArray bytes)
    : owner_(std::move(bytes)), data_(owner_.constData()), size_(owner_.size()),
      owned_(owner_.data_ptr().isMutable()) {}

// The value keeps a reference to the whole buffer while pointing at only a part of it, so one
// small part keeps all of the buffer's memory alive. Nothing is copied, and `bytes` must already
// point into this buffer and not into a copy of it.
Binary Binary::partOf(QByteArray buffer, QByteArrayView bytes) {
    Binary binary(std::move(buffer));
    // The size is compared before the subtraction so that the last test cannot be fooled by a
    // negative difference. The check exists only in builds with assertions; elsewhere the caller
    // alone answers for the range.
    Q_ASSERT(bytes.empty() || (bytes.data() >= binary.data_ && bytes.size() <= binary.size_ &&
                               bytes.data() - binary.data_ <= binary.size_ - bytes.size()));
    // Empty bytes may come with a null pointer; the empty literal keeps constData() non-null, as
    // in a default value.
    binary.data_ = bytes.empty() ? "" : bytes.data();
    binary.size_ = bytes.size();
    return binary;
}

// owner_ stays empty and owned_ false, so copies of the value carry just the pointer. The caller
// vouches for the lifetime of the bytes, as nothing here can check it.
Binary Binary::lasting(QByteArrayView bytes) {
    Binary binary;
    binary.data_ = bytes.empty() ? "" : bytes.data();
    binary.size_ = bytes.size();
    binary.lasts_ = true;
    return binary;
}

QByteArray Binary::toByteArray() const {
    // Sharing is right only when the value spans the whole owner. A part of a bigger buffer fails
    // the pointer or size test, and borrowed or lasting bytes fail owned_; all of these are copied
    // below, so the result never depends on memory it does not hold.
    if (owned_ && data_ == owner_.constData() && size_ == owner_.size())
        return owner_;
    return QByteArray(data_, size_);
}

Value Value::ofBinary(QByteArray b) {
    Value value;
    value.type = ValueType::Binary;
    value.bytes = std::move(b);
    return value;
}

Value Value::ofSet(QStringList names) {
    Value value;
    value.type = ValueType::Set;
    value.names = std::move(names);
    return value;
}

namespace {

// Windows-1251 from 0x80 up; below that it is ASCII. 0x98 has no letter and
// passes through as U+0098, as the system converters have it. A table of our
// own, because Qt's converter for it opens an ICU converter for each string.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 to 0xFF: А to я in order.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

} // namespace

// One byte gives exactly one UTF-16 unit, so the string can be allocated at its final size and
// left uninitialised: the loop fills every place. No byte is rejected, so decoding cannot fail.
QString decodeText(const char* bytes, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? char16_t(b) : kCp1251High[b - 0x80];
    }
    return text;
}

// The reverse of decodeText(), also one unit to one byte. A character outside the basic plane is
// two surrogates in a QString, neither of which is in the table, so it throws like any other
// character that cannot be encoded.
QByteArray encodeText(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes[i] = char(c);
            continue;
        }
        const auto* end = std::end(kCp1251High);
        const auto* found = std::find(std::begin(kCp1251High), end, c);
        if (found == end)
            throw StreamError(
                QStringLiteral("'%1' has characters outside Windows-1251").arg(text).toStdString());
        // The position in the table gives the byte back: U+0410 stands at index 64, so it becomes
        // 0x80 + 64 = 0xC0.
        bytes[i] = char(0x80 + (found - std::begin(kCp1251High)));
    }
    return bytes;
}

namespace {

// Nesting deeper than this is no form of ours; it would only exhaust the stack.
constexpr int kMaxDepth = 64;

// Walks the bytes once from front to back with pos_ as its only cursor; byte() and take() do the
// bounds checks for what they consume. component_ and property_ follow the walk so that fail() can
// say where it stopped. The resource name is held by reference and must outlive the reader, which
// serves for one readRoot().
class Reader {
public:
    // Binary values are copied out of `data`, or, `inPlace`, left where they
    // are in bytes that last.
    Reader(QByteArrayView data, const QString& resource, bool inPlace)
        : data_(data.data()), size_(data.size()), resource_(resource), inPlace_(inPlace) {}
    // Binary values are parts of `buffer`, which is written to: the caller
    // holds the only reference.
    Reader(QByteArray& buffer, const QString& resource)
        : data_(buffer.data()), size_(buffer.size()), resource_(resource), buffer_(&buffer),
          writable_(buffer.data()) {}

    Node readRoot() {
        if (size_ < 4 || std::memcmp(data_, "TPF0", 4) != 0)
            fail(QStringLiteral("not a form stream (no TPF0 signature)"));
        pos_ = 4;
        Node root = readComponent(QString(), 0);
        // The tree is complete by now, so an error about trailing bytes should name the resource
        // alone and not the root component.
        component_.clear();
        if (pos_ != size_)
            fail(QStringLiteral("%1 trailing bytes after the root component").arg(size_ - pos_));
        return root;
    }

private:
    // Builds messages such as "MAIN: component Form1.Panel1, property Caption: string runs past
    // the end", leaving out the component or property when none is being read.
    [[noreturn]] void fail(const QString& what) const {
        QString where = resource_;
        if (!component_.isEmpty())
            where += QStringLiteral(": component ") + component_;
        if (!property_.isEmpty())
            where += QStringLiteral(", property ") + property_;
        throw StreamError((where + QStringLiteral(": ") + what).toStdString());
    }

    bool atEnd() const { return pos_ >= size_; }

    std::uint8_t byte(const char* what) {
        if (atEnd())
            fail(QStringLiteral("%1 runs past the end").arg(QLatin1String(what)));
        return static_cast<std::uint8_t>(data_[pos_++]);
    }

    // Returns a pointer into the stream and moves past the n bytes. The test compares n with what
    // is left instead of adding it to pos_, so a huge n cannot overflow.
    const char* take(qsizetype n, const char* what) {
        if (n < 0 || n > size_ - pos_)
            fail(QStringLiteral("%1 runs past the end").arg(QLatin1String(what)));
        const char* p = data_ + pos_;
        pos_ += n;
        return p;
    }

    // Little-endian, put together byte by byte, so neither the alignment of the data nor the byte
    // order of the machine matters. Each byte is widened to unsigned first, as shifting a high
    // byte by 24 in a signed int would overflow.
    std::uint32_t uint32(const char* what) {
        const auto* p = reinterpret_cast<const unsigned char*>(take(4, what));
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }

    // One length byte followed by that many bytes of text, hence at most 255. Length 0 gives an
    // empty string, which the callers use as an end marker or reject.
    QString shortString(const char* what) {
        const std::uint8_t length = byte(what);
        const char* p = take(length, what);
        return decodeText(p, length);
    }

    // Reads class name, instance name, properties up to a zero byte, then children up to another
    // zero byte, calling itself for each child. The root has depth 0, so 65 levels are accepted
    // and the next one fails.
    Node readComponent(const QString& parentPath, int depth) {
        if (depth > kMaxDepth)
            fail(QStringLiteral("components nested too deeply"));
        Node node;
        // The name is not known yet, so an error in the class name or instance name is reported
        // under the parent's path with a question mark.
        component_ = parentPath.isEmpty() ? QStringLiteral("?") : parentPath + QStringLiteral(".?");
        property_.clear();
        node.className = shortString("class name");
        if (node.className.isEmpty())
            fail(QStringLiteral("empty class name"));
        node.name = shortString("instance name");
        const QString path = parentPath.isEmpty() ? node.name : parentPath + QLatin1Char('.') + node.name;
        component_ = path;

        for (;;) {
            property_.clear();
            if (atEnd())
                fail(QStringLiteral("missing end marker of the properties"));
            // A property starts with the length byte of its name, so a zero there can only be the
            // end marker. The byte is looked at without being consumed, because otherwise
            // shortString() needs it as the length.
            if (data_[pos_] == 0) {
                ++pos_;
                break;
            }
            Property prop;
            prop.name = shortString("property name");
            property_ = prop.name;
            prop.value = readValue();
            node.properties.push_back(std::move(prop));
        }
        property_.clear();

        for (;;) {
            // The child read in the previous round left its own path here; without this reset a
            // missing end marker would be blamed on that child.
            component_ = path;
            property_.clear();
            if (atEnd())
                fail(QStringLiteral("missing end marker of the children"));
            // The same trick as for the properties: a child starts with the length of its class
            // name, which may not be empty, so zero ends the list.
            if (data_[pos_] == 0) {
                ++pos_;
                break;
            }
            node.children.push_back(readComponent(path, depth + 1));
        }
        component_ = path;
        return node;
    }

    // Reads the type byte and then the payload that type calls for. Payloads carry no common
    // length, so an unknown type cannot be skipped and has to end the reading.
    Value readValue() {
        const std::uint8_t type = byte("value type");
        Value value;
        switch (static_cast<ValueType>(type)) {
        case ValueType::Int8:
            value.type = ValueType::Int8;
            // The cast to a signed byte extends the sign: 0xFF is read as -1, not 255.
            value.integer = static_cast<std::int8_t>(byte("integer"));
            break;
        case ValueType::Int16: {
            value.type = ValueType::Int16;
            const auto* p = reinterpret_cast<const unsigned char*>(take(2, "integer"));
            // The low byte comes first, and the 16 bits are then taken as signed: bytes FE FF give
            // 0xFFFE, which is -2.
            value.integer = static_cast<std::int16_t>(std::uint16_t(p[0] | p[1] << 8));
            break;
        }
        case ValueType::Int32:
            value.type = ValueType::Int32;
            value.integer = static_cast<std::int32_t>(uint32("integer"));
            break;
        case ValueType::String:
            value.type = ValueType::String;
            value.text = shortString("string");
            break;
        case ValueType::Ident:
            value.type = ValueType::Ident;
            value.text = shortString("identifier");
            if (value.text.isEmpty())
                fail(QStringLiteral("empty identifier"));
            break;
        case ValueType::False:
        case ValueType::True:
            value.type = static_cast<ValueType>(type);
            break;
        case ValueType::Binary: {
            value.type = ValueType::Binary;
            const std::uint32_t length = uint32("binary length");
            // Compared as unsigned 64-bit numbers before the length is narrowed to qsizetype, so a
            // length over 2 GB cannot turn negative on a 32-bit build and pass.
            if (length > static_cast<std::uint64_t>(size_ - pos_))
                fail(QStringLiteral("binary data of %1 bytes runs past the end").arg(length));
            const char* at = take(qsizetype(length), "binary data");
            if (buffer_) {
                // Moved back over its own type and length bytes, already read, to
                // a 4-byte boundary: a sprite's pixels can then be used in place.
                // (Through the pointer taken at the start: the buffer is shared by now.)
                char* to = writable_ + (at - data_);
                // Moves back by 0 to 3 bytes: from an address that leaves 3 when divided by 4,
                // three bytes. The five bytes before the data are its own type and length, so
                // neither an earlier value nor the unread rest of the stream is touched.
                to -= reinterpret_cast<std::uintptr_t>(to) % 4;
                // The old and new places usually overlap, which memcpy does not allow.
                std::memmove(to, at, length);
                value.bytes = Binary::partOf(*buffer_, QByteArrayView(to, qsizetype(length)));
            } else if (inPlace_) {
                value.bytes = Binary::lasting(QByteArrayView(at, qsizetype(length)));
            } else {
                value.bytes = QByteArray(at, qsizetype(length));
            }
            break;
        }
        case ValueType::Set:
            value.type = ValueType::Set;
            for (;;) {
                // Names follow each other without a count; an empty one ends the set, so a set
                // with no names is a single zero byte.
                QString name = shortString("set");
                if (name.isEmpty())
                    break;
                value.names.push_back(std::move(name));
            }
            break;
        default:
            fail(QStringLiteral("unknown value type %1").arg(type));
        }
        return value;
    }

    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    const QString& resource_;
    bool inPlace_ = false;         // binary values are views of bytes that last
    QByteArray* buffer_ = nullptr; // or parts of this buffer, moved to 4-byte boundaries in it
    char* writable_ = nullptr;     // its bytes
    QString component_;            // path of the component being read, for messages
    QString property_;             // name of the property being read
};

// Mirrors the reader, appending to out_ as it walks the tree. The path is passed down as an
// argument for the messages instead of being kept as state. An error throws in the middle of the
// walk, and the partial output goes with the writer.
class Writer {
public:
    QByteArray finish(const Node& root) {
        out_.append("TPF0", 4);
        component(root, root.name);
        // The buffer is moved out, so a writer serves for one tree.
        return std::move(out_);
    }

private:
    [[noreturn]] void fail(const QString& where, const QString& what) const {
        throw StreamError((QStringLiteral("component ") + where + QStringLiteral(": ") + what).toStdString());
    }

    void uint32(std::uint32_t v) {
        const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
        out_.append(b, 4);
    }

    // Encodes before measuring, because the limit applies to the encoded bytes. The encoder knows
    // only the text, so its error is caught and thrown again with the component and property in
    // front.
    void shortString(const QString& s, const QString& where) {
        QByteArray bytes;
        try {
            bytes = encodeText(s);
        } catch (const StreamError& e) {
            fail(where, QString::fromUtf8(e.what()));
        }
        if (bytes.size() > 255)
            fail(where, QStringLiteral("'%1' is longer than 255 bytes").arg(s));
        out_.append(char(bytes.size()));
        out_.append(bytes);
    }

    // Empty class and property names are refused because their length byte would be zero, which
    // the reader takes for an end marker. An empty instance name is allowed, as it is never in a
    // place where a marker may stand.
    void component(const Node& node, const QString& path) {
        if (node.className.isEmpty())
            fail(path, QStringLiteral("no class name"));
        shortString(node.className, path);
        shortString(node.name, path);
        for (const Property& p : node.properties) {
            const QString where = path + QStringLiteral(", property ") + p.name;
            if (p.name.isEmpty())
                fail(path, QStringLiteral("a property without a name"));
            shortString(p.name, where);
            value(p.value, where);
        }
        out_.append('\0');
        for (const Node& child : node.children)
            component(child, path + QLatin1Char('.') + child.name);
        out_.append('\0');
    }

    // The type chosen in the value is written as it is, never narrowed or widened, so a tree that
    // was read keeps its integer widths. For True and False the type byte is the whole value.
    void value(const Value& v, const QString& where) {
        out_.append(char(v.type));
        switch (v.type) {
        case ValueType::Int8:
            // The type and the number are separate public fields, so they can disagree: 200 marked
            // as Int8 would otherwise come back as -56.
            if (v.integer < -128 || v.integer > 127)
                fail(where, QStringLiteral("%1 does not fit 8 bits").arg(v.integer));
            out_.append(char(v.integer));
            break;
        case ValueType::Int16:
            if (v.integer < -32768 || v.integer > 32767)
                fail(where, QStringLiteral("%1 does not fit 16 bits").arg(v.integer));
            out_.append(char(v.integer & 0xff));
            out_.append(char(v.integer >> 8 & 0xff));
            break;
        case ValueType::Int32:
            uint32(static_cast<std::uint32_t>(v.integer));
            break;
        case ValueType::String:
            shortString(v.text, where);
            break;
        case ValueType::Ident:
            if (v.text.isEmpty())
                fail(where, QStringLiteral("empty identifier"));
            shortString(v.text, where);
            break;
        case ValueType::False:
        case ValueType::True:
            break;
        case ValueType::Binary:
            if (static_cast<std::uint64_t>(v.bytes.size()) > std::numeric_limits<std::uint32_t>::max())
                fail(where, QStringLiteral("binary data too long"));
            uint32(static_cast<std::uint32_t>(v.bytes.size()));
            out_.append(v.bytes.constData(), v.bytes.size());
            break;
        case ValueType::Set:
            for (const QString& name : v.names) {
                // Written out, an empty name would be the end marker, and the reader would take
                // the names after it for the data that follows the set.
                if (name.isEmpty())
                    fail(where, QStringLiteral("empty name in a set"));
                shortString(name, where);
            }
            out_.append('\0');
            break;
        default:
            fail(where, QStringLiteral("unknown value type %1").arg(int(v.type)));
        }
    }

    QByteArray out_;
};

} // namespace

// Binary values are copied out, so the tree does not depend on `data` after the call.
Node read(QByteArrayView data, const QString& resource) {
    return Reader(data, resource, false).readRoot();
}

Node readShared(QByteArray data, const QString& resource) {
    // The reader moves bytes inside the buffer, so it must not be shared with the caller's array
    // or any other copy. This has to come before the reader is made, since the reader keeps raw
    // pointers into the buffer.
    data.detach();
    return Reader(data, resource).readRoot();
}

Node readInPlace(QByteArrayView data, const QString& resource) {
    return Reader(data, resource, true).readRoot();
}

// Works on the tree without changing it. Binary values go out unpadded, whatever alignment they
// had in memory.
QByteArray write(const Node& root) {
    return Writer().finish(root);
}

} // namespace tk::stream
