// SPDX-License-Identifier: GPL-3.0-or-later
#include "lettering.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QSaveFile>
#include <QTextStream>
#include <QTransform>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace art {
namespace {

// One step of an outline in font units, y up: M, L, Q (control, end), C (two controls, end) or Z.
struct Step {
    // operandCount ties this letter to the number of leading entries of v that carry meaning, from
    // none for Z to six for C. The remaining entries stay 0 and are not written to the outline
    // file.
    char op;
    std::array<double, 6> v{};
};

struct Glyph {
    // Stays that of the plain letter in a thickened face, because recordGlyph takes it before the
    // strokes are made thicker.
    double advance = 0;
    std::vector<Step> steps;
    QPainterPath path; // the steps as a path, still in font units, y up
};

// What the pictures ask of each face, and where a recording takes it from.
struct FaceSource {
    const char* file; // under tools/artgen/outlines
    // Must be spelled exactly as Qt reports the family, since openSystemFace compares the two and
    // stops on a difference.
    const char* family;
    bool bold, italic;
    // How much thicker the strokes are made, in ems: Qt thickens a demi-bold face set in bold below
    // 64 pixels by 1/24 em, and the About box's title keeps that look.
    double thicken;
    // Copied into the comment head of the recorded file, so it has to stay on one line: a line
    // break would leave text the reader takes for a record.
    const char* licence;
};

// In the order of Face.
const FaceSource kSources[] = {
    {"urw-gothic-demi.txt", "URW Gothic", true, false, 0,
     "AGPL-3.0-only with the font exception of fonts-urw-base35 (the font's own licence)"},
    {"dejavu-sans-bold.txt", "DejaVu Sans", true, false, 0,
     "the Bitstream Vera / DejaVu fonts licence of fonts-dejavu-core (the font's own licence)"},
    {"z003-medium-italic.txt", "Z003", false, true, 0,
     "AGPL-3.0-only with the font exception of fonts-urw-base35 (the font's own licence)"},
    {"urw-gothic-demi-thickened.txt", "URW Gothic", true, false, 1.0 / 24,
     "AGPL-3.0-only with the font exception of fonts-urw-base35 (the font's own licence)"},
};

// Face values index both kSources and faces, so a row is needed for each. The check compares 4
// rows with GothicThick + 1 = 4. It catches a wrong count but not a wrong order, and a face added
// after GothicThick must take its place in this line.
static_assert(std::size(kSources) == std::size_t(Face::GothicThick) + 1);

// A face as loaded by either route. Reading fills glyphs and kerning completely from the outline
// file; recording starts with both empty and adds entries as letters are asked for.
struct FaceData {
    bool ready = false;
    QString name; // family and style, as recorded
    int unitsPerEm = 1000;
    double ascent = 0, descent = 0;
    std::map<char32_t, Glyph> glyphs;
    // Keyed by left letter, then right letter. The order matters: the pair A V and the pair V A
    // are separate entries.
    std::map<std::pair<char32_t, char32_t>, double> kerning;
    // Recording only: the font the glyphs are read from.
    QString fontFile;
    FT_Face ft = nullptr;
    QFont qt;
};

// Chooses the source for faces not yet loaded, and whether a missing glyph or pair is measured or
// ends the program.
bool recording = false;
FT_Library freetype = nullptr;
// Indexed by Face, parallel to kSources. Entries are filled on first use by faceData.
FaceData faces[std::size(kSources)];

// Ends the program with status 1. Callers go straight on after it without a check of their own, so
// it must not return.
[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "artgen: %s\n", qPrintable(why));
    std::exit(1);
}

QString outlinePath(Face face) {
    return QStringLiteral(KRSHLN_OUTLINES_DIR "/") + kSources[int(face)].file;
}

// Writes the form parseCodePoint reads back. The letter A is 0x41, giving "41", padded to
// "U+0041"; code points above FFFF keep their five or six digits.
QString codePoint(char32_t c) {
    return "U+" + QString::number(uint(c), 16).toUpper().rightJustified(4, '0');
}

