// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Vars.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

// Holds the game's shared state and the helpers that work on it. Cells keeps the field in one flat
// array, row after row, while callers count rows and columns from 1. Random, Randomize and
// RandSeed all go through one hidden generator. ResetVars repeats the starting values written here
// by hand, so a new or changed global must be edited in both places; it doesn't reseed the
// generator.
TCells Cells;

Byte ManCol = 11;
Byte ManRow = kRows;
bool PickUpMode = false;
bool NoshaHeld = false;

Byte WalkPhase = 1;
Byte StepCount = 0;
Byte ClimbPhase = 0;
Byte DownPhase = 0;
std::int32_t FlyOffset = 0;
Byte LookPhase = 0;
Byte RebuildOffset = 0;
Byte ExploPhase = 0;
Byte DropCol = 0;
Byte DropFromRow = 0;
Byte DropToRow = 0;

Byte BeginCount = 5;
Byte DestroyGoal = 0;
std::int32_t TimeMin = 0;
std::int32_t TimeSec = 0;
std::int32_t TimeTenths = 0;
bool ClockFresh = false;
bool SoundOn = true;
bool IsWin9x = false;
QString ExeDir;
tk::Form* SpriteSheet = nullptr;

namespace {
std::mt19937& generator() {
    // Built on first use with the standard's fixed default seed, so draws repeat from run to run
    // until a seed is set.
    static std::mt19937 g;
    return g;
}
} // namespace

void Randomize() {
    generator().seed(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void RandSeed(std::uint32_t seed) {
    generator().seed(seed);
}

int Random(int n) {
    // Both bounds are inclusive, hence n - 1: Random(3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

Byte TCells::at(int row, int col) const {
    // Row 2, column 3 gives index 12 + 2 = 14; row 8, column 12 gives 95, the last.
    return inside(row, col) ? cells_[(row - 1) * kCols + (col - 1)] : kSolid;
}

Byte& TCells::operator()(int row, int col) {
    if (!inside(row, col))
        throw std::out_of_range("cell outside the field");
    return cells_[(row - 1) * kCols + (col - 1)];
}

Byte TCells::operator()(int row, int col) const {
    if (!inside(row, col))
        throw std::out_of_range("cell outside the field");
    return cells_[(row - 1) * kCols + (col - 1)];
}

int TCells::count() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](Byte b) { return b != kEmpty; }));
}

void ResetVars() {
    Cells.clear();
    ManCol = 11;
    ManRow = kRows;
    PickUpMode = false;
    NoshaHeld = false;
    WalkPhase = 1;
    StepCount = 0;
    ClimbPhase = 0;
    DownPhase = 0;
    FlyOffset = 0;
    LookPhase = 0;
    RebuildOffset = 0;
    ExploPhase = 0;
    DropCol = 0;
    DropFromRow = 0;
    DropToRow = 0;
    BeginCount = 5;
    DestroyGoal = 0;
    TimeMin = 0;
    TimeSec = 0;
    TimeTenths = 0;
    ClockFresh = false;
    SoundOn = true;
    IsWin9x = false;
    ExeDir.clear();
    // Only forgets the pointer; the form itself isn't released here.
    SpriteSheet = nullptr;
}
