// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/field_fixture.h"

#include "flow/ExUnit.h"
#include "flow/NwGmUnit.h"
#include "game/MainUnit_Hero.h"

#include <sstream>
#include <stdexcept>

namespace fieldtest {

// Sets up game positions for tests from text drawings and checks that the game's state holds
// together. arrange has arrangeCells parse the drawing into Cells, then placeHero brings the
// hero's globals, both layers and the move timer into line with it. checkInvariants later compares
// those same globals, layers and timers, and collects a message for each broken rule instead of
// throwing. The main form and the layers must exist before placeHero or checkInvariants is called.
Cell arrangeCells(Rows rows) {
    Cells.clear();
    Cell hero;
    int r = 1, c = 0;
    auto endLine = [&] {
        // A blank line fails here too, since it ends with c still 0.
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
        if (r > kRows)
            throw std::invalid_argument("the field has 8 rows");
        // Counting before use makes c the 1-based column of this character; spaces were skipped
        // above and take up no column.
        if (++c > kCols)
            throw std::invalid_argument("a field line holds 12 cells");
        if (ch == 'H') {
            if (hero.col != 0)
                throw std::invalid_argument("the field holds one hero");
            // Cell takes the column first, whereas Cells takes the row first. The hero's own cell
            // stays empty in Cells.
            hero = {c, r};
        } else if (ch == '#') {
            Cells(r, c) = 1;
        } else if (ch >= '1' && ch <= '4') {
            Cells(r, c) = Byte(ch - '0');
        } else if (ch != '.') {
            throw std::invalid_argument("a cell is '.', '#', '1'…'4' or 'H'");
        }
    }
    // The last line may end without its newline.
    if (c != 0)
        endLine();
    // r already points past the last finished line, so eight full lines leave it at 9; fewer lines
    // are caught here.
    if (r != kRows + 1)
        throw std::invalid_argument("the field has 8 rows");
    return hero;
}

tk::ImageView* itemSprite(Byte kind) {
    tk::ImageView* sprite = ItemSprite(kind);
    if (!sprite)
        throw std::invalid_argument("an item kind is 1 to 4");
    return sprite;
}

bool shows(const tk::BitmapLayer& layer, const tk::ImageView* sprite) {
    return layer.bitmap().image() == sprite->bitmap().image();
}

// Puts the hero at rest in a cell; carried is 0 for empty hands or an item kind from 1 to 4.
void placeHero(int col, int row, Byte facing, Byte carried) {
    if (!TCells::inside(row, col))
        throw std::invalid_argument("the hero stands inside the field");
    ManCol = Byte(col);
    ManRow = Byte(row);
    Facing = facing;
    const bool carrying = carried != 0;
    // The two flags are set together because checkInvariants demands that they agree.
    PickUpMode = NoshaHeld = carrying;
    ManLayer->setBitmap(standingSprite(facing, carrying)->bitmap());
    ManLayer->setLocation(heroRect(col, row));
    fmMain->tmMove->setInterval(carrying ? 110 : 70);
    if (carrying) {
        tk::Bitmap32 item = itemSprite(carried)->bitmap();
        // Blend has to be set before the layer takes the bitmap, as checkInvariants reads the mode
        // from the layer's bitmap.
        item.setDrawMode(tk::DrawMode::Blend);
        NoshaLayer->setBitmap(item);
        NoshaLayer->setTag(carried);
        // The item's place is worked out from the hero layer, so that layer must have been located
        // first.
        NoshaLayer->setLocation(carryRect(ManLayer->location(), facing));
        NoshaLayer->setVisible(true);
    } else {
        NoshaLayer->setVisible(false);
    }
}

void arrange(Rows rows, Byte facing, Byte carried) {
    const Cell hero = arrangeCells(rows);
    // Column 0 is how arrangeCells reports a drawing without an 'H'; Cells has been refilled by
    // then.
    if (hero.col == 0)
        throw std::invalid_argument("the field shows no hero");
    placeHero(hero.col, hero.row, facing, carried);
}

std::string cellsText() {
    std::string text;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const Byte v = Cells(r, c);
            // The hero isn't drawn, a '#' given to arrangeCells comes back as '1', and a value
            // above 4 shows as '?'.
            text += v == kEmpty ? '.' : v <= 4 ? char('0' + v) : '?';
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

// An empty result means that no rule was broken. A negative itemsLeft skips the item count, for
// tests that don't know the total.
std::vector<std::string> checkInvariants(int itemsLeft) {
    std::vector<std::string> bad;
    auto fail = [&bad](const std::string& text) { bad.push_back(text); };

    if (ManRow < 1 || ManRow > kRows)
        fail("ManRow " + std::to_string(ManRow) + " outside 1…8");
    if (ManCol < 1 || ManCol > kCols)
        fail("ManCol " + std::to_string(ManCol) + " outside 1…12");
    if (Facing > 1)
        fail("Facing " + std::to_string(Facing));
    if (PickUpMode != NoshaHeld)
        fail("PickUpMode and NoshaHeld differ");

    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if (Cells(r, c) > 4)
                fail("cell " + std::to_string(r) + "," + std::to_string(c) + " holds " +
                     std::to_string(Cells(r, c)));

    TfmMain& m = *fmMain;
    // The slide is the one animation that shows a column on its way down.
    if (!running(m.tmRebuild)) {
        // Rows start at 2 because each cell is compared with the one above: an item in row 3 over
        // an empty row 4 is reported at row 4.
        for (int c = 1; c <= kCols; ++c)
            for (int r = 2; r <= kRows; ++r)
                if (Cells(r, c) == kEmpty && Cells(r - 1, c) != kEmpty)
                    fail("column " + std::to_string(c) + " not settled at row " + std::to_string(r));
    }

    if (itemsLeft >= 0) {
        const int held = NoshaHeld ? 1 : 0;
        // An item on its way down counts as one while tmDrop runs: 10 in the field, 1 carried and
        // 1 falling must make 12.
        const int falling = running(m.tmDrop) ? 1 : 0;
        const int total = Cells.count() + held + falling;
        if (total != itemsLeft)
            fail("items: " + std::to_string(Cells.count()) + " in the field + " + std::to_string(held) +
                 " carried + " + std::to_string(falling) + " falling, expected " + std::to_string(itemsLeft));
    }

    // The lock is taken only by the step-down, the fall, the win show and a
    // question over an untimed game.
    const bool lockTaken = running(m.tmDown) || running(m.tmFly) || running(m.tmWaitFor) ||
                           fmNewGm->visible() || fmExit->visible();
    // An unchecked mmEnabler means the lock is on, so it must be checked whenever nothing above
    // accounts for the lock.
    if (!lockTaken && !m.mmEnabler->checked())
        fail("the input lock is on with no step-down, fall or win show running");
    // The move commands must follow mmEnabler one by one; they aren't compared while the pause
    // panel shows.
    if (!lockTaken && !m.pnPause->visible()) {
        for (tk::MenuItem* item : {m.mmPickUp, m.mmUp, m.mmBTLeft, m.mmBTRight, m.mmDown})
            if (item->enabled() != m.mmEnabler->checked())
                fail(item->name().toStdString() + " enabled differs from the lock");
    }

    // The carried item never shows on a grey square.
    if (NoshaHeld && NoshaLayer->visible() && NoshaLayer->bitmap().drawMode() != tk::DrawMode::Blend)
        fail("the carried item is not blended");

    // Between cells the layer needn't match ManCol and ManRow, so only a resting hero is measured.
    // The range test keeps positions already reported above out of heroRect.
    if (!HeroMoving() && ManCol >= 1 && ManCol <= kCols && ManRow >= 1 && ManRow <= kRows) {
        const tk::FloatRect want = heroRect(ManCol, ManRow);
        if (!(ManLayer->location() == want))
            fail("hero layer at " + rectText(ManLayer->location()) + ", his cell gives " + rectText(want));
        // at() is needed here: under row 8 it answers kSolid, so the floor carries him, where
        // Cells(9, col) would throw.
        if (Cells.at(ManRow + 1, ManCol) == kEmpty)
            fail("hero at rest over an empty cell");
        if (NoshaHeld) {
            if (!NoshaLayer->visible())
                fail("carrying with the carried item hidden");
            else if (!(NoshaLayer->location() == carryRect(ManLayer->location(), Facing)))
                fail("carried item at " + rectText(NoshaLayer->location()));
        }
    }
    return bad;
}

// Saves the button's handler before replacing it, so that the destructor can put it back. With
// passOn false the click is counted but the saved handler doesn't run.
ButtonClicks::ButtonClicks(tk::Button* button, bool passOn)
    : button_(button), widget_(button->widget()), original_(button->onClick) {
    // The handler captures this, so the counter must stay at the same address while it is
    // installed.
    button_->onClick = [this, passOn](tk::Component* sender) {
        ++count_;
        if (passOn && original_)
            original_(sender);
    };
}

// Counters on one button must go in reverse order of creation, as each puts back the handler it
// found.
ButtonClicks::~ButtonClicks() {
    // A test may tear the forms down, or start afresh, before the counter goes.
    if (widget_)
        button_->onClick = original_;
}

SmashCounter::SmashCounter() : ButtonClicks(fmMain->btExplode) {}

} // namespace fieldtest