void buildPath(Glyph& g) {
    // Starting from an empty path lets this run again on the same glyph, as recordGlyph does after
    // thickening.
    g.path = QPainterPath();
    for (const Step& s : g.steps) {
        switch (s.op) {
        case 'M':
            g.path.moveTo(s.v[0], s.v[1]);
            break;
        case 'L':
            g.path.lineTo(s.v[0], s.v[1]);
            break;
        case 'Q':
            g.path.quadTo(s.v[0], s.v[1], s.v[2], s.v[3]);
            break;
        case 'C':
            g.path.cubicTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
            break;
        case 'Z':
            g.path.closeSubpath();
            break;
        }
    }
}

// Shared by the reader, which checks a line's length with it, and the writer, which bounds its
// loop with it. The largest answer, 6, is the size of Step::v, so an operation with more numbers
// needs a larger array. The -1 for an unknown letter can't equal a count of tokens.
int operandCount(char op) {
    switch (op) {
    case 'M':
    case 'L':
        return 2;
    case 'Q':
        return 4;
    case 'C':
        return 6;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

char32_t parseCodePoint(const QString& token, bool* ok) {
    *ok = token.startsWith("U+");
    // Skips the two characters of "U+" and reads the rest as hexadecimal: "U+0041" gives 65. Bad
    // digits clear *ok and give 0.
    return *ok ? char32_t(token.mid(2).toUInt(ok, 16)) : 0;
}

// Reads the outline file line by line. Step lines belong to the latest glyph line above them, so
// the order of lines matters there. A line that fits no known form, or holds a number that does
// not parse, ends the program with its place in the file.
void readFace(Face face, FaceData& data) {
    const QString path = outlinePath(face);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1: record the outlines with artgen --record-outlines").arg(path));
    QTextStream in(&file);
    Glyph* glyph = nullptr;
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        QString line = in.readLine();
        // Comments go before the line is split, since the writer puts the letter itself after the
        // # and that letter would otherwise count as extra tokens.
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const QStringList t = line.split(' ', Qt::SkipEmptyParts);
        if (t.isEmpty())
            continue;
        // Ends the program through fail, so half-read values are not used afterwards.
        auto bad = [&] { fail(QStringLiteral("%1:%2: cannot read this line").arg(path).arg(lineNo)); };
        bool ok = true;
        const QString& key = t[0];
        if (key == "face") {
            data.name = t.mid(1).join(' ');
        } else if (key == "units-per-em" && t.size() == 2) {
            data.unitsPerEm = t[1].toInt(&ok);
        } else if (key == "ascent" && t.size() == 2) {
            data.ascent = t[1].toDouble(&ok);
        } else if (key == "descent" && t.size() == 2) {
            data.descent = t[1].toDouble(&ok);
        } else if (key == "glyph" && t.size() == 4 && t[2] == "advance") {
            const char32_t c = parseCodePoint(t[1], &ok);
            // The pointer stays good while further glyphs are added, because a std::map does not
            // move its elements.
            glyph = &data.glyphs[c];
            if (ok)
                glyph->advance = t[3].toDouble(&ok);
        } else if (key == "kern" && t.size() == 4) {
            // The second code point has its own flag; with a shared one, a good second token would
            // hide a bad first one.
            bool okB = true;
            const char32_t a = parseCodePoint(t[1], &ok), b = parseCodePoint(t[2], &okB);
            if (ok && okB)
                data.kerning[{a, b}] = t[3].toDouble(&ok);
            ok = ok && okB;
        } else if (key.size() == 1 && glyph && operandCount(key[0].toLatin1()) == t.size() - 1) {
            // The condition above has matched the token count to the operation, so the loop below
            // stays within the six entries of v. "Q 1 2 3 4" has five tokens and fills v[0] to
            // v[3].
            Step s{key[0].toLatin1()};
            for (int i = 1; i < t.size() && ok; ++i)
                s.v[i - 1] = t[i].toDouble(&ok);
            glyph->steps.push_back(s);
        } else {
            ok = false;
        }
        if (!ok)
            bad();
    }
    // Paths are not stored in the file; they are built once all the steps of a glyph are in.
    for (auto& [c, g] : data.glyphs)
        buildPath(g);
}

// --- recording from the system's fonts

// Finds the file Qt sets the face from, through fontconfig as Qt itself does.
void openSystemFace(Face face, FaceData& data) {
    const FaceSource& src = kSources[int(face)];
    data.qt = QFont(src.family);
    data.qt.setBold(src.bold);
    data.qt.setItalic(src.italic);
    // QFont holds what was asked for, QFontInfo what Qt really found. Comparing the two families
    // catches a silent substitute font.
    const QFontInfo info(data.qt);
    const QString family = info.family().section(" [", 0, 0); // without Qt's note of the foundry
    if (family != src.family)
        fail(QStringLiteral("the font %1 is not installed (Qt offers %2)").arg(src.family, info.family()));
    data.name = family + " " + info.styleName();

    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddString(want, FC_STYLE,
                       reinterpret_cast<const FcChar8*>(info.styleName().toUtf8().constData()));
    // Fontconfig expects both substitutions on a pattern before it is matched.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcChar8* file = nullptr;
    FcChar8* style = nullptr;
    int index = 0;
    // FcFontMatch gives the nearest font rather than insisting on an exact one, so the style it
    // found is compared with Qt's.
    if (!found || FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(found, FC_STYLE, 0, &style) != FcResultMatch ||
        QString::fromUtf8(reinterpret_cast<const char*>(style)) != info.styleName())
        fail(QStringLiteral("fontconfig finds no file of %1").arg(data.name));
    // Picks the face within a file that holds several. If the pattern has no index, the 0 set
    // above stays.
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    // The strings got from the pattern belong to it, so the file name is copied before the pattern
    // is destroyed.
    data.fontFile = QString::fromUtf8(reinterpret_cast<const char*>(file));
    FcPatternDestroy(found);
    FcPatternDestroy(want);

    // One FreeType library serves all the faces and is started with the first. The face opened
    // here stays open, as recordGlyph loads from it later.
    if (!freetype && FT_Init_FreeType(&freetype) != 0)
        fail("cannot start FreeType");
    if (FT_New_Face(freetype, data.fontFile.toLocal8Bit().constData(), index, &data.ft) != 0)
        fail(QStringLiteral("FreeType cannot open %1").arg(data.fontFile));
    data.unitsPerEm = data.ft->units_per_EM;
    // Set at one pixel a font unit, unhinted, Qt's metrics and layout are in font units.
    data.qt.setPixelSize(data.unitsPerEm);
    data.qt.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(data.qt);
    data.ascent = fm.ascent();
    data.descent = fm.descent();
}

// State handed through FreeType's untyped user pointer to the four callbacks below; `open` tells
// that a contour has begun and still needs its Z.
struct Decomposed {
    std::vector<Step>* steps;
    bool open = false;
};

int moveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposed*>(user);
    // FreeType reports the start of a contour but not its end, so a new start closes the one
    // before. The last contour is closed by recordGlyph. The callbacks return 0 because another
    // value would stop the decomposition.
    if (d->open)
        d->steps->push_back({'Z'});
    d->steps->push_back({'M', {double(to->x), double(to->y)}});
    d->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<Decomposed*>(user)->steps->push_back({'L', {double(to->x), double(to->y)}});
    return 0;
}

