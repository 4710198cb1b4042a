// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tk {

// Finds the running program's folder, chooses from it the folder that holds the game's files, and
// resolves names against that. resolveInProgramDir() converts the separators first, then cleans an
// absolute name as it stands or joins a relative one to gameFilesDir(). Nothing is cached, so each
// relative name looks at the folders on disk again.
QString programDir() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QString file = exe.canonicalFilePath();
    if (file.isEmpty()) // the file vanished while running; keep what the system reported
        file = exe.absoluteFilePath();
    return QFileInfo(file).absolutePath();
}

QString gameFilesDir(const QString& programDir) {
    const auto holdsGameFiles = [](const QString& dir) {
        return QFileInfo(dir + QStringLiteral("/Snd")).isDir() ||
               QFileInfo(dir + QStringLiteral("/Hlp")).isDir();
    };
    if (holdsGameFiles(programDir))
        return programDir;
    const QString shared = QDir::cleanPath(programDir + QStringLiteral("/../share/games/krshln"));
    if (holdsGameFiles(shared))
        return shared;
    return programDir;
}

QString gameFilesDir() {
    return gameFilesDir(programDir());
}

QString localPath(const QString& name) {
    QString path = name;
    // On Unix fromNativeSeparators() leaves backslashes alone, so they have to be replaced here.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::fromNativeSeparators(path);
}

QString resolveInProgramDir(const QString& name) {
    const QString path = localPath(name);
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(gameFilesDir() + QLatin1Char('/') + path);
}

} // namespace tk
