// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as the game writes them (with backslashes) and the folders its
// sound and help files resolve against.

#include <QString>

namespace tk {

// The canonical folder of the running program (symbolic links resolved),
// without a trailing separator; the root keeps its separator.
QString programDir();

// The folder holding the game's Snd/ and Hlp/ for a program in `programDir`:
// that folder itself when either is beside the program (the build tree, an
// unpacked copy), else ../share/games/krshln from it when either is there (an
// installed copy, under any prefix), else the program's folder again, so that
// a missing file is reported where it was first looked for.
QString gameFilesDir(const QString& programDir);

// gameFilesDir() of the running program; the game's ExeDir.
QString gameFilesDir();

// A name with backslashes as separators turned into one for this platform.
QString localPath(const QString& name);

// localPath(name), made absolute against gameFilesDir() when it is relative.
QString resolveInProgramDir(const QString& name);

} // namespace tk
