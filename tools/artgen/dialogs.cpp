// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the dialogs: the waving hero and the items of the difficulty dialog, the About box's
// picture and icon, and the pen sketch of the picture window.
#include "art.h"
#include "lettering.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace art {
namespace {

// Each key fills the area around a sprite when it is flattened to an opaque image. The drawing
// itself must not contain its own key, or those pixels could not be told from the backdrop.
const QColor kGreenKey(0, 255, 0);
const QColor kRedKey(255, 0, 0);
const QColor kBlueKey(0, 0, 255);

// Both wave frames share the hip, feet and near hand, so switching between them moves only the far
// arm and the face. Since y grows downward, the raised hand at y 30 is 22 units above the lowered
// one at 52.
Pose waving(bool armHigh) {
    Pose p;
    p.view = View::Front;
    p.hip = {47, 92};
    p.footNear = {39, 127};
    p.footFar = {55, 127};
    p.handNear = {25, 98};
    p.elbowNear = -1;
    p.mouth = armHigh ? Mouth::Grin : Mouth::Open;
    p.eyes = armHigh ? Eyes::Happy : Eyes::Open;
    p.handFar = armHigh ? QPointF(80, 30) : QPointF(88, 52);
    p.elbowFar = armHigh ? -1 : 1;
    return p;
}

QImage waveFrame(bool armHigh, int scale) {
    QImage img = blankSprite(133 * scale, 133 * scale);
    QPainter p;
    beginSmooth(p, img, scale);
    // This shift places the hero's own coordinates in the 133-unit square: feet at y 127 land on
    // 120, and the raised hand (80, 30) lands on (100, 23).
    p.translate(20, -7);
    drawHero(p, waving(armHigh));
    // Motion marks beside the waving glove.
    const QPointF g = waving(armHigh).handFar; // in the hero's own coordinates, like the painter
    QPainterPath marks;
    // Three strokes, 8 units apart, each rising 5 right and 2 up. With the arm high, the first
    // runs from (88, 21) to (93, 19).
    for (int i = 0; i < 3; ++i) {
        marks.moveTo(g + QPointF(8 + i * 0.5, -9 + i * 8));
        marks.lineTo(g + QPointF(13 + i * 0.5, -11 + i * 8));
    }
    p.setPen(inkPen(2));
    p.drawPath(marks);
    // The painter has to let go of the image before its pixels are reworked. Alpha is hardened
    // ahead of flattening so that soft edges do not mix with the key colour.
    p.end();
    hardenAlpha(img);
    return flattenOnKey(img, kGreenKey);
}

QImage aboutPicture(int scale) {
    // This format has no alpha and the new image starts uninitialised, so the sky rectangle must
    // cover all of it.
    QImage img(150 * scale, 199 * scale, QImage::Format_RGB888);
    QPainter p;
    beginSmooth(p, img, scale);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(150, 196, 250));
    sky.setColorAt(1, QColor(232, 242, 255));
    p.fillRect(QRectF(0, 0, 150, 199), sky);
    p.fillRect(QRectF(0, 170, 150, 29), QColor(196, 170, 130));
    p.setPen(inkPen(2));
    p.drawLine(QPointF(0, 170), QPointF(150, 170));
    for (int x = 10; x < 150; x += 28)
        p.drawLine(QPointF(x, 176), QPointF(x + 10, 176));
    // A stack of two items beside him.
    for (const auto& [kind, y] : {std::pair{0, 122.0}, std::pair{3, 75.5}}) {
        // The offsets differ by 46.5, which at scale 0.75 is 62 of the item's own units. Saving
        // and restoring keeps the second item from inheriting the first one's transform.
        p.save();
        p.translate(80, y);
        p.scale(0.75, 0.75);
        drawItem(p, kind);
        p.restore();
    }
    p.save();
    p.translate(-6, 49);
    // At 0.95 the feet, y 127, come to 49 + 120.65 = 169.65, just on the floor line at 170.
    p.scale(0.95, 0.95);
    drawHero(p, waving(true));
    p.restore();
    QPainterPath title = lettering(Face::GothicThick, QString::fromUtf8("Брумзик"), 24);
    const QRectF r = title.boundingRect();
    // Centring uses the outline's real bounds, because a lettering path need not begin at the
    // origin; 75 is half the picture's width.
    title.translate(75 - r.center().x(), 30 - r.center().y());
    p.setPen(inkPen(4, QColor(30, 30, 90)));
    p.setBrush(QColor(255, 200, 50));
    p.drawPath(title);
    // The stroke straddles the outline and eats into the letters. Filling again without a pen
    // covers its inner half, leaving the rim outside only.
    p.setPen(Qt::NoPen);
    p.drawPath(title);
    p.end();
    return img;
}

