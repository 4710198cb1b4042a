// SPDX-License-Identifier: GPL-3.0-or-later
// Overview pictures for the artist's own eyes: a labelled grid of every picture, and small scenes that
// place the sprites exactly as the game does (hero layer 92×133 at 64·(col−1)−15, 64·(row−1)−63; carried
// item 70×70 at −43/+69, +55; explosion 71×100 at −4, −18 of its cell; balloons keyed red).
#include "contact.h"

#include <QFont>
#include <QPainterPath>

#include <cstring>
#include <map>

namespace art {
namespace {

using Catalogue = std::map<QString, QImage>;

// Turns the finished pictures into a contact sheet and a set of scenes. Each scene is a panel: its
// field is built from rows of characters, sprites are then pasted over it in field coordinates,
// and the panels are laid out in a captioned grid. Pictures are looked up by path in one shared
// catalogue, which has to outlive the panels. The hero's layer in row 1 starts at y −63, so 72
// rows hold it with 9 to spare.
constexpr int kTop = 72; // room above row 1 for the part of the hero that rises over his cell

QImage checker(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(236, 236, 244) : qRgb(200, 200, 214));
    return img;
}

// Copies the opaque pixels of `src` (as the game blends a 0/255-alpha sprite) into `dst` at `at`.
void blend(QImage& dst, const QImage& src, QPoint at) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // Sprites may hang over the edges of a panel, so each target pixel is tested and those
            // outside are dropped.
            const QPoint d = at + QPoint(x, y);
            if (!dst.rect().contains(d))
                continue;
            // A picture without an alpha channel is copied whole. A partly transparent pixel is
            // skipped, not mixed.
            const QRgb px = src.pixel(x, y);
            if (!src.hasAlphaChannel() || qAlpha(px) == 255)
                dst.setPixel(d, px | 0xff000000u);
        }
}

// Copies every pixel except those of the key colour, at the picture's own size. The key is made
// opaque for the comparison because pixel() reports alpha 255 for pictures without an alpha
// channel.
void keyed(QImage& dst, const QImage& src, QPoint at, QRgb key) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QPoint d = at + QPoint(x, y);
            if (dst.rect().contains(d) && src.pixel(x, y) != (key | 0xff000000u))
                dst.setPixel(d, src.pixel(x, y));
        }
}

// One captioned scene. A digit in `rows` puts an item in that cell, and a character that is no
// item kind, such as '.', leaves it empty. There must be at least one row, and each must be as
// long as the first, whose length sets the number of columns.
struct Panel {
    QString caption;
    QImage img;
    // Held by reference, so the catalogue must live as long as the panel. It also means a panel
    // can be constructed from another but not assigned.
    const Catalogue& cat;

    Panel(const Catalogue& c, QString cap, const std::vector<const char*>& rows)
        : caption(std::move(cap)), cat(c) {
        const int cols = int(strlen(rows[0]));
        img = QImage(cols * 64, kTop + int(rows.size()) * 64, QImage::Format_ARGB32);
        QImage field(cols * 64, int(rows.size()) * 64, QImage::Format_ARGB32);
        field.fill(kCellGrey);
        for (size_t r = 0; r < rows.size(); ++r)
            for (int col = 0; col < cols; ++col)
                if (IsItemKind(rows[r][col] - '0')) {
                    // The digits count from 1 and itemPath from 0: '3' fetches the picture of kind
                    // 2.
                    const QImage& item = cat.at(itemPath(rows[r][col] - '1'));
                    // Alpha is forced to opaque here, so transparent pixels show the RGB they
                    // carry. The loop reads 64×64 pixels, so the catalogue must hold items drawn
                    // at scale 1.
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x)
                            field.setPixel(col * 64 + x, int(r) * 64 + y, item.pixel(x, y) | 0xff000000u);
                }
        // The strip above row 1 gets a colour of its own, which shows where the field begins.
        img.fill(QColor(246, 244, 236));
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                img.setPixel(x, kTop + y, field.pixel(x, y));
    }

    // Columns and rows count from 1. Cell (1,1) gives (−15, −63): the 92 wide layer reaches 15
    // pixels left of the cell and 13 right of it, and soles on layer row 126 land on row 63, the
    // cell's last.
    static QPoint heroAt(int col, int row) { return {64 * (col - 1) - 15, 64 * (row - 1) - 63}; }
    // Takes field coordinates and adds kTop itself, so callers must not. A name missing from the
    // catalogue makes at() throw std::out_of_range.
    void at(const QString& name, QPoint fieldPos, QSize size) {
        blend(img, squeeze(cat.at(name), size.width(), size.height()), fieldPos + QPoint(0, kTop));
    }
    void hero(const QString& name, int col, int row, QPoint d = {}) {
        at(name, heroAt(col, row) + d, {92, 133});
    }
    // `kind` counts from 0 here, unlike the digits of the field. Any shift `d` given to the hero
    // must be given here too, or the item parts from his hands.
    void carried(int kind, int col, int row, bool right, QPoint d = {}) {
        at(itemPath(kind), heroAt(col, row) + d + QPoint(right ? 69 : -43, 55), {70, 70});
    }
    void balloon(const QString& name, int col, int row, bool right) {
        const QPoint layer = heroAt(col, row);
        const QImage& b = cat.at(name);
        // Both sides overlap the 92 wide layer by 20 pixels: the right balloon starts at 72, and
        // the left one ends at 20 whatever its width. This bypasses `at`, so kTop is added here.
        keyed(img, b, layer + QPoint(right ? 72 : -b.width() + 20, kTop), qRgb(255, 0, 0));
    }
};

