// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/formtext.h"

#include <limits>

namespace tk::formtext {

using stream::Node;
using stream::Property;
using stream::Value;
using stream::ValueType;

// Converts between a tree of nodes and its line-based text, and maps picture kinds to keywords and
// property names. parse() runs a one-use Parser: recursive descent over trimmed lines, one
// property, object header or end per line, with each failure thrown as a ParseError carrying a
// line number. print() runs a one-use Printer that walks the tree the same way and refuses names
// the Parser could not read back. Binary values pass through the caller's encode and decode hooks
// when they are written as picture references, and otherwise travel as hex. The grammar lives in
// both classes, so a change to one needs its match in the other.
QString keyword(PictureKind kind) {
    switch (kind) {
    case PictureKind::Sprite:
        return QStringLiteral("sprite");
    case PictureKind::Bitmap:
        return QStringLiteral("bitmap");
    case PictureKind::Icon:
        return QStringLiteral("icon");
    case PictureKind::Glyph:
        return QStringLiteral("glyph");
    }
    return {};
}

// Compares with keyword() itself, so each spelling is kept in one place; the match is
// case-sensitive. A new kind must also join this list, or its keyword will be read as a plain
// identifier.
static std::optional<PictureKind> kindOfKeyword(QStringView word) {
    for (PictureKind k : {PictureKind::Sprite, PictureKind::Bitmap, PictureKind::Icon, PictureKind::Glyph})
        if (word == keyword(k))
            return k;
    return std::nullopt;
}

bool kindFitsProperty(PictureKind kind, const QString& property) {
    switch (kind) {
    case PictureKind::Sprite:
        return property == QLatin1String("Bitmap.Data");
    case PictureKind::Bitmap:
    case PictureKind::Icon:
        return property == QLatin1String("Picture.Data");
    case PictureKind::Glyph:
        return property == QLatin1String("Glyph.Data");
    }
    return false;
}

// Any kind returned here also passes kindFitsProperty() for the same property; the two must be
// changed together.
std::optional<PictureKind> pictureKindOf(const QString& property, QByteArrayView data) {
    if (property == QLatin1String("Bitmap.Data"))
        return PictureKind::Sprite;
    if (property == QLatin1String("Glyph.Data"))
        return PictureKind::Glyph;
    if (property == QLatin1String("Picture.Data") && !data.isEmpty()) {
        // The value starts with a length byte and then that many characters of class name: 7 and
        // "TBitmap", for instance. Reading the byte as unsigned keeps 0x80 at 128 instead of a
        // negative length.
        const qsizetype length = quint8(data[0]);
        // The length byte itself is not part of the name, hence the - 1: a length of 7 in a value
        // of 5 bytes fails as 7 > 4, before the view below could reach past the end.
        if (length > data.size() - 1)
            return std::nullopt;
        const QByteArrayView cls(data.constData() + 1, length);
        if (cls == "TBitmap")
            return PictureKind::Bitmap;
        if (cls == "TIcon")
            return PictureKind::Icon;
    }
    return std::nullopt;
}

QString conventionalPath(const QString& rootName, const QString& componentName) {
    // Both names go into one arg() call, so a "%2" inside rootName is not taken for a placeholder.
    return QStringLiteral("art/%1/%2.png").arg(rootName, componentName);
}

// ---------------------------------------------------------------- parsing

namespace {

// Only spaces and tabs separate tokens (and a line may end in CR); any other
// character is part of the text.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The CR goes first because isBlank() does not count it: "end \r" becomes "end " and then "end".
// The result is a view into the caller's string, not a copy.
QStringView trimmedLine(QStringView line) {
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    while (!line.isEmpty() && isBlank(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    return line;
}

// Letters are judged by Unicode, so a name may be written in Cyrillic as well as Latin.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The state is a cursor: line_ is the current trimmed line and pos_ the place in it. Parsing
// methods start at the cursor and leave it just after what they took, or throw. No token spans
// lines, so a string or hex block must close on the line where it opens.
class Parser {
public:
    Parser(const QString& text, const QString& source, const PictureEncoder& encode)
        : lines_(text.split(QLatin1Char('\n'))), source_(source), encode_(encode) {}

    Node parseAll() {
        if (!nextLine())
            failAt(1, QStringLiteral("no object in the text"));
        Node root = parseObject();
        if (nextLine())
            fail(QStringLiteral("text after the end of the root object"));
        return root;
    }

private:
    [[noreturn]] void failAt(qsizetype line, const QString& what) const {
        throw ParseError(QStringLiteral("%1:%2: %3").arg(source_).arg(line).arg(what).toStdString());
    }
    [[noreturn]] void fail(const QString& what) const { failAt(lineNo_, what); }

    // Moves to the next non-blank line; false at the end of the text.
    bool nextLine() {
        while (next_ < lines_.size()) {
            line_ = trimmedLine(lines_[next_]);
            lineNo_ = ++next_;
            pos_ = 0;
            if (!line_.isEmpty())
                return true;
        }
        line_ = {};
        lineNo_ = lines_.size();
        return false;
    }

    bool atEnd() const { return pos_ >= line_.size(); }
    // Past the end this gives a null QChar, which is no letter, digit or separator. Loops such as
    // the one in ident() therefore stop there without a bounds check of their own.
    QChar peek() const { return atEnd() ? QChar() : line_[pos_]; }
    void skipSpaces() {
        while (!atEnd() && isBlank(line_[pos_]))
            ++pos_;
    }
    // Blanks are skipped even when the character does not match, so the cursor may move on a false
    // result.
    bool accept(QChar c) {
        skipSpaces();
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    void expect(QChar c, const char* what) {
        if (!accept(c))
            fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
    }
    void expectEnd() {
        skipSpaces();
        if (!atEnd())
            fail(QStringLiteral("unexpected text '%1'").arg(line_.mid(pos_)));
    }

    // With dotted set, each dot must be followed by another name: "Font.Style" is taken whole,
    // while "Font." and "Font..Style" fail. Without it the scan stops at the dot and leaves it for
    // the caller to refuse.
    QString ident(bool dotted, const char* what) {
        skipSpaces();
        const qsizetype start = pos_;
        for (;;) {
            if (!isIdentStart(peek()))
                fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
            while (isIdentChar(peek()))
                ++pos_;
            if (!dotted || peek() != QLatin1Char('.'))
                break;
            ++pos_;
        }
        return line_.mid(start, pos_ - start).toString();
    }

    // The word must be followed by a blank or the end of the line, so "endpoint = 3" and "end.x =
    // 3" are still properties.
    bool lineIs(QLatin1String word) const {
        if (!line_.startsWith(word))
            return false;
        return line_.size() == word.size() || isBlank(line_[word.size()]);
    }

    // The current line is "object Name: TClass".
    Node parseObject() {
        if (!lineIs(QLatin1String("object")))
            fail(QStringLiteral("expected 'object Name: TClass'"));
        pos_ = 6;
        Node node;
        node.name = ident(false, "an instance name");
        expect(QLatin1Char(':'), "':' after the instance name");
        node.className = ident(false, "a class name");
        expectEnd();
        // Nested objects move lineNo_ on, so the header's line is kept to report a missing 'end'
        // where the object began.
        const qsizetype opened = lineNo_;

        for (;;) {
            if (!nextLine())
                failAt(opened, QStringLiteral("object %1 has no 'end'").arg(node.name));
            if (lineIs(QLatin1String("end"))) {
                pos_ = 3;
                expectEnd();
                // The cursor stays on the 'end' line; the enclosing loop, or parseAll(), moves on
                // with its own nextLine().
                return node;
            }
            if (lineIs(QLatin1String("object"))) {
                node.children.push_back(parseObject());
                continue;
            }
            // Properties must all come before the first child, which is the order
            // Printer::object() writes them in.
            if (!node.children.empty())
                fail(QStringLiteral("a property after the children of %1").arg(node.name));
            node.properties.push_back(parseProperty());
        }
    }

    Property parseProperty() {
        Property p;
        p.name = ident(true, "a property name or 'object' or 'end'");
        expect(QLatin1Char('='), "'=' after the property name");
        p.value = parseValue(p.name);
        expectEnd();
        return p;
    }

    // The first character decides the type. Text left after the value is not looked at here;
    // parseProperty() refuses it with expectEnd().
    Value parseValue(const QString& property) {
        skipSpaces();
        const QChar c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return Value::ofString(parseString());
        if (c == QLatin1Char('[')) {
            ++pos_;
            QStringList names;
            // Tested first so that [] gives an empty set. After a comma a name is required, so
            // "[a,]" fails.
            if (!accept(QLatin1Char(']'))) {
                do
                    names.push_back(ident(false, "a set member"));
                while (accept(QLatin1Char(',')));
                expect(QLatin1Char(']'), "',' or ']' in the set");
            }
            return Value::ofSet(names);
        }
        if (c == QLatin1Char('{')) {
            ++pos_;
            return Value::ofBinary(parseHex());
        }
        if (c == QLatin1Char('-') || c.isDigit())
            return Value::ofInt(parseInt());
        if (isIdentStart(c)) {
            const QString word = ident(false, "a value");
            if (word == QLatin1String("True"))
                return Value::ofBool(true);
            if (word == QLatin1String("False"))
                return Value::ofBool(false);
            skipSpaces();
            // A picture keyword counts only when a quote follows: "icon 'a.png'" is a picture,
            // while a bare "icon" is an ordinary identifier.
            if (const auto kind = kindOfKeyword(word); kind && peek() == QLatin1Char('\''))
                return Value::ofBinary(parsePicture(*kind, property));
            return Value::ofIdent(word);
        }
        fail(QStringLiteral("expected a value"));
    }

    std::int32_t parseInt() {
        const qsizetype start = pos_;
        if (peek() == QLatin1Char('-'))
            ++pos_;
        if (!peek().isDigit())
            fail(QStringLiteral("expected digits"));
        while (peek().isDigit())
            ++pos_;
        bool ok = false;
        // Read as 64 bits so that a value just beyond 32 bits can be seen and refused: 2147483648
        // converts here and fails the comparison below. A number too long even for 64 bits clears
        // ok and gives the same error.
        const qlonglong v = line_.mid(start, pos_ - start).toLongLong(&ok);
        if (!ok || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            fail(QStringLiteral("integer %1 out of range").arg(line_.mid(start, pos_ - start)));
        return std::int32_t(v);
    }

    // 'quoted parts' and #NN characters, side by side.
    QString parseString() {
        QString out;
        for (;;) {
            const QChar c = peek();
            if (c == QLatin1Char('\'')) {
                ++pos_;
                for (;;) {
                    if (atEnd())
                        fail(QStringLiteral("unterminated string"));
                    const QChar d = line_[pos_++];
                    if (d == QLatin1Char('\'')) {
                        // A quote directly after a quote stands for one quote character, and any
                        // other follower closes the part. In 'it''s' the second quote meets the
                        // third, which is skipped, and the text becomes it's.
                        if (peek() != QLatin1Char('\''))
                            break;
                        ++pos_;
                    }
                    out += d;
                }
            } else if (c == QLatin1Char('#')) {
                ++pos_;
                const qsizetype start = pos_;
                while (peek().isDigit())
                    ++pos_;
                bool ok = false;
                const int code = line_.mid(start, pos_ - start).toInt(&ok);
                // A '#' without digits fails too, since an empty text does not convert. The limit
                // is one UTF-16 unit; a character beyond it takes two codes, one for each
                // surrogate.
                if (!ok || code > 0xffff)
                    fail(QStringLiteral("expected a character code after '#'"));
                out += QChar(char16_t(code));
            } else {
                // Anything else ends the string, a blank included, so parts must touch: in 'a' 'b'
                // the second part is left over and refused as unexpected text.
                return out;
            }
        }
    }

    QByteArray parseHex() {
        QByteArray out;
        // Holds the first digit of a byte until its partner comes; -1 means none is waiting. For
        // "4F" it becomes 4, then 4 << 4 | 15 gives 0x4F. Blanks may stand anywhere, even between
        // the two digits, and {} gives an empty array.
        int high = -1;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("unterminated hex data"));
            const QChar c = line_[pos_++];
            if (c == QLatin1Char('}'))
                break;
            if (isBlank(c))
                continue;
            const char16_t u = c.unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            else
                fail(QStringLiteral("'%1' is not a hex digit").arg(c));
            if (high < 0) {
                high = digit;
            } else {
                out.append(char(high << 4 | digit));
                high = -1;
            }
        }
        if (high >= 0)
            fail(QStringLiteral("odd number of hex digits"));
        return out;
    }

    QByteArray parsePicture(PictureKind kind, const QString& property) {
        const QString path = parseString();
        // Checked before the hook runs, so the encoder is not called for a kind that does not suit
        // the property.
        if (!kindFitsProperty(kind, property))
            fail(QStringLiteral("a %1 picture cannot be the value of %2").arg(keyword(kind), property));
        if (!encode_)
            fail(QStringLiteral("no picture encoder for %1 '%2'").arg(keyword(kind), path));
        try {
            return encode_(PictureRef{kind, path});
        } catch (const std::exception& e) {
            // Rethrown as a ParseError to add the source and line. The message is read as UTF-8,
            // the encoding failAt() writes with toStdString().
            fail(QString::fromUtf8(e.what()));
        }
    }

    // Owns the text that line_ views, so the list must not change while parsing runs.
    QStringList lines_;
    // This and encode_ refer to the caller's arguments, so a Parser must not outlive the call to
    // parse().
    const QString& source_;
    const PictureEncoder& encode_;
    qsizetype next_ = 0;
    qsizetype lineNo_ = 0;
    QStringView line_;
    qsizetype pos_ = 0;
};

// ---------------------------------------------------------------- printing

QString quoted(const QString& s) {
    // Without this an empty string would print as nothing, and parseValue() would find no value
    // after the '='.
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    for (QChar c : s) {
        // Control characters are written as codes outside the quotes, which also keeps a newline
        // from splitting the line. A, CR, 5 gives 'A'#13'5'; the reopened quote keeps the 5 from
        // being read as part of the code.
        if (c.unicode() < 0x20) {
            if (inQuotes)
                out += QLatin1Char('\'');
            inQuotes = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!inQuotes)
            out += QLatin1Char('\'');
        inQuotes = true;
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    if (inQuotes)
        out += QLatin1Char('\'');
    return out;
}

// Accepts what Parser::ident() reads. start is true while a new part is due, so ending with it set
// means an empty string or a trailing dot, and both are refused.
bool isIdentifier(const QString& s, bool dotted) {
    bool start = true;
    for (QChar c : s) {
        if (start) {
            if (!isIdentStart(c))
                return false;
            start = false;
        } else if (dotted && c == QLatin1Char('.')) {
            start = true;
        } else if (!isIdentChar(c)) {
            return false;
        }
    }
    return !start;
}

// Text gathers in out_, which is not cleared, so run() is meant for one call per Printer. If a
// name is refused midway, the exception leaves and the partial text is lost with the object.
class Printer {
public:
    Printer(const Node& root, const PictureDecoder& decode) : root_(root), decode_(decode) {}

    QString run() {
        object(root_, 0);
        return out_;
    }

private:
    static void requireIdentifier(const QString& s, bool dotted, const char* what) {
        if (!isIdentifier(s, dotted))
            throw std::invalid_argument(QStringLiteral("the %1 '%2' cannot be written as text")
                                            .arg(QLatin1String(what), s)
                                            .toStdString());
    }

    void object(const Node& node, int depth) {
        requireIdentifier(node.name, false, "instance name");
        requireIdentifier(node.className, false, "class name");
        for (const Property& p : node.properties) {
            requireIdentifier(p.name, true, "property name");
            // The parser would take such a line for an object header or an end. Only the whole
            // name clashes: "end.x" passes, because lineIs() wants a blank after the word.
            if (p.name == QLatin1String("object") || p.name == QLatin1String("end"))
                throw std::invalid_argument(QStringLiteral("a property named %1 cannot be written as text")
                                                .arg(p.name)
                                                .toStdString());
        }
        // Two spaces per level, with properties one step deeper. This is for the reader only, as
        // the parser trims it away.
        const QString indent(depth * 2, QLatin1Char(' '));
        out_ += indent + QStringLiteral("object ") + node.name + QStringLiteral(": ") + node.className +
                QLatin1Char('\n');
        for (const Property& p : node.properties)
            out_ += indent + QStringLiteral("  ") + p.name + QStringLiteral(" = ") + value(node, p) +
                    QLatin1Char('\n');
        for (const Node& child : node.children)
            object(child, depth + 1);
        out_ += indent + QStringLiteral("end\n");
    }

    QString value(const Node& node, const Property& p) {
        const Value& v = p.value;
        switch (v.type) {
        // The text does not record the integer's width: all three print as a plain number, and
        // parsing gives each back through Value::ofInt().
        case ValueType::Int8:
        case ValueType::Int16:
        case ValueType::Int32:
            return QString::number(v.integer);
        case ValueType::String:
            return quoted(v.text);
        case ValueType::Ident:
            requireIdentifier(v.text, false, "identifier");
            if (v.text == QLatin1String("True") || v.text == QLatin1String("False"))
                throw std::invalid_argument("the identifiers True and False would read back as booleans");
            return v.text;
        case ValueType::False:
            return QStringLiteral("False");
        case ValueType::True:
            return QStringLiteral("True");
        case ValueType::Set:
            for (const QString& name : v.names)
                requireIdentifier(name, false, "set member");
            return QLatin1Char('[') + v.names.join(QStringLiteral(", ")) + QLatin1Char(']');
        case ValueType::Binary:
            // The hook sees the root's name, this node's name, the property and the bytes. With no
            // hook, or nullopt from it, control falls through to hex: bytes FF 07 print as {FF07}.
            if (decode_)
                if (const auto ref = decode_(root_.name, node.name, p.name, v.bytes.toByteArray()))
                    return keyword(ref->kind) + QLatin1Char(' ') + quoted(ref->path);
            return QLatin1Char('{') + QString::fromLatin1(v.bytes.toByteArray().toHex().toUpper()) +
                   QLatin1Char('}');
        }
        return {};
    }

    const Node& root_;
    const PictureDecoder& decode_;
    QString out_;
};

} // namespace

Node parse(const QString& text, const QString& source, const PictureEncoder& encode) {
    return Parser(text, source, encode).parseAll();
}

QString print(const Node& root, const PictureDecoder& decode) {
    return Printer(root, decode).run();
}

} // namespace tk::formtext
