// SPDX-License-Identifier: GPL-3.0-or-later
// Брумзик as a rig: torso on the hip, head on the neck, rubber-hose arms and legs reaching for the
// hand and foot targets of a pose. Every frame of the game is one call of drawHero with a different pose.
#include "art.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace art {
namespace {

// Paints one figure from a Pose. drawHero builds a Rig, whose constructor works out the joints
// once from the hip, the lean and the head tilt; its const methods then paint one body part each,
// and the order of the calls decides what covers what. The pen and brush work goes through Ink,
// which swaps filled shapes for pen lines when the pose asks for a sketch. heroFrame wraps this in
// an image and fits a 92 by 133 box of pose units to the requested size, while mirrored turns a
// pose to face the other way.
const QColor kSkin(253, 208, 162);
const QColor kNose(236, 122, 98);
const QColor kCheek(247, 158, 146);
const QColor kShirt(255, 194, 48);
const QColor kTrousers(62, 106, 200);
const QColor kTrousersFar(44, 78, 160);
const QColor kShoe(126, 74, 38);
const QColor kGlove(252, 252, 246);
const QColor kGloveFar(214, 214, 222);
const QColor kHair(236, 110, 26);
const QColor kMouth(150, 30, 40);
const QColor kSketchInk(30, 44, 130);

constexpr double kTorso = 30; // hip to neck
constexpr double kNeck = 16;  // neck to head centre
constexpr double kHeadR = 19;
constexpr double kLeg = 31; // hip to ankle, along the bent leg
constexpr double kArm = 30; // shoulder to glove
constexpr double kLegW = 9;
constexpr double kArmW = 7;
constexpr double kGloveR = 5.5;
constexpr double kPi = 3.14159265358979;

// Image y grows downward, so a positive angle turns clockwise on screen: (0, -1) turned by 90
// degrees becomes (1, 0).
QPointF rot(QPointF v, double deg) {
    const double a = deg * kPi / 180.0;
    return {v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a)};
}

double len(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The drawing context: colours turn into pen lines in the sketch.
struct Ink {
    bool sketch;
    double w;
    void shape(QPainter& p, const QPainterPath& path, QColor fill) const {
        if (sketch) {
            // Without a brush the sketch hides nothing, so shapes painted earlier show through
            // later ones.
            p.setPen(inkPen(w * 0.75, kSketchInk));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        } else {
            blob(p, path, fill, w);
        }
    }
    void line(QPainter& p, const QPainterPath& path, double width, QColor c) const {
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(sketch ? width * 0.75 : width, sketch ? kSketchInk : c));
        p.drawPath(path);
    }
    void dot(QPainter& p, QPointF c, double r, QColor fill) const {
        QPainterPath path;
        path.addEllipse(c, r, r);
        p.setPen(Qt::NoPen);
        // A dot has no outline, and in the sketch it becomes a solid spot of ink rather than a
        // ring.
        p.setBrush(sketch ? kSketchInk : fill);
        p.drawPath(path);
    }
};

// A limb from a to b of nominal length `l`, bowing to the side `bend` (+1 forward for dir).
QPainterPath limbPath(QPointF a, QPointF b, double l, double bend, int dir) {
    const QPointF v = b - a;
    // The floor keeps the divisions below defined when both ends coincide; v is then zero, so the
    // normal is zero too and the limb shrinks to a point.
    const double d = std::max(len(v), 0.01);
    // Height of the triangle whose two equal sides are l / 2 and whose base is the distance d.
    // With l = 30 and d = 18 it is sqrt(225 - 81) = 12. A target at or beyond l gives 0, so the
    // limb runs straight and stretches to reach it.
    const double h = d < l ? std::sqrt((l / 2) * (l / 2) - (d / 2) * (d / 2)) : 0.0;
    // For a limb hanging straight down this points along dir when bend is positive. It is not a
    // unit vector: a bend of 0.4 also flattens the bow to 0.4 of its height.
    const QPointF n(v.y() / d * dir * bend, -v.x() / d * dir * bend);
    QPainterPath path(a);
    // A quadratic curve passes its chord's middle at half the control point's distance, hence the
    // 2: for h = 12 and a bend of 1 the control point lies 24 out and the curve peaks at 12.
    path.quadTo((a + b) / 2 + n * (2 * h), b);
    return path;
}

void drawTube(QPainter& p, const Ink& ink, const QPainterPath& spine, double w, QColor fill) {
    QPainterPathStroker st;
    st.setWidth(w);
    st.setCapStyle(Qt::RoundCap);
    st.setJoinStyle(Qt::RoundJoin);
    // simplified() merges the overlaps a stroked curve can have, so that no inner edges are
    // outlined.
    ink.shape(p, st.createStroke(spine).simplified(), fill);
}

