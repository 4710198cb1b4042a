// SPDX-License-Identifier: GPL-3.0-or-later
// The lettering of the pictures, set from glyph outlines recorded once from the fonts (files under
// tools/artgen/outlines): the pictures then come out the same whatever fonts and font rasteriser the
// system has, and the outlines scale to any size.
#pragma once

#include <QPainterPath>
#include <QString>

namespace art {

enum class Face {
    Gothic,      // URW Gothic Demi: the About box's title, the win banner
    Sans,        // DejaVu Sans Bold: the balloons' words
    Hand,        // Z003 Medium Italic: the notes on the sketch
    GothicThick, // URW Gothic Demi thickened as Qt sets it in bold at small sizes: the About box's title
};

// `text` as one path at `pixelSize` pixels to the em, the pen starting at (0, 0) on the baseline,
// y down, as QPainterPath::addText lays it out.
QPainterPath lettering(Face face, const QString& text, double pixelSize);
// How far the pen moves along `text`.
double letteringAdvance(Face face, const QString& text, double pixelSize);
// The face's line box at `pixelSize`: above and below the baseline, both positive.
double letteringAscent(Face face, double pixelSize);
double letteringDescent(Face face, double pixelSize);

// From now on every glyph asked for is read from the system's fonts instead of the recorded files;
// `writeRecordedOutlines` then writes what was asked for.
void recordOutlinesFromSystemFonts();
bool writeRecordedOutlines(const QString& dir);

} // namespace art
