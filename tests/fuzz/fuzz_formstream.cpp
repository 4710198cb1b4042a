// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the form stream reader. Whatever the bytes, reading
// either gives a tree or throws StreamError, in place as by copying; a tree
// that was read writes back to the very same bytes, prints as text that
// parses back to it (or refuses names the text cannot hold), and its
// pictures either decode or throw PropertyError.
#include "toolkit/component.h"
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tk;

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_formstream: %s\n", what);
    std::abort();
}

void decodePictures(const stream::Node& node) {
    for (const stream::Property& p : node.properties) {
        if (p.value.type != stream::ValueType::Binary)
            continue;
        const auto kind = formtext::pictureKindOf(p.name, p.value.bytes);
        try {
            if (p.name == QLatin1String("Bitmap.Data"))
                (void)pictures::readSprite(p.value.bytes);
            else if (p.name == QLatin1String("Glyph.Data"))
                (void)pictures::readGlyph(p.value.bytes);
            else if (p.name == QLatin1String("Picture.Data")) {
                const pictures::Picture picture = pictures::readPicture(p.value.bytes);
                if (!kind)
                    broken("a picture of a class the text form does not know was accepted");
            }
        } catch (const PropertyError&) {
        }
    }
    for (const stream::Node& child : node.children)
        decodePictures(child);
}

// The text keeps values, not their stream widths: integers come back in
// their narrowest type.
void normalize(stream::Node& node) {
    for (stream::Property& p : node.properties)
        if (p.value.isInteger())
            p.value = stream::Value::ofInt(p.value.integer);
    for (stream::Node& child : node.children)
        normalize(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    stream::Node root;
    std::string error;
    try {
        root = stream::read(bytes, QStringLiteral("FUZZ"));
    } catch (const stream::StreamError& e) {
        error = e.what();
    }
    // Read in place, the same bytes give the same tree or the same error.
    try {
        const stream::Node placed = stream::readInPlace(bytes, QStringLiteral("FUZZ"));
        if (!error.empty() || !(placed == root))
            broken("reading in place gave another tree than reading by copying");
    } catch (const stream::StreamError& e) {
        if (e.what() != error)
            broken("reading in place failed otherwise than reading by copying");
    }
    if (!error.empty())
        return 0;

    try {
        if (stream::write(root) != bytes)
            broken("a stream read and written again changed");
    } catch (const stream::StreamError&) {
        // Only a string that is not Windows-1251 may fail to write back.
    }

    decodePictures(root);

    QString text;
    try {
        text = formtext::print(root);
    } catch (const std::invalid_argument&) {
        return 0; // names that are no identifiers cannot be written as text
    }
    try {
        stream::Node parsed = formtext::parse(text, QStringLiteral("fuzz.form"));
        normalize(root);
        if (!(parsed == root))
            broken("printed text parsed to a different tree");
    } catch (const formtext::ParseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        broken("printed text does not parse");
    }
    return 0;
}
