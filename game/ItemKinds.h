// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of items on the field: the one list that the game, its tests and
// the art generator share. A new kind is a row here, its sprite on fmAnim
// (resources/forms/TfmAnim.form) and its drawing in the art generator.

#include <iterator>

struct ItemKind {
    const char* sprite; // its picture on fmAnim, drawn into art/Animation/<sprite>.png
    const char* shows;
};

// A cell holding kind k holds the number k, counted from 1 in this order.
inline constexpr ItemKind kItemKinds[] = {
    {"imNosha0", "a desktop computer"},
    {"imNosha1", "a printer"},
    {"imNosha2", "a computer with keyboard"},
    {"imMon", "a monitor"},
};
inline constexpr int kItemKindCount = int(std::size(kItemKinds));

// A cell value that is an item (not empty, not the floor or a wall).
constexpr bool IsItemKind(int value) {
    return value >= 1 && value <= kItemKindCount;
}