struct Rig {
    // Held by reference, so the pose must outlive the rig.
    const Pose& s;
    Ink ink;
    QPointF up, side; // torso axis and its perpendicular toward the facing side
    QPointF neck, head, shoulderN, shoulderF, hipN, hipF;

    explicit Rig(const Pose& pose) : s(pose), ink{pose.sketch, 2.0} {
        // Seen from the front or back, lean and tilt ignore dir: positive values always go to the
        // image's right.
        const int d = s.view == View::Side ? s.dir : 1;
        up = rot(QPointF(0, -1), s.lean * d);
        // For an upright body this is (1, 0), the image's right, whichever way he faces; that is
        // why the side view multiplies by dir below.
        side = QPointF(-up.y(), up.x());
        neck = s.hip + up * kTorso;
        // The tilt is added to the lean, as up is already leaned, while headShift is applied along
        // the image's axes.
        head = neck + rot(up, s.headTilt * d) * kNeck + s.headShift;
        const QPointF base = s.hip + up * (kTorso - 6);
        if (s.view == View::Side) {
            shoulderN = base + side * (1.0 * s.dir);
            shoulderF = base - side * (2.0 * s.dir);
            hipN = s.hip + side * (2.0 * s.dir) - up * 2;
            hipF = s.hip - side * (2.0 * s.dir) - up * 2;
        } else {
            // Front and back: "near" is the hero's left hand as seen by the player, on the image's left.
            shoulderN = base - side * 14;
            shoulderF = base + side * 14;
            hipN = s.hip - side * 7 - up * 2;
            hipF = s.hip + side * 7 - up * 2;
        }
    }

    int dirFor(bool nearLimb) const {
        if (s.view == View::Side)
            return s.dir;
        // The near limb is on the image's left here, so -1 makes a positive bend bow both limbs
        // outward.
        return nearLimb ? -1 : 1;
    }

    void leg(QPainter& p, bool nearLeg) const {
        const QPointF foot = nearLeg ? s.footNear : s.footFar;
        const QPointF from = nearLeg ? hipN : hipF;
        // The foot target is the point on the ground. The leg ends 6 above it, inside the shoe,
        // whose own lower edge is at -5.5 + 4.5 = -1.
        const QPointF ankle = foot + QPointF(0, -6);
        const double bend = nearLeg ? s.kneeNear : s.kneeFar;
        const int d = s.view == View::Side ? s.dir : (nearLeg ? -1 : 1);
        const QColor cloth = (s.view == View::Side && !nearLeg) ? kTrousersFar : kTrousers;
        // The pose's knee values count only in the side view; from the front or back both legs get
        // the same slight outward bow.
        drawTube(p, ink, limbPath(from, ankle, kLeg, s.view == View::Side ? bend : 0.4, d), kLegW, cloth);
        QPainterPath shoe;
        if (s.view == View::Side)
            shoe.addEllipse(foot + QPointF(s.dir * 4.0, -5.5), 8.5, 4.5);
        else
            shoe.addEllipse(foot + QPointF(d * 1.5, -5.5), 6.5, 4.5);
        ink.shape(p, shoe, kShoe);
    }

    void arm(QPainter& p, bool nearArm) const {
        const QPointF hand = nearArm ? s.handNear : s.handFar;
        const QPointF from = nearArm ? shoulderN : shoulderF;
        const double bend = nearArm ? s.elbowNear : s.elbowFar;
        const int d = dirFor(nearArm);
        const bool far = s.view == View::Side && !nearArm;
        drawTube(p, ink, limbPath(from, hand, kArm, bend, d), kArmW, far ? QColor(230, 166, 30) : kShirt);
        // Painted after the sleeve to cover its round end, which stops at the same point.
        QPainterPath glove;
        glove.addEllipse(hand, kGloveR, kGloveR);
        ink.shape(p, glove, far ? kGloveFar : kGlove);
    }

