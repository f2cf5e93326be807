// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/Json.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

// A small read limit for the duration of a test, so that "too large" and "endless" inputs cost
// it a few hundred kilobytes instead of a gigabyte.
class ScopedFileReadLimit {
public:
    explicit ScopedFileReadLimit(qint64 bytes) : saved_(FileReadLimit()) { SetFileReadLimit(bytes); }
    ~ScopedFileReadLimit() { SetFileReadLimit(saved_); }
    ScopedFileReadLimit(const ScopedFileReadLimit&) = delete;
    ScopedFileReadLimit& operator=(const ScopedFileReadLimit&) = delete;

private:
    qint64 saved_;
};

// A pipe that a program opens by name (/proc/self/fd/N), fed by a thread: given bytes and then
// its end, or, when endless, bytes without end until every reader has gone.
class PipeSource {
public:
    static PipeSource Endless() { return PipeSource(QByteArray(64 * 1024, ' '), true); }
    static PipeSource Of(const QByteArray& bytes) { return PipeSource(bytes, false); }

    PipeSource(PipeSource&& other) noexcept
        : read_(std::exchange(other.read_, -1)), writer_(std::move(other.writer_)) {}
    ~PipeSource() {
        // The last reader gone, a writer waiting on a full pipe gets EPIPE and ends.
        if (read_ >= 0) ::close(read_);
        if (writer_.joinable()) writer_.join();
    }

    QString Path() const { return QStringLiteral("/proc/self/fd/%1").arg(read_); }

private:
    PipeSource(QByteArray bytes, bool endless) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        read_ = ends[0];
        const int write = ends[1];
        writer_ = std::thread([write, bytes = std::move(bytes), endless] {
            // A closed reader must end this thread with EPIPE, not the test with SIGPIPE.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            do {
                for (qsizetype at = 0; at < bytes.size();) {
                    const ssize_t n = ::write(write, bytes.constData() + at, size_t(bytes.size() - at));
                    if (n <= 0) {
                        ::close(write);
                        return;
                    }
                    at += n;
                }
            } while (endless);
            ::close(write);
        });
    }

    int read_ = -1;
    std::thread writer_;
};
