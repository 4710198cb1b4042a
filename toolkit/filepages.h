// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages of memory mapped from the program's own file.

#include <QtGlobal>

namespace tk {

// Takes the whole pages within [data, data + size) out of the process's
// memory when they lie in a read-only part of the program or of a library it
// loaded: such bytes are the file's, never written, and the next read maps
// them back as they were. Elsewhere (the heap, a writable part) it does
// nothing. Returns whether the pages went.
//
// Reading a stream in place touches the head of every picture, and the
// kernel maps whole runs of the file around each page touched: this lets
// those runs go again, so that a picture is only in memory once drawn.
bool releaseFilePages(const void* data, qsizetype size);

} // namespace tk
