// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as the game writes them (with backslashes) and the program's own
// folder, against which its sound and help files resolve.

#include <QString>

namespace tk {

// The canonical folder of the running program (symbolic links resolved),
// without a trailing separator; the root keeps its separator.
QString programDir();

// A name with backslashes as separators turned into one for this platform.
QString localPath(const QString& name);

// localPath(name), made absolute against programDir() when it is relative.
QString resolveInProgramDir(const QString& name);

} // namespace tk
