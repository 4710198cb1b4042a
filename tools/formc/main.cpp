// SPDX-License-Identifier: GPL-3.0-or-later
// formc: converts form sources (text with PNG pictures) to binary form streams
// and back, and writes the cursor and icon resources.
//
//   formc compile SRC OUT --base DIR [--scale N] [--depfile FILE]
//     With --scale 2 or 3, the form's pictures for that scale instead: a stream of
//     the same root holding only the components with pictures, nested as in the
//     form, each with only its picture properties (and its integers, to align
//     the sprites), read from the art drawn for the scale ("x@2x.png" beside
//     "x.png").
//   formc header SRC OUT
//   formc decompile STREAM OUTTEXT (--art-dir DIR | --hex)
//   formc cursor PNG [PNG...] OUT --hotspot X,Y
//     A cursor of one picture, or of the same cursor drawn at 1, 2, 3 … times (the hot spot
//     is given for the first, the smallest, and scaled for the others).
//   formc icon PNG OUT

#include "align.h"
#include "encoders.h"
#include "header.h"
#include "utf8locale.h"

#include "toolkit/formstream.h"
#include "toolkit/formtext.h"
#include "toolkit/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using tk::formtext::PictureKind;
using tk::formtext::PictureRef;

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Missing parent directories are made first. The result is not looked at, since a directory
    // that is still missing makes open() fail below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file that takes the real name only on commit(), so a failure
    // leaves an existing file as it was. A short write stops the chain before commit().
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

// Make-style escaping for a depfile path.
QString depPath(const QString& path) {
    QString out;
    for (QChar c : path) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('#'))
            out += QLatin1Char('\\');
        else if (c == QLatin1Char('$'))
            out += QLatin1Char('$');
        out += c;
    }
    return out;
}

// Options after the positional arguments: --name value.
QString option(const QStringList& args, const QString& name, bool required) {
    // The first place where the name stands counts. A name with nothing after it is treated as
    // absent: an error if the option is required, otherwise an empty string.
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size()) {
        if (required)
            fail(QStringLiteral("missing %1").arg(name));
        return {};
    }
    return args[i + 1];
}

// The picture file drawn for `scale`: "a/b.png" at 1, "a/b@2x.png" at 2.
QString scaledPath(const QString& path, int scale) {
    if (scale == 1)
        return path;
    QString out = path;
    return out.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
}

// Keeps of `node` only its pictures and the children that hold some; false when nothing is left.
// A component with pictures keeps its integers too, which are not read from such a stream: as in
// the form's own, widening them puts the sprites' pixels on 4-byte boundaries (align.h).
bool keepPictures(tk::stream::Node& node) {
    auto isPicture = [](const tk::stream::Property& p) {
        return p.value.type == tk::stream::ValueType::Binary &&
               tk::formtext::pictureKindOf(p.name, p.value.bytes.view()).has_value();
    };
    const bool hasPictures = std::any_of(node.properties.begin(), node.properties.end(), isPicture);
    std::vector<tk::stream::Property> kept;
    for (tk::stream::Property& p : node.properties)
        if (isPicture(p) || (hasPictures && p.value.isInteger()))
            kept.push_back(std::move(p));
    node.properties = std::move(kept);
    std::vector<tk::stream::Node> children;
    for (tk::stream::Node& child : node.children)
        if (keepPictures(child))
            children.push_back(std::move(child));
    node.children = std::move(children);
    return hasPictures || !node.children.empty();
}