// A ballpoint sketch on squared paper: the hero from the front and from the side, with notes.
QImage sketch(int scale) {
    QImage img(372 * scale, 281 * scale, QImage::Format_RGB888);
    img.fill(QColor(250, 249, 240));
    QPainter p;
    beginSmooth(p, img, scale);
    p.setPen(QPen(QColor(188, 208, 232), 1));
    // The half-unit offset centres a one-unit line on a pixel column at scale 1, so smoothing does
    // not smear it over two.
    for (int x = 6; x < 372; x += 12)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, 281));
    for (int y = 4; y < 281; y += 12)
        p.drawLine(QPointF(0, y + 0.5), QPointF(372, y + 0.5));
    p.setPen(QPen(QColor(236, 150, 150), 1.2));
    p.drawLine(QPointF(26.5, 0), QPointF(26.5, 281));

    Pose frontView;
    frontView.view = View::Front;
    frontView.sketch = true;
    frontView.handNear = {25, 98};
    frontView.handFar = {69, 98};

    frontView.footNear = {39, 127};
    frontView.footFar = {55, 127};
    // Everything but the sketch flag comes from Pose's defaults, so changing those defaults
    // changes this drawing too.
    Pose sideView;
    sideView.sketch = true;
    for (const auto& [pose, x] : {std::pair{frontView, 40.0}, std::pair{sideView, 196.0}}) {
        p.save();
        p.translate(x, 36);
        // At 1.7 the feet, y 127, reach 36 + 215.9 = 251.9, level with the height mark's lower end
        // at 252.
        p.scale(1.7, 1.7);
        drawHero(p, pose);
        p.restore();
    }
    const QColor ink(30, 44, 130);
    p.setPen(inkPen(1.3, ink));
    // Height mark beside the front view.
    p.drawLine(QPointF(36, 60), QPointF(36, 252));
    for (double y : {60.0, 252.0})
        p.drawLine(QPointF(32, y), QPointF(40, y));
    // Arrow to the nose in the side view.
    QPainterPath arrow(QPointF(330, 84));
    arrow.quadTo(QPointF(336, 106), QPointF(326, 118));
    // Each barb starts with a move back to the tip, since the previous line left the path's
    // current point elsewhere.
    arrow.moveTo(QPointF(326, 118));
    arrow.lineTo(QPointF(327, 110));
    arrow.moveTo(QPointF(326, 118));
    arrow.lineTo(QPointF(333, 114));
    p.drawPath(arrow);

    // Handwritten notes, each from its start on the baseline.
    auto note = [&p, ink](const char* text, double px, QPointF at) {
        // The painter keeps this empty pen and ink brush afterwards, so a line drawn after a note
        // needs its pen set again.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(lettering(Face::Hand, QString::fromUtf8(text), px).translated(at));
    };
    note("Брумзик - вид спереди и сбоку", 19, {40, 24});
    note("спереди", 16, {84, 272});
    note("сбоку", 16, {252, 272});
    note("нос!", 16, {312, 78});
    p.save();
    // Moving first makes the turn pivot on the note's start: the text then climbs from (31, 182),
    // and 10 units along it is (31, 172).
    p.translate(31, 182);
    p.rotate(-90);
    note("2 клетки", 16, {0, 0});
    p.restore();
    p.end();
    return img;
}

} // namespace

std::vector<Picture> dialogPictures(int scale) {
    std::vector<Picture> out;
    out.push_back({"fmSettings/imFrm1.png", waveFrame(false, scale)});
    out.push_back({"fmSettings/imFrm2.png", waveFrame(true, scale)});
    out.push_back({"fmSettings/Image1.png", flattenOnKey(itemSprite(0, scale), kGreenKey)});
    out.push_back({"fmSettings/Image2.png", flattenOnKey(itemSprite(1, scale), kBlueKey)});
    out.push_back({"fmSettings/imNosha2.png", flattenOnKey(itemSprite(2, scale), kRedKey)});
    out.push_back({"fmAbout/Image1.png", aboutPicture(scale)});
    // The icon is drawn once and stored under three paths; the QImage copies share their pixels.
    const QImage ico = programIcon(scale);
    out.push_back({"fmAbout/Image2.png", ico});
    out.push_back({"fmAbout/ProgramIcon.png", ico});
    out.push_back({"icons/MAINICON.png", ico});
    out.push_back({"fmPictura/Image1.png", sketch(scale)});
    return out;
}

} // namespace art