    void torso(QPainter& p) const {
        // The ellipse is 19 high each way from here, so along the axis it runs from 6 below the
        // hip to 32 above it, just past the neck at 30.
        const QPointF c = s.hip + up * 13;
        const double rx = s.view == View::Side ? 13 : 16;
        QTransform t;
        t.translate(c.x(), c.y());
        // Recovers the lean in degrees from the axis. From here on, points given to t are in the
        // body's own frame: origin at its centre, y down along the spine.
        t.rotate(std::atan2(up.x(), -up.y()) * 180 / kPi);
        QPainterPath body;
        body.addEllipse(QPointF(0, 0), rx, 19);
        body = t.map(body);
        ink.shape(p, body, kShirt);
        // Trousers: the lower part of the body, held up by straps in front and behind.
        QPainterPath low;
        // Deliberately larger than the body on both sides and below; the intersection further down
        // trims it to the body's curve.
        low.addRect(QRectF(-rx - 2, 3, 2 * rx + 4, 20));
        QPainterPath bib;
        if (s.view != View::Side)
            bib.addRoundedRect(QRectF(-9, -8, 18, 14), 3, 3);
        else
            bib.addRoundedRect(QRectF(-4 + s.dir * 3, -7, 9, 12), 3, 3);
        // The body is already in image coordinates, so the trousers must be mapped before the two
        // are intersected.
        QPainterPath pants = t.map(low.united(bib)).intersected(body);
        ink.shape(p, pants.simplified(), kTrousers);
        if (s.view == View::Front || s.view == View::Back) {
            QPainterPath straps;
            straps.moveTo(t.map(QPointF(-7, -8)));
            straps.lineTo(t.map(QPointF(-10, -17)));
            straps.moveTo(t.map(QPointF(7, -8)));
            straps.lineTo(t.map(QPointF(10, -17)));
            ink.line(p, straps, 3.5, kTrousers);
            // The buttons are on the chest, so the back view gets the straps alone.
            if (s.view == View::Front) {
                ink.dot(p, t.map(QPointF(-6, -4)), 1.6, QColor(250, 230, 120));
                ink.dot(p, t.map(QPointF(6, -4)), 1.6, QColor(250, 230, 120));
            }
        } else {
            QPainterPath strap;
            strap.moveTo(t.map(QPointF(s.dir * 3.0, -6)));
            strap.lineTo(t.map(QPointF(-s.dir * 2.0, -18)));
            ink.line(p, strap, 3.5, kTrousers);
            ink.dot(p, t.map(QPointF(s.dir * 4.0, -3)), 1.6, QColor(250, 230, 120));
        }
    }

    // Takes a point relative to the head's centre, drawn as if facing right, and places it in the
    // image; d = -1 mirrors it. Only the tilt turns the face: the lean moves the head but does not
    // rotate its features.
    QPointF h(double x, double y, int d) const { return head + rot(QPointF(x * d, y), s.headTilt * d); }

    QPainterPath hairPath(int d) const {
        // Outlines around the head's centre, y upward negative: the spikes come first, then the
        // fringe returns across the forehead. The skull reaches about 19, so a tip at -33 stands
        // some 14 above it.
        static const double side[][2] = {{-18, -6}, {-23, -14}, {-16, -16}, {-15, -27}, {-8, -21}, {-2, -32},
                                         {3, -22},  {10, -28},  {10, -19},  {17, -17},  {17, -8},  {11, -11},
                                         {7, -8},   {3, -12},   {-3, -9},   {-9, -12},  {-13, -7}};
        static const double front[][2] = {{-18, -5}, {-22, -15}, {-14, -17}, {-12, -28}, {-5, -22},
                                          {0, -33},  {5, -22},   {12, -28},  {14, -17},  {22, -15},
                                          {18, -5},  {13, -11},  {8, -8},    {4, -12},   {0, -9},
                                          {-4, -12}, {-8, -8},   {-13, -11}};
        // Seen from behind, the lower edge hangs to y = 11 instead of ending at a fringe, so it
        // covers most of the skull.
        static const double back[][2] = {{-19, 4}, {-23, -12}, {-15, -16}, {-12, -28}, {-5, -22}, {0, -33},
                                         {5, -22}, {12, -28},  {15, -16},  {23, -12},  {19, 4},   {14, 9},
                                         {8, 5},   {4, 11},    {0, 6},     {-4, 11},   {-8, 5},   {-14, 9}};
        QPainterPath path;
        auto add = [&](const auto& pts, size_t n) {
            path.moveTo(h(pts[0][0], pts[0][1], d));
            for (size_t i = 1; i < n; ++i)
                path.lineTo(h(pts[i][0], pts[i][1], d));
            path.closeSubpath();
        };
        if (s.view == View::Side)
            add(side, std::size(side));
        else if (s.view == View::Front)
            add(front, std::size(front));
        else
            add(back, std::size(back));
        return path;
    }

