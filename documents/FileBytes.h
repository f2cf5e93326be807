// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A document file's bytes without a copy: a regular file is mapped into memory, so that a 100 MB
// database costs no fresh memory for its bytes and no time to copy them. Anything else (a pipe, a
// device, a file that states no size) is read with the bounded read, as ReadFileBytes reads it.
//
// A mapped file stays shared with the file system: another program that shortens the file while
// it is read takes away the pages beyond its new end, and touching one of them faults (SIGBUS).
// Every reading of mapped bytes therefore runs through Guard, which turns that fault into a
// Failure of that file.

#include "records/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <type_traits>

class FileBytes {
public:
    // Throws Failure as ReadFileBytes does: the file cannot be opened or read, or is too large.
    explicit FileBytes(const QString& fileName);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    QByteArrayView View() const { return {data_, size_}; }
    bool Mapped() const { return mapping_ != nullptr; }

    // Runs `work` while the bytes may fault. When the file is shortened under the mapping, `work`
    // is left at the faulting read, without unwinding its stack, and Failure is thrown: Cannot read
    // file "NAME". The file was shortened while it was being read. So `work` must keep whatever it
    // owns outside its own stack frames (in objects of its caller), never in locals with
    // destructors; what it leaves half built there is the caller's to drop.
    template <class Work>
    void Guard(Work&& work) const {
        RunGuarded(&Call<std::remove_reference_t<Work>>, &work);
    }

    // Tells that reading has gone past `position` in View() and will seldom look back. A mapped
    // file's pages far enough behind it are given back (they come back from the file should they
    // be read again), and the pages ahead are mapped in one go, so that a large file read from
    // front to back holds only a window of itself in memory.
    void Consumed(const char* position);

    // The bytes as an array that owns them (the bytes read, or a copy of the mapped bytes), for
    // the readers that keep them. Throws Failure like Guard.
    QByteArray Bytes() const;

private:
    template <class Work>
    static void Call(void* work) {
        (*static_cast<Work*>(work))();
    }
    void RunGuarded(void (*call)(void*), void* work) const;

    QString fileName_;
    QByteArray read_;  // the bytes of a file that is not mapped
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::size_t released_ = 0;   // bytes at the start given back
    std::size_t populated_ = 0;  // bytes at the start mapped ahead
    const char* data_ = nullptr;
    qsizetype size_ = 0;
};
