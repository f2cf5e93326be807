// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

#include <cerrno>

// A file descriptor as a write-only device, written straight through with write(2). Unlike a
// stdio stream it reports every failed write with the system's reason, and it tells a reader that
// went away (the other end of a pipe closed) from other failures (a full disk, /dev/full).
class StandardOutput : public QIODevice {
public:
    // `closed`: the descriptor was closed when specdb started (something else holds its place
    // now); every write fails with EBADF, as it would have.
    explicit StandardOutput(int descriptor, bool closed = false);

    bool isSequential() const override { return true; }
    // The reader closed its end of the pipe: what is left to say has no one to hear it.
    bool ReaderGone() const { return error_ == EPIPE; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int descriptor_;
    int error_ = 0;
    bool closed_ = false;
};
