// SPDX-License-Identifier: GPL-3.0-or-later
// The overview pictures: every picture on a labelled grid, and scenes of the hero on the field.
#pragma once

#include "art.h"

namespace art {

// contact-sheet.png and the scenes at 1× and 2×, from the finished pictures.
std::vector<Picture> contactPictures(const std::vector<Picture>& all);

} // namespace art