int compile(const QStringList& args) {
    if (args.size() < 2)
        fail(QStringLiteral("usage: formc compile SRC OUT --base DIR [--scale N] [--depfile FILE]"));
    const QString src = args[0];
    const QString out = args[1];
    const QString base = option(args, QStringLiteral("--base"), true);
    const QString depfile = option(args, QStringLiteral("--depfile"), false);
    const QString scaleText = option(args, QStringLiteral("--scale"), false);
    const int scale = scaleText.isEmpty() ? 1 : scaleText.toInt();
    if (scale < 1 || scale > 3)
        fail(QStringLiteral("--scale takes 1, 2 or 3"));

    QStringList pngs;
    auto encode = [&](const PictureRef& ref) -> QByteArray {
        const QString file = QDir(base).filePath(scaledPath(ref.path, scale));
        pngs << QFileInfo(file).absoluteFilePath();
        const QImage image = formc::loadPng(file);
        switch (ref.kind) {
        case PictureKind::Sprite:
            return formc::spriteData(image);
        case PictureKind::Bitmap:
            return formc::bitmapPictureData(image);
        case PictureKind::Icon:
            return formc::iconPictureData(image);
        case PictureKind::Glyph:
            return formc::glyphData(image);
        }
        fail(QStringLiteral("unknown picture kind"));
    };
    const QByteArray text = readFile(src);
    tk::stream::Node root = tk::formtext::parse(QString::fromUtf8(text), src, encode);
    if (scale > 1)
        keepPictures(root);
    QByteArray bytes;
    try {
        bytes = formc::writeAligned(root);
    } catch (const tk::stream::StreamError& e) {
        fail(src + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    writeFile(out, bytes);
    if (!depfile.isEmpty()) {
        QString dep = depPath(QFileInfo(out).absoluteFilePath()) + QLatin1Char(':');
        dep += QLatin1Char(' ') + depPath(QFileInfo(src).absoluteFilePath());
        for (const QString& png : pngs)
            dep += QStringLiteral(" \\\n  ") + depPath(png);
        writeFile(depfile, (dep + QLatin1Char('\n')).toUtf8());
    }
    return 0;
}

// The header needs only names: pictures are not read.
int header(const QStringList& args) {
    if (args.size() < 2)
        fail(QStringLiteral("usage: formc header SRC OUT"));
    const QString src = args[0];
    // The callback answers each picture with empty bytes, so this command needs no --base and a
    // missing PNG does not stop it.
    const tk::stream::Node root = tk::formtext::parse(QString::fromUtf8(readFile(src)), src,
                                                      [](const PictureRef&) { return QByteArray(); });
    writeFile(args[1], formc::formHeader(root, src).toUtf8());
    return 0;
}

int decompile(const QStringList& args) {
    if (args.size() < 2)
        fail(QStringLiteral("usage: formc decompile STREAM OUTTEXT (--art-dir DIR | --hex)"));
    const QString in = args[0];
    const QString out = args[1];
    const tk::stream::Node root = tk::stream::read(readFile(in), QFileInfo(in).fileName());
    // Tested before --art-dir is asked for, so --hex wins when both are given and no PNG is
    // written.
    if (args.contains(QStringLiteral("--hex"))) {
        writeFile(out, tk::formtext::print(root).toUtf8()); // pictures stay hex
        return 0;
    }
    const QString artDir = option(args, QStringLiteral("--art-dir"), true);

    // Picture paths handed out so far, kept across the calls of `decode`.
    std::set<QString> written;
    auto decode = [&](const QString& rootName, const QString& component, const QString& property,
                      const QByteArray& data) -> std::optional<PictureRef> {
        const auto kind = tk::formtext::pictureKindOf(property, data);
        if (!kind)
            return std::nullopt;
        QImage image;
        try {
            switch (*kind) {
            case PictureKind::Sprite:
                image = tk::pictures::readSprite(data);
                break;
            case PictureKind::Bitmap:
            case PictureKind::Icon:
                // Bitmaps and icons share one reader, which is given only the data; both kinds
                // open with their class name.
                image = tk::pictures::readPicture(data).image;
                break;
            case PictureKind::Glyph:
                image = tk::pictures::readGlyph(data);
                break;
            }
        } catch (const std::exception& e) {
            fail(QStringLiteral("%1: component %2.%3, property %4: %5")
                     .arg(QFileInfo(in).fileName(), rootName, component, property,
                          QString::fromUtf8(e.what())));
        }
        if (image.isNull())
            return std::nullopt; // an empty sprite stays hex
        PictureRef ref{*kind, tk::formtext::conventionalPath(rootName, component)};
        // The path is made from the form and component names and not the property, so two pictures
        // of one component would collide. Checking before the write keeps the first PNG from being
        // replaced.
        if (!written.insert(ref.path).second)
            fail(QStringLiteral("two pictures would both be written to %1").arg(ref.path));
        // The conventional path starts with "art/", which the art directory stands for.
        const QString file = QDir(artDir).filePath(ref.path.mid(4));
        // QImageWriter makes no directories, so they must exist before it opens the file.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImageWriter writer(file, "png");
        if (!writer.write(image))
            fail(QStringLiteral("cannot write %1: %2").arg(file, writer.errorString()));
        return ref;
    };
    // `decode` runs inside print(), so the PNG files are written before the text. If one fails,
    // the text file is not touched, but PNGs already written remain.
    writeFile(out, tk::formtext::print(root, decode).toUtf8());
    return 0;
}

int cursor(const QStringList& args) {
    const QStringList files = args.mid(0, args.indexOf(QStringLiteral("--hotspot")));
    if (files.size() < 2)
        fail(QStringLiteral("usage: formc cursor PNG [PNG...] OUT --hotspot X,Y"));
    const QStringList xy = option(args, QStringLiteral("--hotspot"), true).split(QLatin1Char(','));
    bool okX = false, okY = false;
    const QPoint hotspot(xy.value(0).toInt(&okX), xy.value(1).toInt(&okY));
    if (xy.size() != 2 || !okX || !okY)
        fail(QStringLiteral("--hotspot takes X,Y"));
    std::vector<QImage> pictures;
    for (const QString& png : files.mid(0, files.size() - 1))
        pictures.push_back(formc::loadPng(png));
    writeFile(files.last(), formc::curFile(pictures, hotspot));
    return 0;
}

int icon(const QStringList& args) {
    if (args.size() < 2)
        fail(QStringLiteral("usage: formc icon PNG OUT"));
    writeFile(args[1], formc::icoFile(formc::loadPng(args[0])));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    tools::useUtf8Locale();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: formc compile|header|decompile|cursor|icon ...\n", stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("compile"))
            return compile(args);
        if (command == QLatin1String("header"))
            return header(args);
        if (command == QLatin1String("decompile"))
            return decompile(args);
        if (command == QLatin1String("cursor"))
            return cursor(args);
        if (command == QLatin1String("icon"))
            return icon(args);
        std::fprintf(stderr, "formc: unknown command %s\n", qPrintable(command));
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formc: %s\n", e.what());
        return 1;
    }
}
