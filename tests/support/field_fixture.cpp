// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/field_fixture.h"

#include "flow/ExUnit.h"
#include "flow/NwGmUnit.h"
#include "game/MainUnit_Hero.h"

#include <sstream>
#include <stdexcept>

namespace fieldtest {

// The picture is read in one pass. `r` is the row being filled and `c` the number of cells read in
// it so far, so `endLine` can demand exactly 12 before it steps on. Cells are written as they are
// read, after the clear, so a picture that throws halfway leaves `Game.Cells` partly filled.
Cell arrangeCells(Rows rows) {
    Game.Cells.clear();
    Cell hero;
    int r = 1, c = 0;
    auto endLine = [&] {
        if (c != kCols)
            throw std::invalid_argument("a field line holds 12 cells");
        ++r;
        c = 0;
    };
    for (char ch : rows) {
        if (ch == '\n') {
            endLine();
            continue;
        }
        if (ch == ' ')
            continue;
        // Tested before the cell is written, so a ninth line never reaches `Cells`. A blank extra
        // line fails as well, in `endLine`, with 0 cells instead of 12.
        if (r > kRows)
            throw std::invalid_argument("the field has 8 rows");
        // Counts the cell first: from here `c` is this character's own column, 1 to 12, and a
        // thirteenth throws before it can be stored.
        if (++c > kCols)
            throw std::invalid_argument("a field line holds 12 cells");
        if (ch == 'H') {
            // Columns start at 1, so a `col` of 0 means that no 'H' has been met yet.
            if (hero.col != 0)
                throw std::invalid_argument("the field holds one hero");
            // Nothing is written to `Cells` for the hero; his cell stays as the clear left it.
            hero = {c, r};
        } else if (ch == '#') {
            Game.Cells(r, c) = 1;
        } else if (ch >= '1' && ch <= '9' && IsItemKind(ch - '0')) {
            Game.Cells(r, c) = Byte(ch - '0');
        } else if (ch != '.') {
            throw std::invalid_argument("a cell is '.', '#', an item kind's digit or 'H'");
        }
    }
    // The last line may end without its newline.
    if (c != 0)
        endLine();
    // Each finished line moves `r` on by one from 1, so eight lines leave it at 9. Seven leave 8,
    // and the picture is refused as too short.
    if (r != kRows + 1)
        throw std::invalid_argument("the field has 8 rows");
    return hero;
}

tk::ImageView* itemSprite(Byte kind) {
    tk::ImageView* sprite = ItemSprite(kind);
    if (!sprite)
        throw std::invalid_argument("no such item kind");
    return sprite;
}

bool shows(const tk::BitmapLayer& layer, const tk::ImageView* sprite) {
    // Only the images are compared; the layer's draw mode, tag and location play no part.
    return layer.bitmap().image() == sprite->bitmap().image();
}

// The order matters at the end: the carried item's place is worked out from `Game.ManRect`, so
// `PlaceMan` has to come before it.
void placeHero(int col, int row, Byte facing, Byte carried) {
    // `inside` takes the row first, the other way round from this function's own parameters. The
    // test comes before the casts to Byte, which could otherwise wrap a wild value into the field
    // (257 would become 1).
    if (!TCells::inside(row, col))
        throw std::invalid_argument("the hero stands inside the field");
    Game.ManCol = Byte(col);
    Game.ManRow = Byte(row);
    Game.Facing = facing;
    const bool carrying = carried != 0;
    // Set as a pair, because `checkInvariants` reports any difference between the two flags.
    Game.PickUpMode = Game.NoshaHeld = carrying;
    ManLayer->setBitmap(standingSprite(facing, carrying)->bitmap());
    PlaceMan(heroRect(col, row));
    SetWalkPace(carrying);
    if (carrying) {
        // An unknown kind throws here, when the hero and both flags have already been changed. The
        // blend mode set next is one that `checkInvariants` demands of a visible carried item.
        tk::Bitmap32 item = itemSprite(carried)->bitmap();
        item.setDrawMode(tk::DrawMode::Blend);
        NoshaLayer->setBitmap(item);
        NoshaLayer->setTag(carried);
        NoshaLayer->setLocation(carryRect(Game.ManRect, facing));
        NoshaLayer->setVisible(true);
    } else {
        NoshaLayer->setVisible(false);
    }
}

void arrange(Rows rows, Byte facing, Byte carried) {
    // By the time a missing hero is noticed, the field has already been replaced.
    const Cell hero = arrangeCells(rows);
    if (hero.col == 0)
        throw std::invalid_argument("the field shows no hero");
    placeHero(hero.col, hero.row, facing, carried);
}

// The text need not equal the picture given to `arrange`: a '#' comes back as '1', and the hero,
// who is not kept in `Cells`, comes back as '.'.
std::string cellsText() {
    std::string text;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const Byte v = Game.Cells(r, c);
            text += v == kEmpty ? '.' : IsItemKind(v) ? char('0' + v) : '?';
        }
        text += '\n';
    }
    return text;
}

