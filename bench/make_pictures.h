// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes every picture a stream tree holds, as the controls' setters would.
#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <benchmark/benchmark.h>

// Walks the tree depth first, a node's own properties before its children, and returns the number
// of pictures found. The property's name and bytes together choose the decoder; a binary value
// with no picture kind is passed over and not counted.
inline int makePictures(const tk::stream::Node& node) {
    int made = 0;
    for (const tk::stream::Property& p : node.properties) {
        if (p.value.type != tk::stream::ValueType::Binary)
            continue;
        const auto kind = tk::formtext::pictureKindOf(p.name, p.value.bytes);
        if (!kind)
            continue;
        QImage image;
        switch (*kind) {
        case tk::formtext::PictureKind::Sprite:
            image = tk::pictures::readSprite(p.value.bytes);
            break;
        case tk::formtext::PictureKind::Bitmap:
        case tk::formtext::PictureKind::Icon:
            image = tk::pictures::readPicture(p.value.bytes).image;
            break;
        case tk::formtext::PictureKind::Glyph:
            image = tk::pictures::readGlyph(p.value.bytes);
            break;
        }
        // Keeps the decoding from being optimised away. The count rises for each recognised
        // picture, without a look at whether the image came out null.
        benchmark::DoNotOptimize(image.constBits());
        ++made;
    }
    for (const tk::stream::Node& child : node.children)
        made += makePictures(child);
    return made;
}
