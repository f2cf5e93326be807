// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriting.h"

#include "Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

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

}  // namespace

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
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();  // the destructor removes the temporary file
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), reason));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) fail(WriteFailureReason(file));
    if (const int error = SyncError(file.handle())) fail(qt_error_string(error));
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
