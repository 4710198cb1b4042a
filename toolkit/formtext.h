// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The human-readable text form of a form stream:
//
//   object fmMain: TfmMain
//     Caption = 'Крушилон'
//     Font.Style = [fsBold]
//     object imEmpty: TImage32
//       Bitmap.Data = sprite 'art/fmMain/imEmpty.png'
//     end
//   end
//
// Values: integers, 'strings' (a quote doubled inside; control characters as
// #13 between quoted parts), True/False, identifiers, sets [a, b], hex binary
// {0A0B} and picture references (sprite/bitmap/icon/glyph 'PATH'). Pictures are
// encoded and decoded by hooks, so this file needs no image code.

#include "toolkit/formstream.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace tk::formtext {

enum class PictureKind {
    Sprite, // "Bitmap.Data": 32-bit sprite data
    Bitmap, // "Picture.Data" of class TBitmap
    Icon,   // "Picture.Data" of class TIcon
    Glyph,  // "Glyph.Data": a 4-bit BMP
};

struct PictureRef {
    PictureKind kind = PictureKind::Sprite;
    QString path; // relative to resources/
    bool operator==(const PictureRef&) const = default;
};

// The keyword of a kind in the text ("sprite", "bitmap", "icon", "glyph").
QString keyword(PictureKind kind);

// The picture kind a binary property holds, judged by the property's name and,
// for "Picture.Data", by the class name it starts with; nullopt when the value
// is no picture (it is then written as hex).
std::optional<PictureKind> pictureKindOf(const QString& property, QByteArrayView data);

// Whether a picture of this kind may be the value of this property.
bool kindFitsProperty(PictureKind kind, const QString& property);

// Where decompiling puts a component's picture: "art/<root>/<component>.png".
QString conventionalPath(const QString& rootName, const QString& componentName);

// A malformed text; what() starts with "<source>:<line>: ".
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a picture reference into the binary value of its property. Throws any
// std::exception on failure; the parser adds the source and line.
using PictureEncoder = std::function<QByteArray(const PictureRef& ref)>;

// Turns a binary value into a picture reference (writing the picture out as it
// likes), or returns nullopt to have it written as hex.
using PictureDecoder = std::function<std::optional<PictureRef>(
    const QString& rootName, const QString& componentName, const QString& property, const QByteArray& data)>;

// Parses a whole text. `source` names it in errors. Without an encoder a
// picture reference is an error.
stream::Node parse(const QString& text, const QString& source, const PictureEncoder& encode = {});

// Prints a tree; binary values go through `decode` when given. Throws
// std::invalid_argument for a name or identifier the text cannot hold.
QString print(const stream::Node& root, const PictureDecoder& decode = {});

} // namespace tk::formtext