// Places the panels in rows of `perRow`, which must be above 0 for the loop to advance. Positions
// are worked out first because the canvas size must be known before painting starts.
QImage arrange(std::vector<Panel>& panels, int perRow) {
    const int gap = 14, label = 18;
    int width = 0, height = gap;
    std::vector<QPoint> places;
    for (size_t i = 0; i < panels.size(); i += perRow) {
        int x = gap, rowH = 0;
        for (size_t j = i; j < std::min(panels.size(), i + perRow); ++j) {
            // The stored point is the picture's corner, with the label's room above it. Two panels
            // 320 wide stand at x 14 and 348 and give a width of 682.
            places.push_back({x, height + label});
            x += panels[j].img.width() + gap;
            rowH = std::max(rowH, panels[j].img.height() + label);
        }
        width = std::max(width, x);
        // The tallest panel of a row sets where the next row begins.
        height += rowH + gap;
    }
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(255, 255, 255));
    QPainter p(&out);
    // Qt substitutes another font when this one is not installed, so the captions may look
    // different between machines.
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    for (size_t i = 0; i < panels.size(); ++i) {
        p.drawImage(places[i], panels[i].img);
        p.setPen(Qt::black);
        p.drawText(places[i] + QPoint(0, -5), panels[i].caption);
        p.setPen(QColor(120, 120, 120));
        // drawRect covers one pixel more than the rectangle's width and height, so growing it only
        // to the top left puts the frame just outside the picture on all four sides.
        p.drawRect(QRect(places[i], panels[i].img.size()).adjusted(-1, -1, 0, 0));
    }
    return out;
}

std::vector<Panel> walkScenes(const Catalogue& c) {
    std::vector<Panel> v;
    for (bool right : {true, false}) {
        const QString s = right ? "Right" : "Left";
        Panel walk(c, QString("walk %1: A B C B, 16 px apart").arg(s.toLower()), {".....", "....."});
        const char* frames[] = {"A", "B", "C", "B"};
        for (int i = 0; i < 4; ++i) {
            // Walking left, the first frame stands farthest right, so the frames follow each other
            // in the direction he walks.
            const int step = right ? i : 3 - i;
            walk.hero(QString("Animation/im%1%2.png").arg(s, frames[i]), 2, 2, {step * 40, 0});
        }
        v.push_back(std::move(walk));
    }
    // He stands on the floor, then on two items, then on one item twice. His row is always the one
    // above the top item of his column.
    Panel stand(c, "standing on stacks", {".....", ".2...", ".14.3"});
    stand.hero("Animation/imLeftB.png", 1, 3);
    stand.hero("Animation/imRightB.png", 2, 1);
    stand.hero("Animation/imLeftB.png", 3, 2);
    stand.hero("Animation/imRightB.png", 5, 2);
    v.push_back(std::move(stand));
    for (int kind = 0; kind < kItemKindCount; ++kind)
        for (bool right : {true, false}) {
            const QString s = right ? "Right" : "Left";
            Panel carry(c, QString("carry %1, kind %2").arg(s.toLower()).arg(kind + 1), {"....", "...."});
            carry.hero(QString("Animation/Carry%1Frame2.png").arg(s), right ? 1 : 4, 2);
            carry.carried(kind, right ? 1 : 4, 2, right);
            // Row 1 moved down by 64 is exactly the place of row 2: −63 + 64 = 1.
            carry.hero(QString("Animation/Carry%1Frame1.png").arg(s), right ? 3 : 2, 1, {0, 64});
            carry.carried(kind, right ? 3 : 2, 1, right, {0, 64});
            v.push_back(std::move(carry));
        }
    // In column 1 the layer starts at x −15, so its first 15 columns are cut off. In the last
    // column of the next panel 13 are cut on the right.
    Panel left(c, "imLe at the left edge", {"...", "..."});
    left.hero("Animation/imLe.png", 1, 2);
    v.push_back(std::move(left));
    Panel rightEdge(c, "imRi at the right edge", {"...", "..."});
    rightEdge.hero("Animation/imRi.png", 3, 2);
    v.push_back(std::move(rightEdge));
    return v;
}

