// SPDX-License-Identifier: GPL-3.0-or-later
// Every frame of the hero as a pose of the one rig. Poses are written facing right; the left frames
// are their mirror images about the middle of the cell (x 47 of the 92-pixel layer).
//
// Layer geometry the poses keep (92×133, the hero's cell spans x 15..79, its floor line is y 127):
//  - the cell in front (facing right) spans x 79..143, y 63..127;
//  - a carried item fills x 69..139, y 55..125 (facing right), x -43..27 (facing left);
//  - the field's edges are at x 15 (column 1, facing left) and x 79 (column 12, facing right).
#include "art.h"

#include <QPainterPath>

#include <cmath>
#include <utility>

namespace art {
namespace {

Pose standing() {
    return Pose{};
}

Pose walk(bool nearForward) {
    Pose p;
    p.hip = {47, 94};
    p.lean = 4;
    // The leading leg bends at the knee, the trailing one pushes off nearly straight; arms swing against
    // legs.
    const QPointF lead(60, 127), trail(35, 126), armFore(63, 93), armBack(31, 95);
    p.footNear = nearForward ? lead : trail;
    p.footFar = nearForward ? trail : lead;
    p.kneeNear = nearForward ? 1.0 : 0.3;
    p.kneeFar = nearForward ? 0.3 : 1.0;
    p.handNear = nearForward ? armBack : armFore;
    p.handFar = nearForward ? armFore : armBack;
    p.elbowNear = nearForward ? 1 : -1;
    p.elbowFar = nearForward ? -1 : 1;
    return p;
}

// Carrying: leaning into the load, both gloves on the near side of the item.
Pose carry(bool walking) {
    Pose p;
    p.hip = {46, walking ? 95.0 : 93.0};
    p.lean = 6;
    p.handNear = {77, 99};
    p.handFar = {80, 80};
    p.elbowNear = -1;
    p.elbowFar = -1;
    p.mouth = Mouth::Flat;
    p.sweat = true;
    if (walking) {
        p.footNear = {57, 127};
        p.footFar = {33, 126};
    } else {
        p.footNear = {50, 127};
        p.footFar = {40, 127};
    }
    return p;
}

// Nose squashed flat against the field's edge, which runs between x 78 and 79 facing right (the
// mirror puts it between 15 and 16 facing left): everything of the pose stays on the near side.
constexpr double kWall = 78.6;

Pose edge() {
    Pose p;
    p.hip = {48.8, 92};
    p.lean = 9;
    p.noseFlat = true;
    p.eyes = Eyes::Squint;
    p.mouth = Mouth::Oh;
    // Palms flat on the glass, one above the other.
    p.handNear = {kWall - 7, 79};
    p.handFar = {kWall - 7.5, 64};
    p.elbowNear = -1;
    p.elbowFar = -1;
    p.footNear = {55, 127};
    p.footFar = {44, 127};
    return p;
}

// Stars circling the bumped head, and the bump's little shock lines where the nose meets the edge.
Prop edgeStars(int dir) {
    return [dir](QPainter& p) {
        auto at = [dir](double x, double y) { return QPointF(dir > 0 ? x : 94 - x, y); };
        for (const QPointF& c : {QPointF(44, 14), QPointF(56, 5.5), QPointF(69, 13)}) {
            const QPointF centre = at(c.x(), c.y());
            QPainterPath star;
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 1.6 : 4.2;
                const double a = i * 3.14159265358979 / 5;
                const QPointF pt = centre + QPointF(r * std::sin(a), -r * std::cos(a));
                i ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            blob(p, star, QColor(255, 230, 60), 1.5);
        }
        QPainterPath shock;
        for (const auto& [from, to] : {std::pair{QPointF(kWall - 1.5, 37), QPointF(kWall - 5, 31)},
                                       std::pair{QPointF(kWall - 1.5, 41), QPointF(kWall - 7, 38.5)},
                                       std::pair{QPointF(kWall - 1.5, 58), QPointF(kWall - 6, 62)}}) {
            shock.moveTo(at(from.x(), from.y()));
            shock.lineTo(at(to.x(), to.y()));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(1.6));
        p.drawPath(shock);
    };
}

// Heaving the item up onto the stack in front.
Pose throwUp() {
    Pose p;
    p.hip = {48, 91};
    p.lean = 8;
    p.handNear = {86, 58};
    p.handFar = {83, 66};
    p.elbowNear = -1;
    p.elbowFar = -1;
    p.footNear = {56, 127};
    p.footFar = {40, 126};
    p.eyes = Eyes::Open;
    p.lookY = -2;
    p.mouth = Mouth::Open;
    return p;
}

// Letting go: the item falls down the front column, he watches it go.
Pose dropDown() {
    Pose p;
    p.hip = {45, 92};
    p.lean = 12;
    p.headTilt = 14;
    p.handNear = {76, 90};
    p.handFar = {73, 80};
    p.elbowNear = -1;
    p.elbowFar = -1;
    p.footNear = {54, 127};
    p.footFar = {40, 127};
    p.eyes = Eyes::Wide;
    p.lookY = 2;
    p.mouth = Mouth::Oh;
    return p;
}

Pose front() {
    Pose p;
    p.view = View::Front;
    p.handNear = {25, 98};
    p.handFar = {69, 98};
    p.footNear = {39, 127};
    p.footFar = {55, 127};
    return p;
}

Pose face() {
    Pose p = front();
    p.mouth = Mouth::Open;
    p.handFar = {72, 76};
    p.elbowFar = 1;
    return p;
}

Pose winner() {
    Pose p = front();
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Grin;
    p.handNear = {17, 34};
    p.handFar = {77, 34};
    p.footNear = {35, 127};
    p.footFar = {59, 127};
    return p;
}

Pose lookAtMe(int phase) {
    Pose p = front();
    switch (phase) {
    case 0:
        p.eyes = Eyes::Side;
        p.lookX = -2.5;
        p.mouth = Mouth::Flat;
        break;
    case 1:
        p.mouth = Mouth::Smile;
        break;
    case 2:
        p.mouth = Mouth::Smile;
        p.handNear = {20, 76};
        break;
    default:
        p.mouth = Mouth::Grin;
        p.handNear = {16, 40};
        break;
    }
    return p;
}

Pose back(bool landed) {
    Pose p;
    p.view = View::Back;
    if (landed) {
        p.hip = {47, 96};
        p.handNear = {19, 90};
        p.handFar = {75, 90};
        p.footNear = {37, 127};
        p.footFar = {57, 127};
    } else {
        // Also the pose when time runs out: head hung low between slumped shoulders, arms dangling.
        p.hip = {47, 94};
        p.lean = -3;
        p.headShift = {-1.5, 8};
        p.headTilt = -8;
        p.handNear = {27, 108};
        p.handFar = {67, 109};
        p.elbowNear = 1;
        p.elbowFar = 1;
        p.footNear = {41, 127};
        p.footFar = {53, 127};
    }
    return p;
}

// Hanging from the umbrella's handle, legs dangling.
Pose umbrellaHang() {
    Pose p = front();
    p.hip = {42, 101};
    p.handFar = {62, 40};
    p.handNear = {14, 80};
    p.footNear = {34, 127};
    p.footFar = {52, 125};
    p.mouth = Mouth::Oh;
    p.eyes = Eyes::Wide;
    p.lookY = -1;
    return p;
}

void umbrellaProp(QPainter& p) {
    QPainterPath shaft(QPointF(58, 4));
    shaft.lineTo(QPointF(62, 46));
    shaft.quadTo(QPointF(63, 54), QPointF(69, 52));
    tube(p, shaft, 2.5, QColor(110, 70, 40), 1.2);
    QPainterPath canopy(QPointF(12, 28));
    canopy.cubicTo(QPointF(16, 4), QPointF(94, -2), QPointF(90, 26));
    const double scallops[] = {90, 71.5, 53, 34.5, 12};
    for (int i = 1; i < 5; ++i)
        canopy.quadTo(QPointF((scallops[i - 1] + scallops[i]) / 2, 20),
                      QPointF(scallops[i], i == 4 ? 28 : 24));
    canopy.closeSubpath();
    blob(p, canopy, QColor(224, 48, 64));
    QPainterPath ribs;
    for (double x : {34.5, 53.0, 71.5}) {
        ribs.moveTo(QPointF(56, 4));
        ribs.quadTo(QPointF(x, 8), QPointF(x, 24));
    }
    p.setPen(inkPen(1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ribs);
    QPainterPath stripe(QPointF(56, 4));
    stripe.quadTo(QPointF(53, 8), QPointF(53, 24));
    stripe.quadTo(QPointF(62, 20), QPointF(71.5, 24));
    stripe.quadTo(QPointF(71.5, 8), QPointF(56, 4));
    blob(p, stripe, QColor(255, 246, 236), 1.5);
}

// The climb onto the item in front, in layer space of each frame.
Pose climb(int frame) {
    Pose p;
    switch (frame) {
    case 1: // hands on the item's top, one knee up against it
        p.hip = {50, 92};
        p.lean = 16;
        p.handNear = {84, 59};
        p.handFar = {80, 57};
        p.footNear = {70, 106};
        p.footFar = {44, 127};
        p.mouth = Mouth::Flat;
        p.lookY = -1.5;
        break;
    case 2: // shown 64 higher: hands pushing on the ledge (its corner is at x 79, y 127), knees coming up
        p.hip = {50, 101};
        p.lean = 16;
        p.handNear = {84, 124};
        p.handFar = {80, 121};
        p.footNear = {72, 123};
        p.footFar = {44, 131};
        p.kneeNear = 1.4;
        p.kneeFar = 0.5;
        p.elbowNear = 1;
        p.elbowFar = 1;
        p.mouth = Mouth::Grin;
        p.eyes = Eyes::Squint;
        p.sweat = true;
        break;
    case 3: // shown 89 higher: at the top of the hop, tucked up and leaning over the item
        // The ledge is out of this frame, just under its bottom edge: the near hand reaches down to it.
        p.hip = {54, 103};
        p.lean = 16;
        p.handNear = {84, 127};
        p.handFar = {82, 112};
        p.footNear = {64, 128};
        p.footFar = {52, 127};
        p.kneeNear = 1.6;
        p.kneeFar = 1.6;
        p.elbowNear = 1;
        p.elbowFar = 1;
        p.mouth = Mouth::Open;
        p.lookY = 2;
        break;
    default: // landed on top of the item, still crouching
        p.hip = {47, 99};
        p.lean = 12;
        p.handNear = {66, 92};
        p.handFar = {62, 86};
        p.footNear = {55, 127};
        p.footFar = {38, 127};
        p.mouth = Mouth::Smile;
        break;
    }
    return p;
}

} // namespace

std::vector<Picture> heroPictures(int scale) {
    std::vector<Picture> out;
    auto add = [&](const QString& path, QImage img) { out.push_back({path, std::move(img)}); };
    auto pair = [&](const QString& right, const QString& left, const Pose& pose, int w = 92, int h = 133,
                    const Prop& front = {}, const Prop& frontLeft = {}) {
        add(right, heroFrame(w, h, scale, pose, {}, front));
        add(left, heroFrame(w, h, scale, mirrored(pose), {}, frontLeft));
    };

    pair("Animation/imRightA.png", "Animation/imLeftA.png", walk(true));
    pair("Animation/imRightB.png", "Animation/imLeftB.png", standing());
    pair("Animation/imRightC.png", "Animation/imLeftC.png", walk(false));
    pair("Animation/CarryRightFrame1.png", "Animation/CarryLeftFrame1.png", carry(true));
    pair("Animation/CarryRightFrame2.png", "Animation/CarryLeftFrame2.png", carry(false));
    pair("Animation/imRi.png", "Animation/imLe.png", edge(), 92, 133, edgeStars(1), edgeStars(-1));

    for (int f = 1; f <= 4; ++f) {
        const int h = f == 3 ? 158 : 133;
        pair(QString("DLLForm/imKlimbR%1.png").arg(f), QString("DLLForm/imKlimbL%1.png").arg(f), climb(f), 92,
             h);
    }
    for (int f = 0; f < 4; ++f)
        add(QString("DLLForm/imLookatme%1.png").arg(f), heroFrame(100, 133, scale, lookAtMe(f)));
    pair("DLLForm/imThrowR.png", "DLLForm/imThrowL.png", throwUp());
    pair("DLLForm/imRightDn.png", "DLLForm/imLeftDn.png", dropDown());
    add("DLLForm/imFace.png", heroFrame(92, 133, scale, face()));
    add("DLLForm/imYouWin.png", heroFrame(92, 133, scale, winner()));
    add("DLLForm/imBackside0.png", heroFrame(100, 129, scale, back(true)));
    add("DLLForm/imBackSide1.png", heroFrame(100, 129, scale, back(false)));
    add("fmAnim0/imZont.png", heroFrame(100, 129, scale, umbrellaHang(), umbrellaProp));

    for (const Picture& pic : out)
        if (pic.path == "Animation/imLeftB.png") {
            add("fmMain/picimMan.png", pic.image);
            break;
        }
    return out;
}

} // namespace art
