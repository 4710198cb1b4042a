// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's shared state, which every action reads and writes: two records,
// one for the game under way and one for the whole run.

#include "toolkit/imageview.h"

#include <QString>

#include <array>
#include <cstdint>

using Byte = std::uint8_t;

constexpr int kRows = 8;
constexpr int kCols = 12;
constexpr Byte kEmpty = 0;
// What a cell query answers outside the grid: the floor under row 8 and the
// walls beside columns 1 and 12 count as occupied.
constexpr Byte kSolid = 0xFF;

// The field: rows 1..8 from the top, columns 1..12, 0 = empty, else an item
// kind (game/ItemKinds.h).
class TCells {
public:
    // Read access; outside the grid answers kSolid, never an out-of-range read.
    Byte at(int row, int col) const;
    bool occupied(int row, int col) const { return at(row, col) != kEmpty; }
    // Write access; only inside the grid.
    Byte& operator()(int row, int col);
    Byte operator()(int row, int col) const;
    static bool inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
    void clear() { cells_.fill(kEmpty); }
    int count() const;

private:
    std::array<Byte, kRows * kCols> cells_{};

public:
    bool operator==(const TCells&) const = default;
};

// A new level puts the hero here.
constexpr int kHeroStartCol = 11;
constexpr int kHeroStartRow = kRows;

// The item on its way down keeps its own column and kind: DropCol is shared
// with the column slide and NoshaLayer's Tag with every lift, and either may
// change before the item lands. `top` is where its picture stands, in field
// pixels, one below the top of a cell when it rests.
struct FallingItem {
    int col = 0;
    Byte kind = 0;
    int top = 0;
    bool operator==(const FallingItem&) const = default;
};

// What the last redraw left in the field: its stamp then, and the pixels
// (by QImage cache key) each cell was given.
struct FieldRedraw {
    quint64 field = 0;
    std::array<std::array<qint64, kCols>, kRows> cells{};
    bool operator==(const FieldRedraw&) const = default;
};

// One game's state: every level start begins it afresh (and then sets the
// field and the hero's place). The actions decide from it; the field and its
// controls only show it.
struct GameState {
    TCells Cells;

    // The hero; a game starts with him in his start cell, facing left,
    // empty-handed.
    Byte ManCol = kHeroStartCol;
    Byte ManRow = kHeroStartRow;
    Byte Facing = 0; // 0 facing left, 1 facing right
    bool PickUpMode = false;
    bool NoshaHeld = false;
    // Where the hero stands, in field pixels: each move changes this, and
    // his layer shows it.
    tk::FloatRect ManRect;
    // Scratch for placing the carried item's and the explosion's layers.
    tk::FloatRect NoshaRect;

    // Animation counters.
    Byte WalkPhase = 1;
    Byte StepCount = 0;
    Byte ClimbPhase = 0;
    Byte DownPhase = 0;
    std::int32_t FlyOffset = 0;
    Byte RebuildOffset = 0;
    Byte ExploPhase = 0;
    Byte DropCol = 0;
    Byte DropFromRow = 0;
    Byte DropToRow = 0;
    FallingItem Falling;

    // Items smashed so far; pbDestruct shows the count.
    int Smashed = 0;

    FieldRedraw LastRedraw;

    bool operator==(const GameState&) const = default;
};

// What a run keeps from one game to the next: the difficulty dialog's and
// the menus' choices, the clock they set, and where the idle show is.
struct SessionState {
    Byte BeginCount = 5;
    Byte DestroyGoal = 0;
    // The game runs against the clock; lbTime shows it.
    bool Timed = false;
    std::int32_t TimeMin = 0;
    std::int32_t TimeSec = 0;
    std::int32_t TimeTenths = 0;
    bool ClockFresh = false;
    bool SoundOn = true;
    bool IsWin9x = false;
    QString ExeDir;
    // The idle show goes on where the last one stopped, game after game.
    Byte LookPhase = 0;

    bool operator==(const SessionState&) const = default;
};

extern GameState Game;
extern SessionState Session;

// The game's one random generator, seeded once per run.
// Seeds it from the clock (the entry does this once).
void Randomize();
// Seeds it with a fixed value (tests).
void RandSeed(std::uint32_t seed);
// A uniform integer 0 … n-1; n must be above 0.
int Random(int n);

// Puts the state back to its value at program start (tests start each case from there).
void ResetVars();
