// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardOutput.h"

#include <cstring>
#include <unistd.h>

StandardOutput::StandardOutput(int descriptor, bool closed) : descriptor_(descriptor), closed_(closed) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 StandardOutput::writeData(const char* data, qint64 size) {
    if (closed_) {
        error_ = EBADF;
        setErrorString(QString::fromLocal8Bit(std::strerror(error_)));
        return -1;
    }
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(descriptor_, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A short write with no error (n == 0) cannot go on either; say so, not "Unknown error".
            error_ = n < 0 ? errno : ENOSPC;
            setErrorString(QString::fromLocal8Bit(std::strerror(error_)));
            return -1;
        }
        written += n;
    }
    return written;
}