    // The centre c is already placed by h(), but the offsets here are not rotated, so the eye
    // stays upright on a tilted head. Closed, Happy and Squint return early and ignore the look
    // direction.
    void eye(QPainter& p, QPointF c, int d) const {
        QPainterPath white;
        switch (s.eyes) {
        case Eyes::Closed: {
            QPainterPath arc;
            arc.moveTo(c + QPointF(-4, 0));
            arc.quadTo(c + QPointF(0, 3.5), c + QPointF(4, 0));
            ink.line(p, arc, 1.8, kInk);
            return;
        }
        case Eyes::Happy: {
            QPainterPath arc;
            arc.moveTo(c + QPointF(-4, 1.5));
            arc.quadTo(c + QPointF(0, -4), c + QPointF(4, 1.5));
            ink.line(p, arc, 1.8, kInk);
            return;
        }
        case Eyes::Squint: {
            QPainterPath v;
            // The tip points toward d: forward in profile, and away from the nose on both eyes in
            // the front view.
            v.moveTo(c + QPointF(-3.5 * d, -3.5));
            v.lineTo(c + QPointF(3 * d, 0));
            v.lineTo(c + QPointF(-3.5 * d, 3.5));
            ink.line(p, v, 1.8, kInk);
            return;
        }
        default:
            break;
        }
        const double ry = s.eyes == Eyes::Wide ? 6.5 : 5.5;
        white.addEllipse(c, 4.2, ry);
        ink.shape(p, white, Qt::white);
        // In profile the pupil sits 1.5 forward so that he looks ahead, except for Eyes::Side,
        // which takes lookX as it is. lookX is in image direction, not multiplied by d, so
        // mirrored() has to negate it.
        const double lx = s.eyes == Eyes::Side ? s.lookX : s.lookX + (s.view == View::Side ? 1.5 * d : 0);
        ink.dot(p, c + QPointF(lx, s.lookY + 0.5), 2.2, kInk);
    }

    // wdt is half the mouth's width; Oh has a fixed size and ignores it. As y grows downward, a
    // control point with a larger y than the corners makes a smile and a smaller one a frown.
    void mouth(QPainter& p, QPointF c, double wdt) const {
        QPainterPath m;
        switch (s.mouth) {
        case Mouth::Smile:
            m.moveTo(c + QPointF(-wdt, -1.5));
            m.quadTo(c + QPointF(0, 4), c + QPointF(wdt, -1.5));
            ink.line(p, m, 1.8, kInk);
            break;
        case Mouth::Flat:
            m.moveTo(c + QPointF(-wdt * 0.7, 0));
            m.lineTo(c + QPointF(wdt * 0.7, 0));
            ink.line(p, m, 1.8, kInk);
            break;
        case Mouth::Sad:
            m.moveTo(c + QPointF(-wdt, 2.5));
            m.quadTo(c + QPointF(0, -2.5), c + QPointF(wdt, 2.5));
            ink.line(p, m, 1.8, kInk);
            break;
        case Mouth::Oh:
            m.addEllipse(c + QPointF(0, 1), 2.6, 3.2);
            ink.shape(p, m, kMouth);
            break;
        case Mouth::Open:
            m.addEllipse(c + QPointF(0, 1.5), wdt * 0.7, 4.5);
            ink.shape(p, m, kMouth);
            break;
        case Mouth::Grin:
            m.moveTo(c + QPointF(-wdt, -2));
            m.quadTo(c + QPointF(0, 9), c + QPointF(wdt, -2));
            m.closeSubpath();
            ink.shape(p, m, kMouth);
            break;
        }
    }

