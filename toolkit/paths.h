// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as the game writes them (with backslashes) and the folders its
// sound and help files resolve against.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// Why a file was not read. Only a regular file is read: a FIFO would hold the
// game up until someone writes to it, a device may never end (/dev/zero),
// and a directory's size says nothing of a file's.
enum class FileRefusal { None, CannotOpen, Directory, Fifo, Device, Socket, OtherKind, TooLarge, ReadFailed };

struct FileBytes {
    QByteArray bytes;
    FileRefusal refusal = FileRefusal::None;
    int error = 0; // errno of a failed open or read
    bool ok() const { return refusal == FileRefusal::None; }
};

// Reads the file whole when it is a regular file of at most `largest` bytes.
// It is opened without blocking and its kind checked on the open file, so
// that nothing swapped in between the check and the read is read instead.
FileBytes readRegularFile(const QString& path, qint64 largest);

// The refusal in the words of a sound device's errors (English, lower case).
QString refusalText(const FileBytes& file, qint64 largest);

} // namespace tk
