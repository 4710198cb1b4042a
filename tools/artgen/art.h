// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the art generator: palette, canvas helpers, the hero rig and the picture makers.
#pragma once

#include "game/ItemKinds.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace art {

// The grey of an empty cell; item sprites carry it in their transparent pixels.
inline const QColor kCellGrey(212, 208, 200);
inline const QColor kInk(36, 28, 48);

// One output picture: where it goes and how it is made.
struct Picture {
    QString path; // relative to the art directory
    QImage image;
};

// --- canvas helpers (canvas.cpp) ---

// A fully transparent 32-bit canvas whose transparent pixels carry `rgb`.
QImage blankSprite(int w, int h, QColor rgb = kCellGrey);
// Hard alpha: pixels at least half covered become opaque, the rest transparent with RGB `rgb`.
void hardenAlpha(QImage& img, QColor rgb = kCellGrey);
// Lays a hard-alpha sprite onto a solid key colour and returns a 24-bit picture.
QImage flattenOnKey(const QImage& sprite, QColor key);
// Pen for outlines and shape strokes, round joins.
QPen inkPen(double width, QColor c = kInk);
// Draws a stroked and filled shape: outline underneath, fill on top.
void blob(QPainter& p, const QPainterPath& path, QColor fill, double outline = 2.0, QColor ink = kInk);
// A tube of width `w` along `path`, outlined.
void tube(QPainter& p, const QPainterPath& path, double w, QColor fill, double outline = 2.0);
// Starts a painter with anti-aliasing, as every drawing here does before `hardenAlpha`, in the
// picture's own units: `scale` device pixels to the unit (1, 2 or 3 for the screens' scales).
void beginSmooth(QPainter& p, QImage& img, int scale = 1);
// Nearest-pixel resize, the way the game's layers show a picture in a rectangle of another size.
QImage squeeze(const QImage& img, int w, int h);

// --- the hero rig (hero.cpp) ---

enum class View { Side, Front, Back };
enum class Eyes { Open, Closed, Happy, Squint, Wide, Side };
enum class Mouth { Smile, Open, Flat, Sad, Grin, Oh };

struct Pose {
    View view = View::Side;
    int dir = 1;               // +1 facing right, -1 facing left (side view)
    QPointF hip{47, 92};       // pelvis centre; 47 is the middle of his cell
    double lean = 0;           // torso tilt in degrees, positive toward the facing side
    double headTilt = 0;       // extra head tilt, degrees
    QPointF headShift{0, 0};   // nudge of the head from the neck
    QPointF handNear{54, 100}; // glove centres, absolute
    QPointF handFar{41, 99};
    QPointF footNear{51, 127}; // bottom of each sole, absolute: 127 stands on the cell line
    QPointF footFar{43, 127};
    double kneeNear = 1, kneeFar = 1;     // knee bend direction: +1 forward, -1 backward
    double elbowNear = -1, elbowFar = -1; // elbow bend direction: -1 down/back, +1 up/forward
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    bool noseFlat = false;       // nose pressed against a wall
    double lookX = 0, lookY = 0; // pupil offset
    bool sketch = false;         // pen lines only, no fills
    bool sweat = false;          // effort drops
};

// The same pose facing the other way: mirrored about the middle of his cell.
Pose mirrored(Pose pose);

// Draws the hero in layer space (92×133, soles on row 126 when standing) onto `p`.
void drawHero(QPainter& p, const Pose& pose);
// Renders a hero frame of w×h: drawn in layer space and stretched to the frame, so that the game's
// 92×133 rectangle shows him in his true proportions.
// `behind` and `front` draw props (in layer space) under and over him.
using Prop = std::function<void(QPainter&)>;
// `scale` device pixels to the unit: the picture is w·scale × h·scale pixels, the same drawing.
QImage heroFrame(int w, int h, int scale, const Pose& pose, const Prop& behind = {}, const Prop& front = {});

// --- the pictures, each drawn for `scale` device pixels to the game's pixel (1, 2, 3) ---
std::vector<Picture> heroPictures(int scale);   // poses.cpp
std::vector<Picture> itemPictures(int scale);   // items.cpp
std::vector<Picture> effectPictures(int scale); // effects.cpp
std::vector<Picture> dialogPictures(int scale); // dialogs.cpp
std::vector<Picture> glyphPictures(int scale);  // glyphs.cpp
// The scales every picture is drawn at, and the file of a picture at one: "a/b.png" at 1,
// "a/b@2x.png" at 2 (Qt's own naming of a picture for a device pixel ratio).
const std::vector<int>& pictureScales();
QString scaledPath(const QString& path, int scale);

// --- the icon (icons.cpp) ---
const std::vector<int>& themeIconSizes();
QImage programIcon(int scale = 1); // MAINICON: 32×32 (times scale), hard alpha, at most 256 colours
std::vector<Picture> themeIcons(); // hicolor/<n>x<n>/apps/krshln.png, each drawn at its own size
QByteArray themeIconSvg();         // the same drawing as SVG

// Item kinds from 0, in the order of the game's list (game/ItemKinds.h): a
// desktop computer, a printer, a computer with keyboard, a monitor.
QImage itemSprite(int kind, int scale = 1, QColor transparentRgb = kCellGrey);
// Where the sprite of an item kind goes.
QString itemPath(int kind);
// Draws item `kind` into the 64×64 box whose top-left is (0,0) of `p`'s current transform.
void drawItem(QPainter& p, int kind);

} // namespace art