    void headPart(QPainter& p) const {
        const int d = s.view == View::Side ? s.dir : 1;
        QPainterPath skull;
        skull.addEllipse(head, kHeadR, kHeadR - 0.5);
        if (s.view == View::Side) {
            // The ear in profile: a shell open toward the face, set lower and further back than the
            // eye, with its inner curl, so that it never reads as a second eye.
            QPainterPath ear(h(-4, -2, d));
            ear.cubicTo(h(-9, -5, d), h(-14, -1, d), h(-12.5, 5, d));
            ear.cubicTo(h(-11.5, 9.5, d), h(-7.5, 11.5, d), h(-4.5, 8.5, d));
            ear.closeSubpath();
            QPainterPath curl(h(-6, 0.5, d));
            curl.cubicTo(h(-10, -1, d), h(-11.5, 3.5, d), h(-9, 6, d));
            curl.quadTo(h(-7.5, 7.5, d), h(-6, 6.5, d));
            // The hair goes over the top of the ear, and the nose comes after the face because it
            // sticks out past the skull: 18 + 6.5 = 24.5 against 19. The flattened nose reaches
            // only 21.3 but is taller.
            ink.shape(p, skull, kSkin);
            ink.shape(p, ear, kSkin);
            ink.line(p, curl, 1.4, QColor(196, 118, 96));
            ink.shape(p, hairPath(d), kHair);
            // A sketched dot is solid ink, so cheeks would turn into dark blots.
            if (!s.sketch)
                ink.dot(p, h(4, 7, d), 3.5, kCheek);
            eye(p, h(8, -4, d), d);
            mouth(p, h(9, 11, d), 4.5);
            QPainterPath nose;
            if (s.noseFlat)
                nose.addEllipse(h(18.5, 3, d), 2.8, 8.5);
            else
                nose.addEllipse(h(18, 3, d), 6.5, 6);
            ink.shape(p, nose, kNose);
            if (s.sweat) {
                QPainterPath drop;
                const QPointF c = h(-10, -14, d);
                drop.moveTo(c + QPointF(0, -4));
                drop.quadTo(c + QPointF(3.5, 2), c + QPointF(0, 3));
                drop.quadTo(c + QPointF(-3.5, 2), c + QPointF(0, -4));
                ink.shape(p, drop, QColor(170, 220, 255));
            }
            return;
        }
        // Unlike in profile, the ears go under the skull, which hides their inner halves.
        for (int e : {-1, 1}) {
            QPainterPath ear;
            ear.addEllipse(h(e * 18.5, 2, 1), 4, 5.5);
            ink.shape(p, ear, kSkin);
        }
        ink.shape(p, skull, kSkin);
        ink.shape(p, hairPath(1), kHair);
        // From behind only ears, skull and hair show. The front view below, in turn, does not use
        // noseFlat or sweat.
        if (s.view == View::Back)
            return;
        if (!s.sketch) {
            ink.dot(p, h(-11, 7, 1), 3.5, kCheek);
            ink.dot(p, h(11, 7, 1), 3.5, kCheek);
        }
        eye(p, h(-7, -4, 1), -1);
        eye(p, h(7, -4, 1), 1);
        mouth(p, h(0, 12.5, 1), 6);
        QPainterPath nose;
        nose.addEllipse(h(0, 4, 1), 6, 5.5);
        ink.shape(p, nose, kNose);
    }
};

} // namespace

// Works on its own copy. Positions are reflected about x = 47, so 30 becomes 64, while headShift
// and lookX are offsets and only change sign. Lean and tilt stay as they are because the rig
// multiplies them by dir in the side view.
Pose mirrored(Pose pose) {
    auto flip = [](QPointF& pt) { pt.setX(94 - pt.x()); };
    pose.dir = -pose.dir;
    for (QPointF* pt : {&pose.hip, &pose.handNear, &pose.handFar, &pose.footNear, &pose.footFar})
        flip(*pt);
    pose.headShift.setX(-pose.headShift.x());
    pose.lookX = -pose.lookX;
    return pose;
}

void drawHero(QPainter& p, const Pose& pose) {
    const Rig rig(pose);
    switch (pose.view) {
    case View::Side:
        // Painted from far to near: the torso covers the tops of the legs, and the near arm comes
        // last so that it can pass in front of the body and the face.
        rig.arm(p, false);
        rig.leg(p, false);
        rig.leg(p, true);
        rig.torso(p);
        rig.headPart(p);
        rig.arm(p, true);
        break;
    case View::Front:
        rig.leg(p, true);
        rig.leg(p, false);
        rig.torso(p);
        rig.arm(p, true);
        rig.arm(p, false);
        // The head comes after the arms, so raised hands go behind it.
        rig.headPart(p);
        break;
    case View::Back:
        rig.leg(p, true);
        rig.leg(p, false);
        // Seen from behind, the arms come before the torso, so hands held in front of him are
        // hidden by his body.
        rig.arm(p, true);
        rig.arm(p, false);
        rig.torso(p);
        rig.headPart(p);
        break;
    }
}

QImage heroFrame(int w, int h, int scale, const Pose& pose, const Prop& behind, const Prop& front) {
    QImage img = blankSprite(w * scale, h * scale);
    QPainter p;
    beginSmooth(p, img, scale);
    // Poses are always written in a 92 by 133 box. The axes scale separately, so a frame of other
    // proportions stretches the figure.
    p.scale(w / 92.0, h / 133.0);
    // Either prop may be empty. Both draw in pose units; nothing is saved around the call, so a
    // prop that changes the transform must restore it or the hero moves too.
    if (behind)
        behind(p);
    drawHero(p, pose);
    if (front)
        front(p);
    // Painting must be finished before the pixels are reworked directly.
    p.end();
    hardenAlpha(img);
    return img;
}

} // namespace art
