// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

// Finds the folders that the game's files resolve against and reads whole regular files up to a
// size bound. A relative name passes through localPath and is then joined to gameFilesDir(), which
// looks at the disk again on each call. readRegularFile reports trouble through the refusal and
// errno in FileBytes, and refusalText words that pair; it needs the same `largest` the read was
// given.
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
    // cleanPath folds the ".." by text alone: /usr/bin gives /usr/share/games/krshln.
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
    // fromNativeSeparators converts backslashes only on Windows, so they are replaced here first:
    // Snd\a.wav becomes Snd/a.wav.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::fromNativeSeparators(path);
}

QString resolveInProgramDir(const QString& name) {
    const QString path = localPath(name);
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(gameFilesDir() + QLatin1Char('/') + path);
}

namespace {

FileRefusal kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileRefusal::None;
    if (S_ISDIR(mode))
        return FileRefusal::Directory;
    if (S_ISFIFO(mode))
        return FileRefusal::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileRefusal::Device;
    if (S_ISSOCK(mode))
        return FileRefusal::Socket;
    return FileRefusal::OtherKind;
}

// Closes the descriptor whichever way the read ends.
struct Descriptor {
    int fd;
    // A failed open leaves fd negative, and there is then nothing to close.
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FileBytes readRegularFile(const QString& path, qint64 largest) {
    FileBytes file;
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor d{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        // Saved before stat() below, which may overwrite errno.
        file.error = errno;
        // A socket cannot be opened at all; say what it is all the same.
        struct stat st{};
        file.refusal = ::stat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) ? FileRefusal::Socket
                                                                                  : FileRefusal::CannotOpen;
        return file;
    }
    struct stat st{};
    if (::fstat(d.fd, &st) != 0) {
        file.error = errno;
        file.refusal = FileRefusal::ReadFailed;
        return file;
    }
    file.refusal = kindOf(st.st_mode);
    if (!file.ok())
        return file;
    // Refused by the reported size before a buffer of that size is allocated.
    if (st.st_size > largest) {
        file.refusal = FileRefusal::TooLarge;
        return file;
    }
    // Read no further than the bound: the file may grow while it is read.
    file.bytes.resize(qsizetype(st.st_size) + 1);
    // The buffer has one byte more than the reported size. A 10-byte file gets 11: one read
    // returns 10, the next returns 0 and ends the loop. With `largest` also 10, an eleventh byte
    // makes `got` exceed it, and the file is refused as too large.
    qsizetype got = 0;
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(d.fd, file.bytes.data() + got, std::size_t(file.bytes.size() - got));
        // A signal arrived before any data was read; the same read is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.error = errno;
            file.refusal = FileRefusal::ReadFailed;
            // A refused file carries no partial bytes.
            file.bytes.clear();
            return file;
        }
        if (n == 0)
            break;
        got += n;
        if (got > largest) {
            file.refusal = FileRefusal::TooLarge;
            file.bytes.clear();
            return file;
        }
    }
    // Drops the spare byte, and more if the file shrank after fstat.
    file.bytes.truncate(got);
    return file;
}

QString refusalText(const FileBytes& file, qint64 largest) {
    switch (file.refusal) {
    case FileRefusal::None:
        return {};
    case FileRefusal::CannotOpen:
        return QStringLiteral("the file cannot be opened: %1")
            .arg(QString::fromLocal8Bit(std::strerror(file.error)));
    case FileRefusal::Directory:
        return QStringLiteral("not a regular file but a directory");
    case FileRefusal::Fifo:
        return QStringLiteral("not a regular file but a named pipe");
    case FileRefusal::Device:
        return QStringLiteral("not a regular file but a device");
    case FileRefusal::Socket:
        return QStringLiteral("not a regular file but a socket");
    case FileRefusal::OtherKind:
        return QStringLiteral("not a regular file");
    case FileRefusal::TooLarge:
        // The shift divides by 1048576 and drops the remainder: 16777216 prints as 16.
        return QStringLiteral("the file is larger than %1 MB").arg(largest >> 20);
    case FileRefusal::ReadFailed:
        return QStringLiteral("the file cannot be read: %1")
            .arg(QString::fromLocal8Bit(std::strerror(file.error)));
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace tk