std::vector<Panel> climbScenes(const Catalogue& c) {
    std::vector<Panel> v;
    for (bool right : {true, false}) {
        const QString s = right ? "R" : "L";
        const int col = right ? 1 : 3;
        // Offsets from the starting cell for frames 1 to 4. The last equals one cell across and
        // one up, so frame 4 and the standing picture of frame 5 share cell (2,2).
        const QPoint moves[] = {{0, 0}, {0, -64}, {0, -89}, {right ? 64 : -64, -64}};
        for (int f = 1; f <= 5; ++f) {
            Panel p(c, QString("climb %1, frame %2").arg(s).arg(f), {"...", "...", ".1."});
            if (f <= 4)
                p.hero(QString("DLLForm/imKlimb%1%2.png").arg(s).arg(f), col, 3, moves[f - 1]);
            else
                p.hero(right ? "Animation/imRightB.png" : "Animation/imLeftB.png", 2, 2);
            v.push_back(std::move(p));
        }
    }
    return v;
}

std::vector<Panel> actionScenes(const Catalogue& c) {
    std::vector<Panel> v;
    // The item being set is part of the field, already in its final cell (2,2), and the hero
    // stands beside the stack.
    Panel thr(c, "imThrowR: item set on the stack in front", {"...", ".3.", ".1."});
    thr.hero("DLLForm/imThrowR.png", 1, 3);
    v.push_back(std::move(thr));
    Panel thl(c, "imThrowL", {"...", ".3.", ".1."});
    thl.hero("DLLForm/imThrowL.png", 3, 3);
    v.push_back(std::move(thl));
    Panel drop(c, "imRightDn and the falling item", {"...", "1..", "1..", "1.."});
    drop.hero("DLLForm/imRightDn.png", 1, 1);
    // Column 2, one and a half cells down, so the item is caught between two rows.
    drop.at("fmMain/imNoshax.png", {64, 96}, {64, 64});
    v.push_back(std::move(drop));
    Panel dropL(c, "imLeftDn", {"...", "..4", "..4", "..4"});
    dropL.hero("DLLForm/imLeftDn.png", 3, 1);
    v.push_back(std::move(dropL));
    for (int f = 1; f <= 5; ++f) {
        // The usual smash: the item lands on the bottom row, right on the field's edge. The layer
        // stands 4 left of and 18 above the falling item, which is one pixel into the cell.
        Panel ex(c, QString("imEx%1 on the bottom row").arg(f), {"...", "...", "..."});
        // This gives (61, 111). The picture would end at y 211, but the field ends at 192, so its
        // last 19 rows are cut off.
        ex.at(QString("DLLForm/imEx%1.png").arg(f), {64 + 1 - 4, 128 + 1 - 18}, {71, 100});
        v.push_back(std::move(ex));
    }
    const char* families[][2] = {
        {"imBrumziR", "imBrumziL"}, {"imQwenkR", "imQwenkL"}, {"imBibabobur", "imBibabobuL"}};
    for (auto& fam : families) {
        // The speakers stand in the outermost columns, so both balloons open toward the middle.
        Panel say(c, QString("imFace with %1 and %2").arg(fam[0], fam[1]), {"......", "......"});
        say.hero("DLLForm/imFace.png", 1, 2);
        say.balloon(QString("DLLForm/%1.png").arg(fam[0]), 1, 2, true);
        say.hero("DLLForm/imFace.png", 6, 2);
        say.balloon(QString("DLLForm/%1.png").arg(fam[1]), 6, 2, false);
        v.push_back(std::move(say));
    }
    for (int f = 0; f < 4; ++f) {
        Panel look(c, QString("imLookatme%1").arg(f), {"..", ".."});
        look.hero(QString("DLLForm/imLookatme%1.png").arg(f), 1, 2);
        v.push_back(std::move(look));
    }
    Panel down(c, "step down: imBackSide1, then imBackside0 64 lower", {"....", "....", "1..."});
    down.hero("DLLForm/imBackSide1.png", 2, 2);
    // The names are catalogue keys and compare with case, so the two spellings of "side" must stay
    // as they are. Two columns between the figures keep them from overlapping.
    down.hero("DLLForm/imBackside0.png", 4, 3);
    v.push_back(std::move(down));
    Panel fly(c, "imZont falling, 0 / 32 / 64 px, then landed", {".....", ".....", "1...."});
    // Each stage also moves one column on, to keep the figures apart. The third is 64 lower, the
    // height of row 3, where the landed figure stands.
    for (int i = 0; i < 3; ++i)
        fly.hero("fmAnim0/imZont.png", 1 + i, 2, {i * 16, i * 32});
    fly.hero("Animation/imRightB.png", 5, 3);
    v.push_back(std::move(fly));
    return v;
}

