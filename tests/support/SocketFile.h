// SPDX-License-Identifier: GPL-3.0-or-later
// A Unix socket bound at a path of the test's, for the cases where a file name names a socket.
#pragma once

#include <QFile>
#include <QString>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Binds a socket at `path` for as long as it lives; the socket file stays behind when it goes.
class SocketFile {
public:
    explicit SocketFile(const QString& path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        bound_ = descriptor_ >= 0 && ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    bool Bound() const { return bound_; }

private:
    int descriptor_;
    bool bound_ = false;
};
