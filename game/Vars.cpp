// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Vars.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

// Holds the shared game and session records, the bounds-checked access to the field's cells, and
// the one random generator behind Random.
GameState Game;
SessionState Session;

namespace {
std::mt19937& generator() {
    // Built on first use with the default seed, so draws repeat from run to run until Randomize or
    // RandSeed is called.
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
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

Byte TCells::at(int row, int col) const {
    // Rows and columns count from 1: cell (8, 12) is index 7 * 12 + 11 = 95, the last of 96.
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
    // The random generator keeps its place; only RandSeed makes draws repeatable.
    Game = GameState();
    Session = SessionState();
}
