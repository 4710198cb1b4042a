// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's shared state: plain globals, as every action reads and writes them.

#include <QString>

#include <array>
#include <cstdint>

namespace tk {
class Form;
}

using Byte = std::uint8_t;

constexpr int kRows = 8;
constexpr int kCols = 12;
constexpr Byte kEmpty = 0;
// What a cell query answers outside the grid: the floor under row 8 and the
// walls beside columns 1 and 12 count as occupied.
constexpr Byte kSolid = 0xFF;

// The field: rows 1..8 from the top, columns 1..12, 0 = empty, 1..4 = item kind.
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
};

extern TCells Cells;

// The hero.
extern Byte ManCol;
extern Byte ManRow;
extern bool PickUpMode;
extern bool NoshaHeld;

// Animation counters.
extern Byte WalkPhase;
extern Byte StepCount;
extern Byte ClimbPhase;
extern Byte DownPhase;
extern std::int32_t FlyOffset;
extern Byte LookPhase;
extern Byte RebuildOffset;
extern Byte ExploPhase;
extern Byte DropCol;
extern Byte DropFromRow;
extern Byte DropToRow;

// Game parameters and settings.
extern Byte BeginCount;
extern Byte DestroyGoal;
extern std::int32_t TimeMin;
extern std::int32_t TimeSec;
extern std::int32_t TimeTenths;
extern bool ClockFresh;
extern bool SoundOn;
extern bool IsWin9x;
extern QString ExeDir;
extern tk::Form* SpriteSheet;

// The game's one random generator, seeded once per run.
// Seeds it from the clock (the entry does this once).
void Randomize();
// Seeds it with a fixed value (tests).
void RandSeed(std::uint32_t seed);
// A uniform integer 0 … n-1; n must be above 0.
int Random(int n);

// Puts every global back to its value at program start (tests start each case from there).
void ResetVars();