namespace {

std::string rectText(const tk::FloatRect& r) {
    std::ostringstream out;
    out << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    return out.str();
}

bool running(const tk::Timer* timer) {
    return timer->running();
}

} // namespace

// Violations are collected, not thrown, so one broken state may give several lines. Checks that an
// animation may rightly upset are skipped while it runs.
std::vector<std::string> checkInvariants(int itemsLeft) {
    std::vector<std::string> bad;
    auto fail = [&bad](const std::string& text) { bad.push_back(text); };

    if (Game.ManRow < 1 || Game.ManRow > kRows)
        fail("ManRow " + std::to_string(Game.ManRow) + " outside 1…8");
    if (Game.ManCol < 1 || Game.ManCol > kCols)
        fail("ManCol " + std::to_string(Game.ManCol) + " outside 1…12");
    if (Game.Facing > 1)
        fail("Facing " + std::to_string(Game.Facing));
    if (Game.PickUpMode != Game.NoshaHeld)
        fail("PickUpMode and Game.NoshaHeld differ");

    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if (Game.Cells(r, c) != kEmpty && !IsItemKind(Game.Cells(r, c)))
                fail("cell " + std::to_string(r) + "," + std::to_string(c) + " holds " +
                     std::to_string(Game.Cells(r, c)));

    // From here on the forms and layers are read through their globals, so they must have been
    // created.
    TfmMain& m = *fmMain;
    // The slide is the one animation that shows a column on its way down.
    if (!running(m.tmRebuild)) {
        // Row 1 is the top. An item in row 3 with row 4 empty beneath it is reported at row 4, the
        // gap and not the item.
        for (int c = 1; c <= kCols; ++c)
            for (int r = 2; r <= kRows; ++r)
                if (Game.Cells(r, c) == kEmpty && Game.Cells(r - 1, c) != kEmpty)
                    fail("column " + std::to_string(c) + " not settled at row " + std::to_string(r));
    }

    if (itemsLeft >= 0) {
        const int held = Game.NoshaHeld ? 1 : 0;
        const int falling = running(m.tmDrop) ? 1 : 0;
        // With 20 items placed and 3 smashed, 17 are expected: say 15 in the field, one carried
        // and one falling. A running `tmDrop` stands for exactly one item.
        const int total = Game.Cells.count() + held + falling;
        if (total != itemsLeft)
            fail("items: " + std::to_string(Game.Cells.count()) + " in the field + " + std::to_string(held) +
                 " carried + " + std::to_string(falling) + " falling, expected " + std::to_string(itemsLeft));
    }

    // The lock is taken only by the step-down, the fall, the win show and a
    // question over an untimed game.
    const bool lockTaken = running(m.tmDown) || running(m.tmFly) || running(m.tmWaitFor) ||
                           fmNewGm->visible() || fmExit->visible();
    // This works one way only: while something may hold the lock, either state of `mmEnabler` is
    // accepted.
    if (!lockTaken && !m.mmEnabler->checked())
        fail("the input lock is on with no step-down, fall or win show running");
    if (!lockTaken && !m.pnPause->visible()) {
        for (tk::MenuItem* item : {m.mmPickUp, m.mmUp, m.mmBTLeft, m.mmBTRight, m.mmDown})
            if (item->enabled() != m.mmEnabler->checked())
                fail(item->name().toStdString() + " enabled differs from the lock");
    }

    // The carried item never shows on a grey square.
    if (Game.NoshaHeld && NoshaLayer->visible() && NoshaLayer->bitmap().drawMode() != tk::DrawMode::Blend)
        fail("the carried item is not blended");

    // The controls show what the game decides from.
    if (!(ManLayer->location() == Game.ManRect))
        fail("hero layer at " + rectText(ManLayer->location()) + ", the game has him at " +
             rectText(Game.ManRect));
    if (m.lbTime->visible() != Session.Timed)
        fail(Session.Timed ? "a timed game without its clock" : "an untimed game shows a clock");
    // The bar stops at its maximum: with a maximum of 50 and 53 smashed it must show 50.
    if (m.pbDestruct->position() != std::min(Game.Smashed, m.pbDestruct->max()))
        fail("the progress bar shows " + std::to_string(m.pbDestruct->position()) + " of " +
             std::to_string(Game.Smashed) + " smashed");
    if (m.tmDrop->enabled() && m.imNoshax->top() != Game.Falling.top)
        fail("the falling item shown at " + std::to_string(m.imNoshax->top()) + ", falling at " +
             std::to_string(Game.Falling.top));

    // The ranges are tested again because a position reported above is still in the variables, and
    // the checks below look up cells with it.
    if (!HeroBusy() && Game.ManCol >= 1 && Game.ManCol <= kCols && Game.ManRow >= 1 && Game.ManRow <= kRows) {
        const tk::FloatRect want = heroRect(Game.ManCol, Game.ManRow);
        if (!(Game.ManRect == want))
            fail("hero at " + rectText(Game.ManRect) + ", his cell gives " + rectText(want));
        // On row 8 this asks for row 9, below the field, so a hero on the floor passes only
        // because `at` answers something other than `kEmpty` there.
        if (Game.Cells.at(Game.ManRow + 1, Game.ManCol) == kEmpty)
            fail("hero at rest over an empty cell");
        if (Game.NoshaHeld) {
            if (!NoshaLayer->visible())
                fail("carrying with the carried item hidden");
            else if (!(NoshaLayer->location() == carryRect(Game.ManRect, Game.Facing)))
                fail("carried item at " + rectText(NoshaLayer->location()));
        }
    }
    return bad;
}

// The handler put on the button captures `this`, so the counter must stay where it is for as long
// as the handler is installed. Counters nested on one button have to go in reverse order, since
// each puts back the handler it found.
ButtonClicks::ButtonClicks(tk::Button* button, bool passOn)
    : button_(button), widget_(button->widget()), original_(button->onClick) {
    button_->onClick = [this, passOn](tk::Component* sender) {
        ++count_;
        if (passOn && original_)
            original_(sender);
    };
}

// `button_` is a plain pointer and cannot tell that its button has gone. The QPointer turns null
// when the widget is destroyed, and the button is then left alone.
ButtonClicks::~ButtonClicks() {
    // A test may tear the forms down, or start afresh, before the counter goes.
    if (widget_)
        button_->onClick = original_;
}

// Reads `fmMain` at once, so the forms must exist. `passOn` keeps its default, and the button's
// own handler still runs.
SmashCounter::SmashCounter() : ButtonClicks(fmMain->btExplode) {}

} // namespace fieldtest