int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<Decomposed*>(user)->steps->push_back(
        {'Q', {double(c->x), double(c->y), double(to->x), double(to->y)}});
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<Decomposed*>(user)->steps->push_back(
        {'C', {double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(to->x), double(to->y)}});
    return 0;
}

FT_Pos thickening(const FaceSource& src, const FaceData& data) {
    // Rounded to a whole font unit: at 1000 units to the em, 1000 / 24 = 41.67 becomes 42. The
    // emboldening and the note in the recorded file both use this result.
    return FT_Pos(std::lround(data.unitsPerEm * src.thicken));
}

// Loads one letter through FreeType, checks it against Qt, thickens it if the face asks for that,
// and then stores it. The check comes before the thickening because it compares the plain
// outlines.
void recordGlyph(const FaceSource& src, FaceData& data, char32_t c) {
    const FT_UInt index = FT_Get_Char_Index(data.ft, c);
    if (index == 0)
        fail(QStringLiteral("%1 has no glyph for %2").arg(data.name, codePoint(c)));
    if (FT_Load_Glyph(data.ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        data.ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        fail(QStringLiteral("FreeType gives no outline of %1 in %2").arg(codePoint(c), data.name));
    // This is FreeType's own glyph slot, which the next load overwrites; the steps are therefore
    // copied into g.
    FT_Outline& outline = data.ft->glyph->outline;
    Glyph g;
    g.advance = double(data.ft->glyph->metrics.horiAdvance);
    auto decompose = [&g, &outline] {
        g.steps.clear();
        Decomposed d{&g.steps};
        // The two zeros are FreeType's shift and delta, leaving the coordinates as they are in the
        // font.
        const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        FT_Outline_Decompose(&outline, &funcs, &d);
        // A glyph without contours, such as a space, never sets `open` and ends with no steps and
        // an empty path.
        if (d.open)
            g.steps.push_back({'Z'});
        buildPath(g);
    };
    decompose();
    // Qt must set the same glyph from the same file: its advance and outline agree with FreeType's.
    const QString letter = QString::fromUcs4(&c, 1);
    const QRawFont raw = QRawFont::fromFont(data.qt);
    const QRectF qtBox = raw.pathForGlyph(raw.glyphIndexesForString(letter).value(0)).boundingRect();
    // Flips y to match Qt's downward axis: a box reaching from -10 to 700 above the baseline
    // becomes top -700, bottom 10.
    const QRectF ftBox = QTransform(1, 0, 0, -1, 0, 0).mapRect(g.path.boundingRect());
    // Both sides are in font units, since the Qt font is set at one pixel a unit; the tolerance is
    // under half a unit.
    auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    if (!near(QFontMetricsF(data.qt).horizontalAdvance(letter), g.advance) ||
        !near(qtBox.left(), ftBox.left()) || !near(qtBox.top(), ftBox.top()) ||
        !near(qtBox.right(), ftBox.right()) || !near(qtBox.bottom(), ftBox.bottom()))
        fail(QStringLiteral("Qt and %1 disagree about %2 in %3").arg(data.fontFile, codePoint(c), data.name));
    if (src.thicken > 0) {
        // FreeType's own thickening, the one Qt uses; Qt's pen does not move on any further.
        const FT_Pos by = thickening(src, data);
        FT_Outline_EmboldenXY(&outline, by, by);
        // The emboldening changed the outline in place, so the steps and path are taken again.
        decompose();
    }
    data.glyphs[c] = std::move(g);
}

// Kerning as Qt's text layout applies it: the pair's advance against the two letters' own.
void recordKerning(FaceData& data, char32_t a, char32_t b) {
    const QFontMetricsF fm(data.qt);
    const char32_t pair[2] = {a, b};
    // If the pair measures 1250 and the letters 700 and 600, the kerning is 1250 - 700 - 600 =
    // -50. A pair without kerning is stored as 0, which lets a later run tell it from a pair not
    // recorded.
    const double k = fm.horizontalAdvance(QString::fromUcs4(pair, 2)) -
                     fm.horizontalAdvance(QString::fromUcs4(&a, 1)) -
                     fm.horizontalAdvance(QString::fromUcs4(&b, 1));
    data.kerning[{a, b}] = k;
}

// Loads a face on first use and keeps it for the rest of the run. Asking for metrics alone is
// enough to load it, and so to have its file written when recording.
FaceData& faceData(Face face) {
    FaceData& data = faces[int(face)];
    if (!data.ready) {
        if (recording)
            openSystemFace(face, data);
        else
            readFace(face, data);
        data.ready = true;
    }
    return data;
}

// The reference returned stays valid while more letters are recorded, because std::map elements
// keep their place; setText relies on this when it records kerning with a glyph in hand.
const Glyph& glyphOf(Face face, FaceData& data, char32_t c) {
    auto it = data.glyphs.find(c);
    if (it != data.glyphs.end())
        return it->second;
    if (!recording)
        fail(QStringLiteral(
                 "%1 holds no outline of %2: record the outlines again with artgen --record-outlines")
                 .arg(outlinePath(face), codePoint(c)));
    recordGlyph(kSources[int(face)], data, c);
    return data.glyphs[c];
}

double kerningOf(Face face, FaceData& data, char32_t a, char32_t b) {
    auto it = data.kerning.find({a, b});
    if (it != data.kerning.end())
        return it->second;
    if (!recording)
        fail(QStringLiteral(
                 "%1 holds no kerning of %2 %3: record the outlines again with artgen --record-outlines")
                 .arg(outlinePath(face), codePoint(a), codePoint(b)));
    recordKerning(data, a, b);
    return data.kerning[{a, b}];
}

// Walks the pen along `text`: calls `place(glyph, penX)` in font units for each letter.
template <typename Place> double setText(Face face, const QString& text, Place place) {
    FaceData& data = faceData(face);
    double pen = 0;
    // Zero means there is no letter before, so the first one gets no kerning.
    char32_t previous = 0;
    // toUcs4 joins surrogate pairs, so a letter outside the 16-bit range counts as one glyph.
    for (char32_t c : text.toUcs4()) {
        const Glyph& g = glyphOf(face, data, c);
        if (previous)
            pen += kerningOf(face, data, previous, c);
        // With advances 700 and 600 and a kerning of -50, the letters are placed at 0 and 650 and
        // the pen returned is 1250. Kerning goes in before the placing, the advance after it.
        place(g, pen);
        pen += g.advance;
        previous = c;
    }
    return pen;
}

QString number(double v) {
    return QString::number(v, 'g', 12);
}

} // namespace

QPainterPath lettering(Face face, const QString& text, double pixelSize) {
    const double scale = pixelSize / faceData(face).unitsPerEm;
    QPainterPath out;
    setText(face, text, [&](const Glyph& g, double pen) {
        // The negative scale turns font y up into picture y down. At 24 pixels and 1000 units the
        // scale is 0.024, so the point (100, 700) with the pen at 650 lands at (18, -16.8).
        out.addPath(QTransform(scale, 0, 0, -scale, pen * scale, 0).map(g.path));
    });
    return out;
}

double letteringAdvance(Face face, const QString& text, double pixelSize) {
    // The empty callback draws nothing, but the walk still looks up the letters and pairs, so text
    // that is merely measured is recorded as well.
    return setText(face, text, [](const Glyph&, double) {}) * pixelSize / faceData(face).unitsPerEm;
}

double letteringAscent(Face face, double pixelSize) {
    const FaceData& data = faceData(face);
    return data.ascent * pixelSize / data.unitsPerEm;
}

double letteringDescent(Face face, double pixelSize) {
    const FaceData& data = faceData(face);
    return data.descent * pixelSize / data.unitsPerEm;
}

void recordOutlinesFromSystemFonts() {
    // Has to come before the first use of any face: one already read from its file is not loaded
    // again and has no FreeType face to record new letters from.
    recording = true;
}

bool writeRecordedOutlines(const QString& dir) {
    for (std::size_t i = 0; i < std::size(kSources); ++i) {
        const FaceData& data = faces[i];
        // A face that was not used keeps whatever file it had.
        if (!data.ready)
            continue;
        // QSaveFile replaces the old file at commit, so a failed write leaves that file as it was.
        // Faces already committed earlier in the loop stay written.
        QSaveFile file(dir + "/" + kSources[i].file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(file.fileName()));
            return false;
        }
        QTextStream out(&file);
        out << "# The outlines of the letters the pictures use, in font units (y up), and the kerning\n"
            << "# of every pair they set side by side (0 for most), recorded by\n"
            << "# `tools/make-art --record-outlines` from " << data.fontFile << ".\n"
            << "# Licence of these outlines: " << kSources[i].licence << ".\n";
        if (kSources[i].thicken > 0)
            out << "# Thickened with FreeType's emboldening of strength " << thickening(kSources[i], data)
                << ", as Qt sets this face in bold below 64 pixels.\n";
        out << "face " << data.name << "\n"
            << "units-per-em " << data.unitsPerEm << "\n"
            << "ascent " << number(data.ascent) << "\n"
            << "descent " << number(data.descent) << "\n";
        // The map hands out letters by code point, so the file's order does not depend on the
        // order in which the pictures asked for them.
        for (const auto& [c, g] : data.glyphs) {
            out << "\nglyph " << codePoint(c) << " advance " << number(g.advance) << " # "
                << QString::fromUcs4(&c, 1) << "\n";
            for (const Step& s : g.steps) {
                out << s.op;
                for (int k = 0; k < operandCount(s.op); ++k)
                    out << ' ' << number(s.v[k]);
                out << "\n";
            }
        }
        out << "\n";
        // Sorted by left letter, then right. The letters after the # are for human readers, and
        // readFace drops them.
        for (const auto& [pair, k] : data.kerning) {
            const char32_t both[2] = {pair.first, pair.second};
            out << "kern " << codePoint(pair.first) << " " << codePoint(pair.second) << " " << number(k)
                << " # " << QString::fromUcs4(both, 2) << "\n";
        }
        // Errors during the writing show up here, so the file counts as written only once this
        // succeeds.
        if (!file.commit()) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(file.fileName()));
            return false;
        }
    }
    return true;
}

} // namespace art