std::vector<Panel> winScene(const Catalogue& c) {
    std::vector<Panel> v;
    Panel win(c, "the win: imYouWin and the banner (768x128 shown at 0,18)",
              {"............", "............", "............", "............", "............", "..........2.",
               ".....1....23", "..2.13...323"});
    win.hero("DLLForm/imYouWin.png", 6, 6);
    // Cuts the top left part out without scaling. Its 768 pixels are the full width of the 12
    // columns.
    QImage banner = c.at("DLLForm/imYouWinTXT.png").copy(0, 0, 768, 128);
    // Drawn after the hero, so the banner lies over him wherever it is not cell grey.
    keyed(win.img, banner, {0, kTop + 18}, kCellGrey.rgb());
    v.push_back(std::move(win));
    return v;
}

QImage contactSheet(const std::vector<Picture>& all) {
    const int cellW = 232, cellH = 236, perRow = 6;
    // Rounds up, so 7 pictures take 2 rows.
    const int rows = int(all.size() + perRow - 1) / perRow;
    QImage out(perRow * cellW, rows * cellH, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    for (size_t i = 0; i < all.size(); ++i) {
        const QImage& img = all[i].image;
        const QPoint cell(int(i % perRow) * cellW, int(i / perRow) * cellH);
        // Pictures up to 100 on their longer side are doubled, those up to 210 stay as they are,
        // and larger ones shrink to 210: 420×100 becomes 210×50. All of these fit the cell beside
        // the margin and under the caption.
        double f = 1;
        const int big = std::max(img.width(), img.height());
        if (big > 210)
            f = 210.0 / big;
        else if (big <= 100)
            f = 2;
        const QSize sz(int(img.width() * f), int(img.height() * f));
        const QPoint at = cell + QPoint(8, 20);
        // The checkerboard goes under pictures with an alpha channel, so that transparent areas
        // can be told from painted ones.
        if (img.hasAlphaChannel())
            p.drawImage(at, checker(sz.width(), sz.height()));
        p.drawImage(at, squeeze(img, sz.width(), sz.height()));
        p.setPen(Qt::black);
        // The caption gives the picture's real size, not the size it is shown at.
        p.drawText(cell + QPoint(8, 14),
                   QString("%1 %2x%3").arg(all[i].path).arg(img.width()).arg(img.height()));
    }
    return out;
}

} // namespace

// If a path occurs twice, the scenes use the later picture while the sheet shows both. `all` must
// contain every picture the scenes name, or the lookup throws.
std::vector<Picture> contactPictures(const std::vector<Picture>& all) {
    Catalogue cat;
    for (const Picture& pic : all)
        cat[pic.path] = pic.image;
    std::vector<Picture> out{{"contact-sheet.png", contactSheet(all)}};
    struct Set {
        const char* name;
        std::vector<Panel> panels;
        int perRow;
    };
    Set sets[] = {{"scene-walk-carry", walkScenes(cat), 4},
                  {"scene-climb", climbScenes(cat), 5},
                  {"scene-actions", actionScenes(cat), 4},
                  {"scene-win", winScene(cat), 1}};
    for (Set& s : sets) {
        QImage one = arrange(s.panels, s.perRow);
        out.push_back({QString("%1-1x.png").arg(s.name), one});
        // Doubling by nearest pixel turns each pixel into a 2×2 block, so single pixels can be
        // inspected without blur.
        out.push_back({QString("%1-2x.png").arg(s.name), squeeze(one, one.width() * 2, one.height() * 2)});
    }
    return out;
}

} // namespace art
