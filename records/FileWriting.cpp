// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriting.h"

#include "Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <csignal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<bool> streamTargetsAllowed{false};

// Why the last write of `file` failed. A write that stops short without an error of the system
// (which a full disk or a file-size limit may do for the bytes that still fit) is repeated by
// WriteAll, so the system's reason is nearly always there.
QString WriteFailureReason(const QFileDevice& file) {
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Not every byte could be written");
}

// Asks the system to put the file's bytes on the disk; its error, or 0. Some file systems report
// a lack of space or an I/O error only here. One that cannot sync at all is no failure.
int SyncError(int handle) {
#ifdef Q_OS_UNIX
    if (handle < 0) return 0;
    while (::fsync(handle) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == EROFS || errno == ENOTSUP ? 0 : errno;
    }
#else
    Q_UNUSED(handle);
#endif
    return 0;
}

#ifdef Q_OS_UNIX
// Writes into a named pipe or a character device that stands at `fileName`: there is nothing
// beside it to rename, and its reader takes the bytes as they come.
void WriteIntoStream(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                     const std::function<void()>& beforeReplace) {
    if (beforeReplace) beforeReplace();
    int descriptor;
    do {
        descriptor = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) ThrowCannotCreate(fileName, qt_error_string(errno));
    QFile file;
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        ThrowCannotCreate(fileName, file.errorString());
    }
    if (!write(file) || file.error() != QFileDevice::NoError) ThrowCannotCreate(fileName, WriteFailureReason(file));
}
#endif

}  // namespace

TargetRefused::TargetRefused(const QString& fileName, const QString& what)
    : Failure(QStringLiteral("Cannot create file \"%1\". It %2")
                  .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), what)),
      what_(what) {}

void ThrowCannotCreate(const QString& fileName, const QString& reason) {
    throw Failure(QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), reason));
}

void SetStreamTargetsAllowed(bool allowed) { streamTargetsAllowed = allowed; }

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool WriteAll(QIODevice& device, QByteArrayView bytes) {
    const char* data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = device.write(data, left);
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

// The file is unbuffered: QSaveFile keeps a small last write in its own buffer until commit(),
// and commit() renames the file even when writing that buffer fails, which would leave an empty
// or cut-short file in place of the old one on a full disk.
void WriteFileWhole(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    const std::function<void()>& beforeReplace) {
#ifdef Q_OS_UNIX
    // What stands at the name, a symbolic link followed: a save replaces a regular file, never a
    // device, a folder or a socket by one (as root, /dev/null would become a file).
    struct stat target {};
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &target) == 0;
    if (!exists && errno == ELOOP) ThrowCannotCreate(fileName, qt_error_string(ELOOP));
    if (exists && !S_ISREG(target.st_mode)) {
        if (streamTargetsAllowed && (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode))) {
            WriteIntoStream(fileName, write, beforeReplace);
            return;
        }
        throw TargetRefused(fileName, QStringLiteral("is not a regular file"));
    }
#endif
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();  // the destructor removes the temporary file
        ThrowCannotCreate(fileName, reason);
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) fail(WriteFailureReason(file));
    if (const int error = SyncError(file.handle())) fail(qt_error_string(error));
#ifdef Q_OS_UNIX
    // The file replaced keeps its owner and group (a curator's format run as root leaves the
    // contributor's file theirs); where the system does not allow it, the writer's stay.
    if (exists && (target.st_uid != ::geteuid() || target.st_gid != ::getegid())) {
        if (::fchown(file.handle(), target.st_uid, target.st_gid) == 0) ::fchmod(file.handle(), target.st_mode & 07777);
    }
#endif
    if (beforeReplace) {
        try {
            beforeReplace();
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit()) fail(file.errorString());
}
