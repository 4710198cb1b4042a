// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a form stream whose sprites can be drawn straight from it.

#include "toolkit/formstream.h"

#include <QByteArray>

namespace formc {

// Writes `root` as stream::write() does, but with the pixels of every sprite
// on a 4-byte boundary from the start of the stream, so that the game can use
// them where they lie. The only freedom a stream has is the width of an
// integer: some integers before a sprite (its own position or size, mostly)
// are written wider than they need, which `root` then records. A sprite with
// no integer to widen since the one before it stays where it falls.
// Throws stream::StreamError as stream::write() does.
QByteArray writeAligned(tk::stream::Node& root);

} // namespace formc
