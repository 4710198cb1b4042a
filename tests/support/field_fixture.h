// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small fields drawn as text, the hero put onto them consistently, and the
// checks that must hold between any two of the game's handlers.

#include "game/MainUnit_Hero.h"
#include "game/Vars.h"
#include "toolkit/controls.h"
#include "toolkit/imageview.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fieldtest {

constexpr Byte kFacingLeft = 0;
constexpr Byte kFacingRight = 1;

// A field as text, one row to a line: eight lines of twelve cells, row 1
// first, each ending in '\n' (the last may not): '.' empty, a digit an item
// kind (game/ItemKinds.h; '#' is kind 1), 'H' the hero on an empty cell.
// Spaces are ignored.
// Every field fixture of the tests is read by arrangeCells.
using Rows = std::string_view;

struct Cell {
    int col = 0;
    int row = 0;
};

// Fills Cells from the picture; answers the 'H' cell ({0, 0} when there is
// none). Throws std::invalid_argument on a malformed picture.
Cell arrangeCells(Rows rows);

// Puts the hero at rest on (col, row): ManCol/ManRow, Facing, ManLayer's
// location and standing picture, and, when `carried` is an item kind, the carry
// state (PickUpMode, NoshaHeld, NoshaLayer shown beside him with the kind's
// picture blended and its Tag, tmMove at the carrying pace); empty-handed, the
// carried item is hidden and tmMove at the empty-handed pace.
void placeHero(int col, int row, Byte facing, Byte carried = 0);

// Both at once: the hero stands on the picture's 'H' cell (one is required).
void arrange(Rows rows, Byte facing, Byte carried = 0);

// The game's own geometry: where the hero's layer rests on a cell, and where
// the carried item is shown beside a hero layer at `man`.
inline tk::FloatRect heroRect(int col, int row) {
    return HeroRect(col, row);
}
inline tk::FloatRect carryRect(const tk::FloatRect& man, Byte facing) {
    return CarryRect(man, facing);
}

// The picture of an item kind on fmAnim; throws std::invalid_argument for
// any other kind.
tk::ImageView* itemSprite(Byte kind);
// The standing picture for a facing, empty-handed or carrying.
inline tk::ImageView* standingSprite(Byte facing, bool carrying) {
    return StandingPicture(facing, carrying);
}
// The layer shows exactly the sprite's pixels.
bool shows(const tk::BitmapLayer& layer, const tk::ImageView* sprite);

// Cells in the same text ('?' for a value no cell may hold), for comparisons
// and failure messages.
std::string cellsText();

// What must hold between any two handlers; each violation is one line of text.
// `itemsLeft` (placed minus smashed so far) is checked against the items in the
// field, in the hands and falling, unless it is negative. A hero at rest
// stands on something and shows a carried item at his hands.
std::vector<std::string> checkInvariants(int itemsLeft = -1);

// Counts the clicks on a hidden button and, with `passOn`, still runs its
// handler; the button gets its handler back when the counter goes, unless the
// forms have gone first.
class ButtonClicks {
public:
    explicit ButtonClicks(tk::Button* button, bool passOn = true);
    ~ButtonClicks();
    ButtonClicks(const ButtonClicks&) = delete;
    ButtonClicks& operator=(const ButtonClicks&) = delete;
    int count() const { return count_; }
    void reset() { count_ = 0; }

private:
    tk::Button* button_;
    QPointer<QWidget> widget_;
    int count_ = 0;
    std::function<void(tk::Component*)> original_;
};

// Smashed items, counted at fmMain->btExplode.
class SmashCounter : public ButtonClicks {
public:
    SmashCounter();
};

} // namespace fieldtest
